#pragma once

#include "components/address_search/address_search_module.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

class QStackedLayout;
class RouteFrame;

// "주소 검색": the postcode service's search in a web view, served from a server of its own on
// 127.0.0.1. It shows a progress indicator while the web view's module loads (on the first
// search of the process) and its server starts, then the search. Choosing an address closes
// the page with {zonecode, roadAddress}; the back button closes it with nothing.
//
// Object names: addressSearchPage, addressSearchBackButton, addressSearchTitleLabel,
// addressSearchProgressIndicator, addressSearchFailureLabel, addressSearchRetryButton; the
// web view is addressSearchWebView.
class AddressSearchPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddressSearchPage(QWidget *parent = nullptr);
    ~AddressSearchPage() override;

    // The postcode script used when the settings name none.
    static QString defaultScriptUrl();
    // POSTCODE_SCRIPT_URL of the settings, else the default.
    static QString scriptUrl();

    bool isServerRunning() const { return m_serverRunning; }
    AddressSearchView *view() const { return m_view; }

    // What the search page's "onComplete" call does: a readable address closes the page with
    // it, once; anything else is ignored and the page stays.
    void handleComplete(const QVariantList &arguments);

Q_SIGNALS:
    void serverRunningChanged(bool running);

private:
    void start();
    void showFailure();
    void closeWith(const QVariant &result);
    RouteFrame *route() const;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_failure = nullptr;
    QPointer<AddressSearchView> m_view;
    bool m_serverRunning = false;
    bool m_closed = false;
};
