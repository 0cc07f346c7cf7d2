#pragma once

#include <QWebEnginePage>

// The search page's web page: its top frame stays on the asset server that served it (the
// service's own frames inside it may go where they need), it opens no windows and keeps its
// script messages to itself.
class AddressSearchWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    AddressSearchWebPage(quint16 port, QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    quint16 m_port;
};
