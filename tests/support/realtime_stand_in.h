#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QWebSocket;
class QWebSocketServer;

// A small websocket server speaking the realtime wire (vsn 2.0.0 array frames) on 127.0.0.1,
// for client tests: it answers joins and heartbeats, records every frame it gets, and sends row
// changes and drops connections on demand.
class RealtimeStandIn : public QObject
{
    Q_OBJECT

public:
    explicit RealtimeStandIn(QObject *parent = nullptr);
    ~RealtimeStandIn() override;

    // Listens (again) on the port it had, or a free one the first time.
    bool listen();
    // Stops listening and drops every client.
    void stop();
    // The backend address the client is given ("http://127.0.0.1:<port>").
    QString backendUrl() const;

    bool answerJoins = true;
    bool answerHeartbeats = true;
    // A join whose access_token differs is refused with an error reply; empty: any token.
    QString acceptedToken;

    // Every frame received: [join_ref, ref, topic, event, payload].
    QList<QJsonArray> frames;
    QList<QJsonArray> framesWith(const QString &event) const;
    // The query of each websocket request (apikey, vsn).
    QList<QString> requestQueries;
    int connectionCount() const { return int(m_clients.size()); }
    int acceptedTotal() const { return m_acceptedTotal; }

    void sendChange(const QString &table, const QString &type, const QVariantMap &record,
                    const QVariantMap &oldRecord = {});
    void dropClients();
    // A frame on the table's channel, carrying the join_ref of its latest join (a channel
    // error, a system message).
    void sendOnChannel(const QString &table, const QString &event, const QJsonObject &payload);

Q_SIGNALS:
    void frameReceived(const QJsonArray &frame);

private:
    void accept();
    void receive(QWebSocket *client, const QString &text);
    static void reply(QWebSocket *client, const QJsonArray &to, const QJsonObject &response,
                      const QString &status = QStringLiteral("ok"));

    QWebSocketServer *m_server = nullptr;
    QList<QWebSocket *> m_clients;
    quint16 m_port = 0;
    int m_acceptedTotal = 0;
};
