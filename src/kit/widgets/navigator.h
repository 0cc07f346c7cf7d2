#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include "kit/widgets/route_frame.h"
#include "kit/widgets/window_host.h"

using PageBuilder = std::function<QWidget *()>;

// Pages and in-window dialogs of the window host. A page or dialog opened here owns the
// controllers first looked up while it is on top (see Registry); a start route does not.
// Builders run after the new route is on top, so lookups inside them belong to it.
class Navigator : public QObject
{
    Q_OBJECT

public:
    static Navigator &instance();

    void attach(WindowHost *host);
    void detach(WindowHost *host);
    WindowHost *host() const { return m_host; }

    void setRoutes(const QHash<QString, PageBuilder> &routes);
    bool hasRoute(const QString &name) const { return m_routes.contains(name); }

    // Replaces everything with the named route; it owns nothing. False for an unknown name.
    bool startAt(const QString &name);

    // Pushes a page; the task gives the result it was closed with (null when it was removed
    // by replaceAll). The page shows at once, awaiting is optional.
    QCoro::Task<QVariant> push(PageBuilder builder);

    // Closes every dialog and page and shows this page alone.
    void replaceAll(PageBuilder builder);

    // The same by route name ("/main", "/my"), so pages open each other without including each
    // other. False (and nothing happens) for an unknown name; the pushed task then gives null.
    bool replaceAllNamed(const QString &name);
    QCoro::Task<QVariant> pushNamed(const QString &name);

    // An in-window modal dialog over a barrier. barrierDismissible: a click on the barrier
    // (or Escape) closes it with a null result.
    QCoro::Task<QVariant> showDialog(PageBuilder builder, bool barrierDismissible = false);

    // Closes the dialog on top, else the page on top (never the last page). False when there
    // was nothing to close.
    bool back(const QVariant &result = {});

    // Closes this route if it is still open, wherever it is in the stack (never the last page).
    // A form that started an operation closes itself this way even when something else (a
    // viewer, a search page) was opened above it meanwhile.
    bool closeRoute(RouteFrame *frame, const QVariant &result = {});

    int pageCount() const;
    int dialogCount() const;
    QWidget *currentPage() const;
    QWidget *currentDialog() const;
    RouteFrame *topRoute() const;
    // The route that owns controllers looked up now, or null.
    QObject *currentOwner() const;

Q_SIGNALS:
    void stackChanged();

private:
    explicit Navigator(QObject *parent = nullptr);

    RouteFrame *openPage(PageBuilder builder, bool owning);
    RouteFrame *openDialog(PageBuilder builder, bool barrierDismissible);
    void build(RouteFrame *frame, const PageBuilder &builder);
    void close(RouteFrame *frame, const QVariant &result);
    void clearAll();
    void prune();
    static QCoro::Task<QVariant> resultOf(QPointer<RouteFrame> frame);

    QPointer<WindowHost> m_host;
    QHash<QString, PageBuilder> m_routes;
    QList<QPointer<RouteFrame>> m_pages;
    QList<QPointer<RouteFrame>> m_dialogs;
};
