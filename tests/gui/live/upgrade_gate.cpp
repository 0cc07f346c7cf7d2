/*
 * Listens on a free loopback port and relays each accepted connection byte for byte to the host
 * and port taken from the upstream URL. While refuseUpgrades is set, a request whose first line
 * contains "/realtime/" instead gets a 503 with Connection: close and is counted in m_refused. For
 * each client, bytes are buffered until the blank line ending the request head arrives, and the
 * decision is made once. After that, client bytes go to the upstream socket as soon as it is
 * connected. listen() must succeed before url() reports a usable port.
 */
#include "upgrade_gate.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

UpgradeGate::UpgradeGate(const QString &upstreamUrl, QObject *parent)
    : QObject(parent)
{
    const QUrl upstream(upstreamUrl);
    m_host = upstream.host();
    m_port = quint16(upstream.port(80));
    connect(&m_server, &QTcpServer::newConnection, this, &UpgradeGate::accept);
}

bool UpgradeGate::listen()
{
    // Port 0 lets the OS choose a free port, which url() reads back through serverPort().
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString UpgradeGate::url() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort());
}

void UpgradeGate::accept()
{
    // One newConnection signal can stand for several queued connections, so every pending
    // connection is drained here.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Bytes from the client wait here until the backend's connection is open.
        auto pending = std::make_shared<QByteArray>();
        // The upstream pointer is shared so later readyRead calls see the socket made by the first
        // one. The QPointer reads null once that socket is destroyed.
        auto upstream = std::make_shared<QPointer<QTcpSocket>>();
        connect(client, &QTcpSocket::readyRead, client, [this, client, pending, upstream] {
            pending->append(client->readAll());
            QTcpSocket *up = *upstream;
            if (up) {
                // Until the upstream socket connects, bytes stay in pending and the connected
                // handler flushes them, which keeps them in order.
                if (up->state() == QAbstractSocket::ConnectedState)
                    up->write(std::exchange(*pending, {}));
                return;
            }
            // The request head decides.
            if (!pending->contains("\r\n\r\n"))
                return;
            const QByteArray requestLine = pending->left(pending->indexOf("\r\n"));
            if (refuseUpgrades && requestLine.contains("/realtime/")) {
                ++m_refused;
                client->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n");
                client->disconnectFromHost();
                return;
            }
            // The upstream socket is parented to the client, so it is destroyed when the client is
            // deleted after disconnecting.
            up = new QTcpSocket(client);
            *upstream = up;
            connect(up, &QTcpSocket::connected, client,
                    [up, pending] { up->write(std::exchange(*pending, {})); });
            connect(up, &QTcpSocket::readyRead, client, [up, client] { client->write(up->readAll()); });
            connect(up, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            connect(client, &QTcpSocket::disconnected, up, [up] { up->abort(); });
            up->connectToHost(m_host, m_port);
        });
    }
}
