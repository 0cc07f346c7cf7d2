/*
 * A singleton that keeps two stacks of RouteFrame pointers, pages and dialogs, for the attached
 * WindowHost. openPage and openDialog push a frame, run its builder, and place the frame in the
 * host's page stack or dialog layer. close and clearAll take frames out, dispose the Registry
 * objects they own, finish their result and delete them later. push and showDialog return tasks
 * that await the frame's result through resultOf. Entries turn null when their frame is deleted;
 * prune drops them, and the counts and lookups skip them.
 */
#include "kit/widgets/navigator.h"

#include "kit/state/registry.h"
#include "kit/widgets/route_frame.h"
#include "kit/widgets/widget_presenters.h"
#include "kit/widgets/window_host.h"

#include <QApplication>
#include <QStackedLayout>

Navigator::Navigator(QObject *parent) : QObject(parent)
{
    // The constructor is private and instance() builds the only Navigator, so the presenters are
    // installed once.
    installWidgetPresenters();
}

Navigator &Navigator::instance()
{
    static Navigator navigator;
    return navigator;
}

void Navigator::attach(WindowHost *host)
{
    m_host = host;
    // A newly attached host starts with empty stacks, and the Registry from then on asks this
    // navigator for the current owner.
    m_pages.clear();
    m_dialogs.clear();
    Registry::instance().setOwnerProvider([this] { return currentOwner(); });
}

void Navigator::detach(WindowHost *host)
{
    // Detaching a host that is not the attached one is a no-op.
    if (m_host != host)
        return;
    m_host = nullptr;
    m_pages.clear();
    m_dialogs.clear();
}

void Navigator::setRoutes(const QHash<QString, PageBuilder> &routes)
{
    m_routes = routes;
}

void Navigator::prune()
{
    m_pages.removeAll(nullptr);
    m_dialogs.removeAll(nullptr);
}

int Navigator::pageCount() const
{
    int n = 0;
    // Only non-null entries are counted, so the count is right without a prune.
    for (const auto &p : m_pages)
        n += p ? 1 : 0;
    return n;
}

int Navigator::dialogCount() const
{
    int n = 0;
    for (const auto &d : m_dialogs)
        n += d ? 1 : 0;
    return n;
}

QWidget *Navigator::currentPage() const
{
    for (auto it = m_pages.crbegin(); it != m_pages.crend(); ++it) {
        if (*it)
            return (*it)->content();
    }
    return nullptr;
}

QWidget *Navigator::currentDialog() const
{
    for (auto it = m_dialogs.crbegin(); it != m_dialogs.crend(); ++it) {
        if (*it)
            return (*it)->content();
    }
    return nullptr;
}

// Dialogs always sit above pages, so they are searched first.
RouteFrame *Navigator::topRoute() const
{
    for (auto it = m_dialogs.crbegin(); it != m_dialogs.crend(); ++it) {
        if (*it)
            return *it;
    }
    for (auto it = m_pages.crbegin(); it != m_pages.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

QObject *Navigator::currentOwner() const
{
    RouteFrame *top = topRoute();
    // A start route, which is not owning, gives null, so lookups made while it is on top belong to
    // no route.
    return top && top->owning() ? top : nullptr;
}

bool Navigator::startAt(const QString &name)
{
    const auto it = m_routes.constFind(name);
    // An unknown name or a missing host returns false before anything is cleared.
    if (it == m_routes.cend() || !m_host)
        return false;
    clearAll();
    openPage(*it, false);
    return true;
}

QCoro::Task<QVariant> Navigator::push(PageBuilder builder)
{
    // Without a host openPage returns null, and resultOf then yields a null QVariant at once.
    QPointer<RouteFrame> frame = openPage(std::move(builder), true);
    QVariant result = co_await resultOf(frame);
    co_return result;
}

void Navigator::replaceAll(PageBuilder builder)
{
    if (!m_host)
        return;
    clearAll();
    openPage(std::move(builder), true);
}

bool Navigator::replaceAllNamed(const QString &name)
{
    const auto it = m_routes.constFind(name);
    if (it == m_routes.cend() || !m_host)
        return false;
    replaceAll(*it);
    return true;
}

namespace {
QCoro::Task<QVariant> noResult()
{
    co_return QVariant();
}
} // namespace

QCoro::Task<QVariant> Navigator::pushNamed(const QString &name)
{
    // Not a coroutine itself: callers may drop the task, and push's own task is the one to hand on.
    const auto it = m_routes.constFind(name);
    if (it == m_routes.cend() || !m_host)
        return noResult();
    return push(*it);
}

QCoro::Task<QVariant> Navigator::showDialog(PageBuilder builder, bool barrierDismissible)
{
    QPointer<RouteFrame> frame = openDialog(std::move(builder), barrierDismissible);
    QVariant result = co_await resultOf(frame);
    co_return result;
}

bool Navigator::back(const QVariant &result)
{
    prune();
    // With no dialog and a single page, nothing is closed and the result is false.
    if (!m_dialogs.isEmpty()) {
        close(m_dialogs.last(), result);
        return true;
    }
    if (m_pages.size() > 1) {
        close(m_pages.last(), result);
        return true;
    }
    return false;
}

bool Navigator::closeRoute(RouteFrame *frame, const QVariant &result)
{
    prune();
    if (!frame || frame->isFinished())
        return false;
    // A page is closed only while another page remains; any open dialog can be closed.
    if (m_dialogs.contains(frame) || (m_pages.contains(frame) && m_pages.size() > 1)) {
        close(frame, result);
        return true;
    }
    return false;
}

QCoro::Task<QVariant> Navigator::resultOf(QPointer<RouteFrame> frame)
{
    // The frame is null when no host was attached at open time, or when it was deleted before this
    // ran.
    if (!frame)
        co_return QVariant();
    // A named awaiter: g++ 12 destroys a temporary inside co_await twice.
    RouteResultAwaiter awaiter{frame->resultState()};
    QVariant result = co_await awaiter;
    co_return result;
}

void Navigator::build(RouteFrame *frame, const PageBuilder &builder)
{
    // The frame is already on top here, so the build's lookups are owned by it.
    QWidget *content = nullptr;
    try {
        // An empty builder leaves the route with null content.
        content = builder ? builder() : nullptr;
    } catch (...) {
        // If the builder throws, the route is closed with a null result and the exception passes
        // on to the caller, so openPage never adds a half-built frame to the host.
        close(frame, {});
        throw;
    }
    frame->setContent(content);
}

RouteFrame *Navigator::openPage(PageBuilder builder, bool owning)
{
    if (!m_host)
        return nullptr;
    prune();
    // The covered route remembers the focused widget; close restores it when that route is on top
    // again.
    if (RouteFrame *covered = topRoute())
        covered->rememberFocus(QApplication::focusWidget());
    auto *frame = new RouteFrame(RouteFrame::Kind::Page, owning, false, m_host->pageLayer());
    // The frame is appended before build, so topRoute returns it while the builder runs and it
    // owns the lookups made there.
    m_pages.append(frame);
    build(frame, builder);
    m_host->pageStack()->addWidget(frame);
    m_host->pageStack()->setCurrentWidget(frame);
    if (frame->content())
        frame->content()->setFocus(Qt::OtherFocusReason);
    Q_EMIT stackChanged();
    return frame;
}

RouteFrame *Navigator::openDialog(PageBuilder builder, bool barrierDismissible)
{
    if (!m_host)
        return nullptr;
    prune();
    if (RouteFrame *covered = topRoute())
        covered->rememberFocus(QApplication::focusWidget());
    QWidget *layer = m_host->dialogLayer();
    auto *frame = new RouteFrame(RouteFrame::Kind::Dialog, true, barrierDismissible, layer);
    m_dialogs.append(frame);
    // A barrier click closes the dialog only if it is dismissible and not already finished.
    connect(frame, &RouteFrame::barrierClicked, this, [this, frame] {
        if (frame->barrierDismissible() && !frame->isFinished())
            close(frame, {});
    });
    build(frame, builder);
    // The frame fills the layer, the layer is shown, and the host restacks before focus is
    // restored inside the new dialog.
    frame->setGeometry(layer->rect());
    layer->show();
    frame->show();
    frame->raise();
    m_host->restack();
    frame->restoreFocus();
    Q_EMIT stackChanged();
    return frame;
}

void Navigator::close(RouteFrame *frame, const QVariant &result)
{
    if (!frame)
        return;
    // The frame may sit in either list, so it is removed from both.
    m_pages.removeAll(frame);
    m_dialogs.removeAll(frame);
    prune();
    frame->hide();
    if (m_host) {
        m_host->pageStack()->removeWidget(frame);
        // The dialog layer hides once no dialog remains, and the top page becomes current again.
        if (m_dialogs.isEmpty())
            m_host->dialogLayer()->hide();
        if (!m_pages.isEmpty() && m_dialogs.isEmpty())
            m_host->pageStack()->setCurrentWidget(m_pages.last());
        if (RouteFrame *top = topRoute())
            top->restoreFocus();
    }
    // Its controllers go now, so that a lookup from the page underneath builds afresh.
    Registry::instance().disposeOwnedBy(frame);
    Q_EMIT stackChanged();
    // finish comes after the stacks, the host and the Registry are updated, so whatever observes
    // the result sees the route already gone.
    frame->finish(result);
    // The widgets go once the current event is done: code still running in the closed route
    // (a button handler awaiting its operation) must not lose them under its feet.
    frame->deleteLater();
}

void Navigator::clearAll()
{
    prune();
    // The stacks are copied (dialogs first, then pages) and cleared before any frame is touched.
    // Three passes follow: hide and remove every frame, then dispose what each one owns, then
    // finish and delete them.
    QList<QPointer<RouteFrame>> closing = m_dialogs;
    closing.append(m_pages);
    m_dialogs.clear();
    m_pages.clear();
    for (const auto &frame : closing) {
        if (!frame)
            continue;
        frame->hide();
        if (m_host) {
            m_host->pageStack()->removeWidget(frame);
            m_host->dialogLayer()->hide();
        }
    }
    for (const auto &frame : closing) {
        if (frame)
            Registry::instance().disposeOwnedBy(frame);
    }
    for (const auto &frame : closing) {
        if (frame) {
            frame->finish({});
            frame->deleteLater();
        }
    }
}
