#pragma once

#include "components/address_search/address_search_module.h"

#include <QPointer>

class LocalAssetServer;
class QLabel;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class AddressSearchHandlers;
class AddressSearchWebPage;

// The search page in a web view, served by its own asset server on 127.0.0.1. The page's
// handler calls reach options.onComplete. The web view's objectName is addressSearchWebView.
class AddressSearchWebView final : public AddressSearchView
{
public:
    AddressSearchWebView(const AddressSearchViewOptions &options, QWidget *parent = nullptr);
    ~AddressSearchWebView() override;

    bool isServing() const override;
    quint16 serverPort() const override;
    void stopLoading() override;

    // The files the asset server hands out, and nothing else.
    static QHash<QString, QString> allowList();
    static constexpr QStringView pagePath = u"/address_search.html";

private:
    LocalAssetServer *m_server = nullptr;
    QPointer<QWebEngineProfile> m_profile;
    QPointer<AddressSearchWebPage> m_page;
    QPointer<QWebEngineView> m_view;
    AddressSearchHandlers *m_handlers = nullptr;
    QWebChannel *m_channel = nullptr;
};
