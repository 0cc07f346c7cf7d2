/*
 * Serves a fixed set of files over minimal HTTP/1.1 on the loopback interface. accept makes each
 * socket a child of the server and starts a head timeout. readRequest gathers bytes in the
 * socket's "head" property until the blank line that ends the head, then marks the socket
 * "answered" and passes the head to answer. answer checks the request line, a single Host header
 * naming this server, the method and the raw path against the allow list, then writes one response
 * and closes. stop closes the listener and aborts every socket that is still a child.
 */
#include "components/address_search/local_asset_server.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QByteArray headEnd = "\r\n\r\n";

// Any status not listed here gets the generic server error phrase.
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Internal Server Error";
    }
}

// Writes the whole answer and closes the connection once it is out.
void respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body,
             bool withBody = true, const QByteArray &extraHeaders = {})
{
    // For example, status 404 gives the status line "HTTP/1.1 404 Not Found".
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // The type we name is the type it is: no guessing from the bytes.
    out += "X-Content-Type-Options: nosniff\r\n";
    out += "Cache-Control: no-store\r\n";
    out += "Connection: close\r\n";
    // Each extra header must end in "\r\n", as the 405 Allow header does, because the blank line
    // follows at once.
    out += extraHeaders;
    out += "\r\n";
    // For HEAD the headers still give the Content-Length of the body that is left out.
    if (withBody)
        out += body;
    socket->write(out);
    // disconnectFromHost waits until the buffered answer has been written before it closes, so the
    // reply is not cut short.
    socket->disconnectFromHost();
}

void respondText(QTcpSocket *socket, int status, const QByteArray &text, bool withBody = true,
                 const QByteArray &extraHeaders = {})
{
    respond(socket, status, "text/plain; charset=utf-8", text, withBody, extraHeaders);
}

} // namespace

LocalAssetServer::LocalAssetServer(QHash<QString, QString> allowList, QObject *parent)
    : QObject(parent), m_allowList(std::move(allowList))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalAssetServer::accept);
}

LocalAssetServer::~LocalAssetServer()
{
    stop();
}

bool LocalAssetServer::start(quint16 port)
{
    // A second start while listening keeps the current port.
    if (m_server.isListening())
        return true;
    // The loopback address only: nothing on the network can reach this server.
    if (m_server.listen(QHostAddress(QHostAddress::LocalHost), port))
        return true;
    // The port is taken (another program, or the server of an earlier opening still closing).
    return port != 0 && m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

void LocalAssetServer::stop()
{
    m_server.close();
    // Sockets are children because accept reparents them; deleteLater keeps their deletion off the
    // current call stack.
    const QList<QTcpSocket *> open = findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : open) {
        socket->abort();
        socket->deleteLater();
    }
}

QUrl LocalAssetServer::urlFor(const QString &path) const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port());
    url.setPath(path);
    return url;
}

QByteArray LocalAssetServer::contentTypeFor(const QString &fileName)
{
    // Matches on the lowercase suffix, so "PAGE.HTML" is served as HTML; an unknown suffix gets
    // the generic binary type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"html"_s || suffix == u"htm"_s)
        return "text/html; charset=utf-8";
    if (suffix == u"js"_s || suffix == u"mjs"_s)
        return "text/javascript; charset=utf-8";
    if (suffix == u"css"_s)
        return "text/css; charset=utf-8";
    if (suffix == u"json"_s)
        return "application/json";
    if (suffix == u"svg"_s)
        return "image/svg+xml";
    if (suffix == u"png"_s)
        return "image/png";
    if (suffix == u"txt"_s)
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

void LocalAssetServer::accept()
{
    // Takes every pending connection, because one newConnection signal may stand for several.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Deleting the socket on disconnect also deletes the timer that is its child.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // A client that never finishes its request does not keep the connection for ever.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        timer->start(headTimeoutMs);
        // Data already waiting may not raise readyRead again, so it is read at once.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void LocalAssetServer::readRequest(QTcpSocket *socket)
{
    // After the answer, further bytes are drained and ignored, so a second request on the same
    // connection is never answered.
    if (socket->property("answered").toBool()) {
        socket->readAll(); // anything after the request head is not ours to read
        return;
    }
    QByteArray buffer = socket->property("head").toByteArray();
    // Reads at most one byte past maxHeadBytes in total, which is just enough to tell a head that
    // is too long from one that only fills the limit.
    buffer += socket->read(maxHeadBytes + 1 - buffer.size());
    const qsizetype end = buffer.indexOf(headEnd);
    // Until the blank line arrives, the partial head waits in the property; if it never comes, the
    // head timeout aborts the socket.
    if (end < 0) {
        if (buffer.size() > maxHeadBytes) {
            socket->setProperty("answered", true);
            respondText(socket, 431, "Request Header Fields Too Large");
        } else {
            socket->setProperty("head", buffer);
        }
        return;
    }
    socket->setProperty("answered", true);
    socket->setProperty("head", QVariant());
    // The head passed on leaves out the closing blank line; its lines still end in "\r", which
    // trimmed() later removes.
    answer(socket, buffer.left(end));
}

bool LocalAssetServer::hostIsOurs(const QByteArray &host) const
{
    const QByteArray port = QByteArray::number(this->port());
    const QByteArray value = host.trimmed().toLower();
    return value == "127.0.0.1:" + port || value == "localhost:" + port;
}

void LocalAssetServer::answer(QTcpSocket *socket, const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // "GET /address_search.html HTTP/1.1" splits into three parts; a request line with doubled
    // spaces, or without an HTTP/1.x version, fails here.
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        respondText(socket, 400, "Bad Request");
        return;
    }
    const QByteArray &method = requestLine.at(0);
    const QByteArray &target = requestLine.at(1);

    QList<QByteArray> hosts;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one that starts with it, is skipped, not rejected.
        if (colon <= 0)
            continue;
        if (line.left(colon).trimmed().toLower() == "host")
            hosts.append(line.mid(colon + 1));
    }
    // Only requests addressed to this server by its own name: a page whose site name was
    // pointed at 127.0.0.1 still sends its own name here.
    if (hosts.size() != 1 || !hostIsOurs(hosts.first())) {
        // A request with no Host header, or with two, is refused just like one with a foreign
        // name.
        respondText(socket, 403, "Forbidden");
        return;
    }

    // HEAD is answered like GET but without the body.
    const bool headOnly = method == "HEAD";
    if (method != "GET" && !headOnly) {
        respondText(socket, 405, "Method Not Allowed", true, "Allow: GET, HEAD\r\n");
        return;
    }
    if (!target.startsWith('/')) {
        respondText(socket, 400, "Bad Request");
        return;
    }
    qsizetype pathEnd = target.size();
    // Cuts at whichever of the query or fragment comes first, so "/address_search.js?v=2" looks up
    // "/address_search.js".
    for (char stop : {'?', '#'}) {
        const qsizetype at = target.indexOf(stop);
        if (at >= 0 && at < pathEnd)
            pathEnd = at;
    }
    const QByteArray rawPath = target.left(pathEnd);
    // The path is compared as it came, not decoded: "%2e%2e/", "..", "./" and the like name
    // nothing on the list.
    const QString path = QString::fromLatin1(rawPath);
    const auto file = m_allowList.constFind(path);
    if (file == m_allowList.cend()) {
        // The 404 and 500 answers leave out the body for HEAD; the 400, 403 and 405 answers always
        // carry theirs.
        respondText(socket, 404, "Not Found: " + rawPath, !headOnly);
        return;
    }
    QFile asset(*file);
    // A listed file that cannot be opened gives 500, not 404.
    if (!asset.open(QIODevice::ReadOnly)) {
        respondText(socket, 500, "Internal Server Error", !headOnly);
        return;
    }
    // The whole file is read into memory and sent in one write.
    respond(socket, 200, contentTypeFor(*file), asset.readAll(), !headOnly);
}
