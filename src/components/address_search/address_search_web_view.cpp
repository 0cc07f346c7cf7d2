/*
 * Puts the search view together: a loopback asset server for the files on the allow list, an
 * off-the-record profile, a page held to that server, and a web channel that shows
 * AddressSearchHandlers to the page as "handlers". A script injected at document creation supplies
 * qwebchannel.js, the settings object and a bridge that queues calls, so the page's script can
 * call window.solmaruHandlers before the channel connects. If the server cannot listen, the
 * constructor stops early and the view stays empty, which isServing reports.
 */
#include "components/address_search/address_search_web_view.h"

#include "components/address_search/address_search_handlers.h"
#include "components/address_search/address_search_web_page.h"
#include "components/address_search/local_asset_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Runs before the page's own script: the settings it reads and the bridge to the program's
// handlers. Calls made before the channel is up wait for it.
const char *bridgeScript = R"JS(
(function () {
  var queue = [];
  var target = null;
  window.solmaruHandlers = {
    callHandler: function (name, args) {
      if (target) target.callHandler(name, args);
      else queue.push([name, args]);
    }
  };
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      setTimeout(connect, 20);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      target = channel.objects.handlers;
      queue.forEach(function (call) { target.callHandler(call[0], call[1]); });
      queue = [];
    });
  }
  connect();
})();
)JS";

QString injectedScript(const AddressSearchViewOptions &options)
{
    QFile channelScript(u":/qtwebchannel/qwebchannel.js"_s);
    channelScript.open(QIODevice::ReadOnly);
    const QJsonObject settings{{u"scriptUrl"_s, options.scriptUrl}, {u"dark"_s, options.dark}};
    // The page sees window.solmaruAddressSearch as {"scriptUrl": ..., "dark": ...}; qwebchannel.js
    // comes first because the bridge may construct QWebChannel as soon as it runs.
    return QString::fromUtf8(channelScript.readAll()) + u"\nwindow.solmaruAddressSearch = "_s
           + QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)) + u";\n"_s
           + QString::fromUtf8(bridgeScript);
}

} // namespace

QHash<QString, QString> AddressSearchWebView::allowList()
{
    // Keys are request paths as the server compares them; values are the resource files served for
    // them.
    return {
        {u"/address_search.html"_s, u":/address_search/address_search.html"_s},
        {u"/address_search.js"_s, u":/address_search/address_search.js"_s},
        {u"/address_search.css"_s, u":/address_search/address_search.css"_s},
    };
}

AddressSearchWebView::AddressSearchWebView(const AddressSearchViewOptions &options, QWidget *parent)
    : AddressSearchView(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_server = new LocalAssetServer(allowList(), this);
    if (!m_server->start(options.preferredPort))
        return;

    // Off the record: the search leaves no cookies or cache on disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpAcceptLanguage(u"ko-KR,ko"_s);
    m_page = new AddressSearchWebPage(m_server->port(), m_profile);
    // The page's background follows the theme before any content paints: 0x121212 when dark, white
    // otherwise.
    m_page->setBackgroundColor(options.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));

    m_handlers = new AddressSearchHandlers(options.onComplete, this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(u"handlers"_s, m_handlers);
    m_page->setWebChannel(m_channel);

    QWebEngineScript bridge;
    bridge.setName(u"solmaruBridge"_s);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    // Injected into the top frame only, so the service's own frames never get the handlers bridge.
    bridge.setRunsOnSubFrames(false);
    bridge.setSourceCode(injectedScript(options));
    m_page->scripts().insert(bridge);

    m_view = new QWebEngineView;
    m_view->setObjectName(u"addressSearchWebView"_s);
    m_view->setAccessibleName(u"주소 검색"_s);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
    // The load starts in the constructor, so the search begins as soon as the view exists.
    m_view->load(m_server->urlFor(pagePath.toString()));
}

AddressSearchWebView::~AddressSearchWebView()
{
    // The page goes before its profile, and the server last.
    delete m_view;
    // m_page was made without a parent, so nothing else deletes it; a QPointer member reads null
    // for an object already gone.
    delete m_page;
    delete m_profile;
    if (m_server)
        m_server->stop();
}

bool AddressSearchWebView::isServing() const
{
    // False also when the constructor stopped early, because the server then exists but does not
    // listen.
    return m_server && m_server->isListening();
}

quint16 AddressSearchWebView::serverPort() const
{
    return isServing() ? m_server->port() : 0;
}

void AddressSearchWebView::stopLoading()
{
    if (m_view)
        m_view->stop();
}
