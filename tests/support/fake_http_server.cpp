/*
 * Provides a local HTTP/1.1 server for tests: it gathers each connection's bytes in its own
 * buffer, cuts complete requests out of them and records every one. A request is answered by
 * m_responder when one is set; otherwise by the first canned response whose tail matches the
 * target, used once, then by the next queued response, then by the fallback. A response can be
 * held back forever, delayed, trickled one byte every 50 ms, or announce more body than it sends
 * and then drop the connection.
 */
#include "fake_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // The loop takes every connection that is waiting, since one signal can stand for several.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer is dropped with the socket, so a half-read request never reaches a
                // later connection.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeHttpServer::~FakeHttpServer()
{
    // The sockets are children of m_server; their disconnected signals must not reach a half
    // destroyed server.
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        // Disconnecting first keeps the disconnected handler from touching m_buffers while the
        // socket is being deleted.
        socket->disconnect(this);
        delete socket;
    }
}

bool FakeHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QString FakeHttpServer::url() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort());
}

void FakeHttpServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // Loops so that several requests sent back to back in one read are each answered in order; an
    // incomplete head or body leaves the buffer as it is for the next readyRead.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        RecordedRequest request;
        // Lines are split on '\n' and trimmed, which also removes the '\r'; "GET /rest/v1/x
        // HTTP/1.1" gives the method "GET" and the target "/rest/v1/x".
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Header names were lowercased, so the lookup ignores case; without a Content-Length the
        // length is 0 and the request ends at the blank line.
        const qsizetype length = request.header("content-length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        if (m_responder)
            answer(socket, m_responder(request));
        else
            answer(socket, responseFor(request.target));
    }
}

CannedResponse FakeHttpServer::responseFor(const QByteArray &target)
{
    for (qsizetype i = 0; i < m_byTail.size(); ++i) {
        // takeAt removes the matching response, so each tail response answers one request; the
        // queue is only used when no tail matches.
        if (target.endsWith(m_byTail[i].first))
            return m_byTail.takeAt(i).second;
    }
    return m_queue.isEmpty() ? m_fallback : m_queue.takeFirst();
}

void FakeHttpServer::answer(QTcpSocket *socket, const CannedResponse &response)
{
    // A hanging response sends nothing, leaving the client waiting until it times out or
    // disconnects.
    if (response.hang)
        return;
    if (response.delayMs > 0) {
        // The socket is the timer's context, so the send is dropped if the socket is destroyed
        // before the delay runs out.
        QTimer::singleShot(response.delayMs, socket, [this, socket, response] { send(socket, response); });
        return;
    }
    send(socket, response);
}

void FakeHttpServer::send(QTcpSocket *socket, const CannedResponse &response)
{
    // A delayed or trickled send may find the client already gone.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    const qsizetype length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (!response.contentRange.isEmpty())
        head += "Content-Range: " + response.contentRange + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    // An announced length longer than the body sends the short body and closes the connection, so
    // the client sees a truncated response.
    if (length > response.body.size()) {
        socket->write(head + response.body);
        socket->disconnectFromHost();
        return;
    }
    if (!response.trickle) {
        socket->write(head + response.body);
        return;
    }
    socket->write(head);
    auto *timer = new QTimer(socket);
    // The lambda is mutable so that it keeps its own copy of the body and its own position,
    // writing one byte per tick and stopping the timer once all bytes are out; the timer is a
    // child of the socket and goes with it.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body = response.body, sent = qsizetype(0)]() mutable {
        if (sent >= body.size()) {
            timer->stop();
            return;
        }
        socket->write(body.mid(sent++, 1));
    });
    timer->start(50);
}
