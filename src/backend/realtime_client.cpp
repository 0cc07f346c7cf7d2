/*
 * Drives a Phoenix-style channel protocol over one QWebSocket. followToken sets m_wanted and calls
 * open, onConnected joins every known table, and onMessage routes replies, row changes and channel
 * errors by topic. Every frame is a five-item array [join_ref, ref, topic, event, payload] built
 * by send, with refs drawn from the single counter m_ref. Each table's Channel holds its watchers,
 * the ref of its current join and whether that join was answered; an empty joinRef means no join
 * is outstanding. close resets every channel and drops the socket; onDisconnected adds a retry
 * delay, and rejoinLater does the same for one channel.
 */
#include "backend/realtime_client.h"

#include "backend/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

using namespace Qt::StringLiterals;

RealtimeClient::RealtimeClient(SupabaseClient *backend, QObject *parent)
    : QObject(parent),
      m_backend(backend),
      m_heartbeat(new QTimer(this)),
      m_retry(new QTimer(this))
{
    // Starts only once connected. Each tick either sends a heartbeat or, if the previous one is
    // still unanswered, treats the connection as dead.
    m_heartbeat->setInterval(25000);
    connect(m_heartbeat, &QTimer::timeout, this, &RealtimeClient::heartbeat);
    // Armed once per loss by onDisconnected; open refuses to run while a socket already exists.
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &RealtimeClient::open);
    connect(backend, &SupabaseClient::sessionTokenChanged, this, &RealtimeClient::followToken);
    // Applies the token present at construction, so a session that already exists connects right
    // away.
    followToken(backend->sessionToken());
}

RealtimeClient::~RealtimeClient()
{
    // Marks the connection as unwanted first, so open refuses to start a new socket during
    // teardown.
    m_wanted = false;
    close();
}

RealtimeClient &RealtimeClient::instance()
{
    // Never destroyed, like the backend client it follows.
    static auto *client = new RealtimeClient(&SupabaseClient::instance());
    return *client;
}

QUrl RealtimeClient::socketUrl(const QString &backendUrl, const QString &apiKey)
{
    QUrl url(backendUrl);
    url.setScheme(url.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    QString path = url.path();
    // Trailing slashes are removed so the path joins with exactly one slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/realtime/v1/websocket"_s);
    QUrlQuery query;
    query.addQueryItem(u"apikey"_s, QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    query.addQueryItem(u"vsn"_s, u"2.0.0"_s);
    url.setQuery(query);
    return url;
}

void RealtimeClient::setHeartbeatInterval(int ms)
{
    m_heartbeat->setInterval(ms);
}

void RealtimeClient::setBackoff(QList<int> delaysMs)
{
    // An empty list is ignored, because the delay lookups index the list and read its last item,
    // which needs at least one entry.
    if (!delaysMs.isEmpty())
        m_backoff = std::move(delaysMs);
}

bool RealtimeClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool RealtimeClient::isJoined(const QString &table) const
{
    // value() does not insert anything: an unknown table reads a default Channel and counts as not
    // joined.
    return m_channels.value(table).joined;
}

bool RealtimeClient::isJoining(const QString &table) const
{
    const auto it = m_channels.constFind(table);
    // A refused join clears its ref, so a refused table is neither joined nor joining.
    return it != m_channels.cend() && isConnected() && !it->joined && !it->joinRef.isEmpty();
}

void RealtimeClient::watch(const QString &table, QObject *context, ChangeHandler onChange,
                           ResyncHandler onResync)
{
    // operator[] creates the channel on first watch; several watchers share one channel and one
    // join.
    Channel &channel = m_channels[table];
    channel.watchers.append({context, std::move(onChange), std::move(onResync)});
    // Queued: a QPointer to the dying context is only null once its destructor has started.
    connect(context, &QObject::destroyed, this, &RealtimeClient::leaveUnwatched,
            Qt::QueuedConnection);
    // Joins now only if connected and no join is pending or held; otherwise onConnected joins
    // every channel when the socket comes up.
    if (isConnected() && channel.joinRef.isEmpty())
        join(table);
}

void RealtimeClient::followToken(const QString &token)
{
    m_token = token;
    // No token means no connection and no reconnect.
    if (token.isEmpty()) {
        m_wanted = false;
        close();
        return;
    }
    // First token: open a connection, whose onConnected joins all channels with m_token.
    if (!m_wanted) {
        m_wanted = true;
        open();
        return;
    }
    if (!isConnected())
        return; // the next connection joins with it
    // On a live connection the new token is sent to each joined channel under its join ref, so
    // those channels need no rejoin.
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        if (it->joined)
            send(topicOf(it.key()), u"access_token"_s, {{u"access_token"_s, token}}, it->joinRef);
    }
    // A channel refused with the old token may be let in with this one.
    const QList<QString> tables = m_channels.keys();
    // Iterates a copy of the keys, since join writes into m_channels.
    for (const QString &table : tables) {
        if (m_channels.value(table).joinRef.isEmpty())
            join(table);
    }
}

void RealtimeClient::open()
{
    // Does nothing when no connection is wanted, a socket already exists (connected or still
    // trying), or no backend address is set.
    if (!m_wanted || m_socket || m_backend->url().isEmpty())
        return;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QWebSocket *socket = m_socket;
    connect(socket, &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onMessage);
    // A failed attempt may report an error, a disconnect or both: handle it once.
    auto lost = [this, socket] {
        if (m_socket == socket)
            onDisconnected();
    };
    connect(socket, &QWebSocket::disconnected, this, lost);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, lost);
    socket->open(socketUrl(m_backend->url(), m_backend->anonKey()));
    // A server that takes the connection and never answers the upgrade would hold it forever:
    // past the backend's time limit the attempt counts as failed and is tried again later.
    QTimer::singleShot(m_backend->timeout(), socket, [this, socket] {
        // The timer is parented to the socket, so it goes away with it. A socket that connected in
        // time, or was already replaced, is left alone.
        if (m_socket == socket && socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
}

void RealtimeClient::close()
{
    // Resets everything tied to the connection: both timers, the reconnect count, the unanswered
    // heartbeat and each channel's join state. Watchers and everJoined survive, so the next
    // connection rejoins the same tables and resyncs them.
    m_heartbeat->stop();
    m_retry->stop();
    m_attempt = 0;
    m_pendingHeartbeat.clear();
    for (Channel &channel : m_channels) {
        channel.joined = false;
        channel.joinRef.clear();
    }
    if (!m_socket)
        return;
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    // Disconnecting from this before abort keeps abort's own disconnected or error signal from
    // re-entering onDisconnected. deleteLater is used because this may run inside one of the
    // socket's signal handlers.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void RealtimeClient::onConnected()
{
    // A successful connection resets the backoff, so the next loss waits the first delay again.
    m_attempt = 0;
    m_pendingHeartbeat.clear();
    m_heartbeat->start();
    // Joins every watched table, including those joined before the loss; their everJoined flag
    // makes the ok reply run onResync.
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it)
        join(it.key());
}

void RealtimeClient::onDisconnected()
{
    // close resets m_wanted's companions, m_attempt included, so both are saved first.
    const bool wanted = m_wanted;
    const int attempt = m_attempt;
    close();
    if (!wanted)
        return;
    // With delays {1000, 2000, 5000, 10000}, attempt 0 waits 1 s, 1 waits 2 s, 2 waits 5 s, and 3
    // and later wait 10 s.
    const int delay = m_backoff.at(qMin<qsizetype>(attempt, m_backoff.size() - 1));
    m_attempt = attempt + 1;
    Q_EMIT reconnectScheduled(delay);
    m_retry->start(delay);
}

void RealtimeClient::join(const QString &table)
{
    // Subscribes to every row event of this table in schema public; broadcast and presence are set
    // up but not used here.
    const QJsonObject config{
        {u"broadcast"_s, QJsonObject{{u"ack"_s, false}, {u"self"_s, false}}},
        {u"presence"_s, QJsonObject{{u"key"_s, QString()}}},
        {u"postgres_changes"_s,
         QJsonArray{
             QJsonObject{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, table}}}},
        {u"private"_s, false},
    };
    // A fresh ref per join lets onMessage tell this join's reply and events apart from those of an
    // older join of the same table.
    const QString ref = QString::number(++m_ref);
    m_channels[table].joinRef = ref;
    // A join that replaces an answered one counts as not joined until its own reply arrives.
    m_channels[table].joined = false;
    send(topicOf(table), u"phx_join"_s, {{u"config"_s, config}, {u"access_token"_s, m_token}}, ref);
}

QString RealtimeClient::send(const QString &topic, const QString &event, const QJsonObject &payload,
                             const QString &joinRef)
{
    // With no open socket nothing is sent and an empty ref is returned, which heartbeat stores as
    // no pending heartbeat.
    if (!isConnected())
        return {};
    // A join's own ref is its join_ref.
    const QString ref =
        joinRef.isEmpty() || event != u"phx_join"_s ? QString::number(++m_ref) : joinRef;
    // A join with ref "7" goes out as ["7","7",topic,"phx_join",payload]; a heartbeat goes out as
    // [null,"8","phoenix","heartbeat",{}].
    const QJsonArray frame{joinRef.isEmpty() ? QJsonValue() : QJsonValue(joinRef), ref, topic,
                           event, payload};
    m_socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    // The ref is returned so a caller can match the service's phx_reply to it.
    return ref;
}

QString RealtimeClient::topicOf(const QString &table)
{
    return u"realtime:public:"_s + table;
}

void RealtimeClient::heartbeat()
{
    if (!m_pendingHeartbeat.isEmpty()) {
        // The last one went unanswered: the connection is dead even if the socket does not know.
        onDisconnected();
        return;
    }
    // Only a matching phx_reply in onMessage clears this; an empty result while disconnected
    // leaves no heartbeat pending.
    m_pendingHeartbeat = send(u"phoenix"_s, u"heartbeat"_s, {});
}

void RealtimeClient::onMessage(const QString &text)
{
    // Anything that is not a five-item JSON array, unparseable text included, is dropped.
    const QJsonArray frame = QJsonDocument::fromJson(text.toUtf8()).array();
    if (frame.size() != 5)
        return;
    const QString joinRef = frame.at(0).toString();
    const QString ref = frame.at(1).toString();
    const QString topic = frame.at(2).toString();
    const QString event = frame.at(3).toString();
    const QJsonObject payload = frame.at(4).toObject();
    // The empty table gives the bare prefix "realtime:public:". Topic "realtime:public:tasks"
    // yields table "tasks", and "phoenix" yields an empty table name.
    const QString prefix = topicOf(QString());
    const QString table = topic.startsWith(prefix) ? topic.mid(prefix.size()) : QString();
    auto channel = m_channels.find(table);

    if (event == u"phx_reply"_s) {
        // Heartbeat replies are matched by ref first, since their phoenix topic maps to no watched
        // table.
        if (!ref.isEmpty() && ref == m_pendingHeartbeat) {
            m_pendingHeartbeat.clear();
            return;
        }
        // Only the reply to the current, still unanswered join counts; replies to older joins,
        // leaves or token updates are ignored.
        if (channel == m_channels.end() || ref != channel->joinRef || channel->joined)
            return;
        // A refused join (a token the service does not accept) stays quiet until the next
        // connection or token.
        if (payload.value(u"status"_s).toString() != u"ok"_s) {
            channel->joinRef.clear();
            return;
        }
        // joinedFor starts here so rejoinLater can tell how long the channel held.
        channel->joined = true;
        channel->joinedFor.start();
        // everJoined is set by any earlier successful join or by rejoinLater, so only a table's
        // very first join skips onResync.
        const bool rejoined = std::exchange(channel->everJoined, true);
        Q_EMIT joined(table);
        if (rejoined) {
            // Watchers are copied because a handler may call watch and append to this channel's
            // list while it is being walked.
            const QList<Watcher> watchers = m_channels.value(table).watchers;
            for (const Watcher &watcher : watchers) {
                // A watcher whose context is gone is skipped; leaveUnwatched removes it once its
                // queued call runs.
                if (watcher.context && watcher.onResync)
                    watcher.onResync();
            }
        }
        return;
    }
    if (channel == m_channels.end())
        return;
    // What the service says about an earlier join of this channel (one left or replaced) is old.
    if (!joinRef.isEmpty() && joinRef != channel->joinRef)
        return;
    if (event == u"postgres_changes"_s) {
        const std::optional<RealtimeChange> change = RealtimeChange::fromPayload(payload);
        // A change that names a different table from the topic's is dropped.
        if (!change || change->table != table)
            return;
        const QList<Watcher> watchers = channel->watchers;
        for (const Watcher &watcher : watchers) {
            if (watcher.context)
                watcher.onChange(*change);
        }
    } else if (event == u"phx_error"_s || event == u"phx_close"_s) {
        // A channel with no join pending or held is not rejoined. Because rejoinLater clears
        // joinRef, a second error for the same channel schedules no further timer.
        if (channel->joinRef.isEmpty())
            return;
        rejoinLater(table);
    } else if (event == u"system"_s && payload.value(u"status"_s).toString() == u"error"_s) {
        if (channel->joinRef.isEmpty())
            return;
        // The channel may still be open on the service's side: leave it before joining anew.
        send(topic, u"phx_leave"_s, {}, channel->joinRef);
        rejoinLater(table);
    }
}

void RealtimeClient::rejoinLater(const QString &table)
{
    Channel &channel = m_channels[table];
    // A channel that held for longer than the longest delay starts from the first one again.
    if (channel.joined && channel.joinedFor.isValid()
        && channel.joinedFor.elapsed() > m_backoff.last())
        channel.rejoinAttempt = 0;
    // Clearing the ref makes later frames of the dropped join stale, and it tells the timer below
    // that nobody has joined since.
    channel.joined = false;
    channel.joinRef.clear();
    // The first rejoin waits m_backoff[0], the next m_backoff[1], and so on, with the last delay
    // repeating. rejoinAttempt is only reset by a join that held longer than that last delay.
    const int delay = m_backoff.at(qMin<qsizetype>(channel.rejoinAttempt, m_backoff.size() - 1));
    ++channel.rejoinAttempt;
    // Joining again counts as a re-join: the watchers read again once it is answered.
    channel.everJoined = true;
    QTimer::singleShot(delay, this, [this, table] {
        const auto it = m_channels.constFind(table);
        // The timer gives up if the table was unwatched, already joined again (for example by a
        // reconnect), or the socket is down.
        if (it != m_channels.cend() && it->joinRef.isEmpty() && isConnected())
            join(table);
    });
}

void RealtimeClient::leaveUnwatched()
{
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        // Runs queued after a watched context is destroyed, when its QPointers read null, so every
        // watcher of a dead context is removed across all tables.
        it->watchers.removeIf([](const Watcher &w) { return !w.context; });
        if (!it->watchers.isEmpty()) {
            ++it;
            continue;
        }
        // A table left with no watchers is left on the service's side if it had a join, then
        // forgotten, so a reconnect does not join it again.
        if (!it->joinRef.isEmpty())
            send(topicOf(it.key()), u"phx_leave"_s, {}, it->joinRef);
        it = m_channels.erase(it);
    }
}
