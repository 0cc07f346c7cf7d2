#pragma once

#include "backend/realtime_change.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QTimer;
class QWebSocket;
class SupabaseClient;

// The program's one connection to the backend's realtime service: one channel per table that
// something on screen watches. It follows the backend client's session token: a token connects
// and joins with it (never before, or the public key would see nothing), a new token is passed
// on to the joined channels, no token disconnects. A lost connection comes back after 1, 2, 5,
// then every 10 seconds; the watchers are then told to read their rows again, since changes
// made meanwhile are not replayed. A channel the service reports broken (phx_error, phx_close,
// or a system message with status "error": it may have missed changes) is joined again after
// the same delays, and its watchers read again once it is back. No service at all is not an
// error: nothing is reported.
class RealtimeClient : public QObject
{
    Q_OBJECT

public:
    explicit RealtimeClient(SupabaseClient *backend, QObject *parent = nullptr);
    ~RealtimeClient() override;

    // Follows SupabaseClient::instance().
    static RealtimeClient &instance();

    using ChangeHandler = std::function<void(const RealtimeChange &)>;
    using ResyncHandler = std::function<void()>;

    // Watches the table's rows while context lives. onResync runs when the channel joined again
    // after a lost connection.
    void watch(const QString &table, QObject *context, ChangeHandler onChange,
               ResyncHandler onResync = {});

    bool isConnected() const;
    bool isJoined(const QString &table) const;
    // A join of the table was sent on the open connection and is not answered yet.
    bool isJoining(const QString &table) const;

    // Test seams: the heartbeat period (25 s) and the reconnect delays (the last one repeats).
    void setHeartbeatInterval(int ms);
    void setBackoff(QList<int> delaysMs);
    QList<int> backoff() const { return m_backoff; }

    static QUrl socketUrl(const QString &backendUrl, const QString &apiKey);

Q_SIGNALS:
    // Every successful join, the first one included.
    void joined(const QString &table);
    // A reconnect is due in delayMs.
    void reconnectScheduled(int delayMs);

private:
    struct Watcher
    {
        QPointer<QObject> context;
        ChangeHandler onChange;
        ResyncHandler onResync;
    };
    struct Channel
    {
        QList<Watcher> watchers;
        QString joinRef;
        bool joined = false;
        bool everJoined = false;
        // Joins again after the service dropped this channel, counting the delays used.
        int rejoinAttempt = 0;
        QElapsedTimer joinedFor;
    };

    void followToken(const QString &token);
    void open();
    void close();
    void onConnected();
    void onDisconnected();
    void onMessage(const QString &text);
    void join(const QString &table);
    // The service says the channel is gone or may have missed changes: join it again later.
    void rejoinLater(const QString &table);
    void leaveUnwatched();
    void heartbeat();
    QString send(const QString &topic, const QString &event, const QJsonObject &payload,
                 const QString &joinRef = {});
    static QString topicOf(const QString &table);

    SupabaseClient *m_backend;
    QWebSocket *m_socket = nullptr;
    QTimer *m_heartbeat = nullptr;
    QTimer *m_retry = nullptr;
    QHash<QString, Channel> m_channels; // by table
    QList<int> m_backoff{1000, 2000, 5000, 10000};
    int m_attempt = 0;
    int m_ref = 0;
    QString m_pendingHeartbeat;
    QString m_token;
    bool m_wanted = false;
};
