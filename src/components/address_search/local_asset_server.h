#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP server for one web view: it listens on 127.0.0.1 only and answers GET and HEAD
// for the request paths of its allow-list, each with its packaged file, and nothing else (no
// directory, no other file, nothing outside). A request must name this server in its Host
// header (127.0.0.1:<port> or localhost:<port>), so a page of another site that rebinds its
// name to this address cannot read what we serve. Every answer closes the connection.
//
//   LocalAssetServer server({{u"/page.html"_s, u":/assets/page.html"_s}});
//   server.start();                        // 8080, else a free port
//   view->load(server.urlFor(u"/page.html"_s));
class LocalAssetServer : public QObject
{
    Q_OBJECT

public:
    // allowList: request path ("/page.html") -> file to serve (a resource path or a file).
    explicit LocalAssetServer(QHash<QString, QString> allowList, QObject *parent = nullptr);
    ~LocalAssetServer() override;

    static constexpr quint16 preferredPort = 8080;
    // Longest request head accepted; a longer one is answered 431.
    static constexpr int maxHeadBytes = 16 * 1024;
    // A client that has not sent its whole request head by then is dropped.
    static constexpr int headTimeoutMs = 10000;

    // Listens on 127.0.0.1: the port asked for, else one the system picks. False when neither
    // works (nothing listens then).
    bool start(quint16 port = preferredPort);
    // Closes the listening socket and every open connection.
    void stop();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress listenAddress() const { return m_server.serverAddress(); }
    // http://127.0.0.1:<port><path>
    QUrl urlFor(const QString &path) const;

    // The content type by file extension (text types in UTF-8).
    static QByteArray contentTypeFor(const QString &fileName);

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &head);
    bool hostIsOurs(const QByteArray &host) const;

    QTcpServer m_server;
    QHash<QString, QString> m_allowList;
};
