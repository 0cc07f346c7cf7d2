#include "components/address_search/address_search_web_page.h"

#include <QUrl>

using namespace Qt::StringLiterals;

AddressSearchWebPage::AddressSearchWebPage(quint16 port, QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_port(port)
{
}

bool AddressSearchWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                                   bool isMainFrame)
{
    Q_UNUSED(type);
    if (!isMainFrame)
        return true;
    // A link to the same host on another port, or to "localhost" instead of the literal address,
    // is refused.
    return url.scheme() == u"http"_s && url.host() == u"127.0.0.1"_s && url.port() == m_port;
}

void AddressSearchWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                    const QString &message, int lineNumber,
                                                    const QString &sourceID)
{
    // The service's own console chatter is not the program's output.
    Q_UNUSED(level);
    Q_UNUSED(message);
    Q_UNUSED(lineNumber);
    Q_UNUSED(sourceID);
}
