#include "realtime_stand_in.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace Qt::StringLiterals;

namespace {
QString encode(const QJsonArray &frame)
{
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}
} // namespace

RealtimeStandIn::RealtimeStandIn(QObject *parent) : QObject(parent) {}

RealtimeStandIn::~RealtimeStandIn()
{
    stop();
}

bool RealtimeStandIn::listen()
{
    if (!m_server) {
        m_server = new QWebSocketServer(u"realtime"_s, QWebSocketServer::NonSecureMode, this);
        connect(m_server, &QWebSocketServer::newConnection, this, &RealtimeStandIn::accept);
    }
    // m_port is 0 on the first call, so the system picks a free port; later calls ask for that
    // same port again and fail if it is taken.
    if (!m_server->listen(QHostAddress::LocalHost, m_port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void RealtimeStandIn::stop()
{
    dropClients();
    if (m_server)
        m_server->close();
}

QString RealtimeStandIn::backendUrl() const
{
    // m_port stays 0 until a listen succeeds.
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

QList<QJsonArray> RealtimeStandIn::framesWith(const QString &event) const
{
    QList<QJsonArray> found;
    for (const QJsonArray &frame : frames) {
        // Index 3 is the event name; a frame that is not a proper array yields an empty string
        // here.
        if (frame.at(3).toString() == event)
            found.append(frame);
    }
    return found;
}

void RealtimeStandIn::accept()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QWebSocket *client = m_server->nextPendingConnection()) {
        ++m_acceptedTotal;
        requestQueries.append(client->requestUrl().query());
        m_clients.append(client);
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString &text) { receive(client, text); });
        // On disconnect the client leaves m_clients and is deleted later, outside its own signal.
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            client->deleteLater();
        });
    }
}

void RealtimeStandIn::receive(QWebSocket *client, const QString &text)
{
    // Text that is not a JSON array becomes an empty array, which is still recorded and emitted
    // but matches no event, so it gets no reply.
    const QJsonArray frame = QJsonDocument::fromJson(text.toUtf8()).array();
    frames.append(frame);
    const QString event = frame.at(3).toString();
    if (event == u"heartbeat"_s && answerHeartbeats) {
        reply(client, frame, {});
    } else if (event == u"phx_join"_s && answerJoins) {
        const QJsonObject payload = frame.at(4).toObject();
        // An empty acceptedToken lets every join through; otherwise the token must match exactly,
        // or the join gets an error reply with reason "Invalid token".
        if (!acceptedToken.isEmpty()
            && payload.value(u"access_token"_s).toString() != acceptedToken) {
            reply(client, frame, {{u"reason"_s, u"Invalid token"_s}}, u"error"_s);
        } else {
            QJsonArray changes;
            int id = 1;
            // Each requested postgres_changes entry is echoed back with an id numbered from 1 in
            // request order: two entries get ids 1 and 2.
            const QJsonArray asked =
                payload.value(u"config"_s).toObject().value(u"postgres_changes"_s).toArray();
            for (const QJsonValue &one : asked) {
                QJsonObject answered = one.toObject();
                answered.insert(u"id"_s, id++);
                changes.append(answered);
            }
            reply(client, frame, {{u"postgres_changes"_s, changes}});
        }
    }
    Q_EMIT frameReceived(frame);
}

void RealtimeStandIn::reply(QWebSocket *client, const QJsonArray &to, const QJsonObject &response,
                            const QString &status)
{
    const QJsonObject payload{{u"status"_s, status}, {u"response"_s, response}};
    // join_ref, ref and topic are copied from the frame being answered.
    client->sendTextMessage(
        encode({to.at(0), to.at(1), to.at(2), QJsonValue(u"phx_reply"_s), payload}));
}

void RealtimeStandIn::sendChange(const QString &table, const QString &type,
                                 const QVariantMap &record, const QVariantMap &oldRecord)
{
    const QJsonObject data{
        {u"schema"_s, u"public"_s},
        {u"table"_s, table},
        {u"type"_s, type},
        {u"commit_timestamp"_s, u"2026-12-15T10:00:00Z"_s},
        {u"columns"_s, QJsonArray{QJsonObject{{u"name"_s, u"id"_s}, {u"type"_s, u"int8"_s}}}},
        {u"record"_s, QJsonObject::fromVariantMap(record)},
        {u"old_record"_s, QJsonObject::fromVariantMap(oldRecord)},
        {u"errors"_s, QJsonValue()},
    };
    const QJsonObject payload{{u"ids"_s, QJsonArray{1}}, {u"data"_s, data}};
    // Change frames have null join_ref and ref, and the topic is realtime:public:<table>, e.g.
    // realtime:public:orders for table orders; the commit timestamp and column list are fixed
    // whatever the record holds.
    const QJsonArray frame{QJsonValue(), QJsonValue(), QJsonValue(u"realtime:public:"_s + table),
                           QJsonValue(u"postgres_changes"_s), payload};
    // Sent to every connected client, whichever channels it joined.
    for (QWebSocket *client : std::as_const(m_clients))
        client->sendTextMessage(encode(frame));
}

void RealtimeStandIn::sendOnChannel(const QString &table, const QString &event,
                                    const QJsonObject &payload)
{
    const QString topic = u"realtime:public:"_s + table;
    QJsonValue joinRef;
    // Scans every recorded frame, so the latest join on the topic wins; with no join, join_ref
    // stays null.
    for (const QJsonArray &frame : std::as_const(frames)) {
        if (frame.at(2).toString() == topic && frame.at(3).toString() == u"phx_join"_s)
            joinRef = frame.at(0);
    }
    const QJsonArray frame{joinRef, QJsonValue(), QJsonValue(topic), QJsonValue(event), payload};
    for (QWebSocket *client : std::as_const(m_clients))
        client->sendTextMessage(encode(frame));
}

void RealtimeStandIn::dropClients()
{
    // m_clients is emptied up front, and each socket's connections to this are cut before abort,
    // so the disconnected handler does not run for it and this deleteLater is its only deletion.
    const QList<QWebSocket *> clients = std::exchange(m_clients, {});
    for (QWebSocket *client : clients) {
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
}
