/*
 * Keeps the signed-in administrator's record and session token together in box "secure" of the
 * local store, and mirrors the token into the SupabaseClient singleton. store writes both keys in
 * one putAll and only then hands the token to the client. clear removes both keys and only then
 * empties the client's token. restore runs at start: it hands over the stored token when both
 * halves are present, and otherwise removes whichever half is left. A rejection from the client is
 * re-emitted as sessionRejected through a queued connection on a singleton that is never
 * destroyed.
 */
#include "session/session.h"

#include "backend/supabase_client.h"
#include "store/box.h"
#include "store/local_store.h"
#include "store/store_error.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Used by store and clear, which must throw when the box is missing; admin and restore instead
// treat a missing box as signed out.
Box *secureBox()
{
    Box *box = LocalStore::instance().box(Session::secureBoxName());
    if (!box)
        throw std::runtime_error("box secure is not open");
    return box;
}

} // namespace

Session::Session(QObject *parent) : QObject(parent)
{
    connect(&SupabaseClient::instance(), &SupabaseClient::sessionRejected, this,
            &Session::sessionRejected, Qt::QueuedConnection);
}

Session &Session::instance()
{
    // Never destroyed, like the client it listens to.
    static auto *session = new Session;
    return *session;
}

QString Session::settingBoxName() { return u"setting"_s; }
QString Session::secureBoxName() { return u"secure"_s; }
QString Session::savedAdminIdKey() { return u"saved_admin_id"_s; }
QString Session::adminKey() { return u"admin"_s; }
QString Session::sessionTokenKey() { return u"session_token"_s; }

QVariantMap Session::adminRecordFrom(const QJsonObject &answer)
{
    QVariantMap record;
    // Only these six columns are copied; a column absent from the answer becomes an invalid
    // QVariant under its name.
    for (const QString &column : {u"id"_s, u"created_at"_s, u"deleted_at"_s, u"admin_id"_s,
                                  u"personal"_s, u"company"_s})
        record.insert(column, answer.value(column).toVariant());
    return record;
}

std::optional<QVariantMap> Session::admin() const
{
    try {
        Box *box = LocalStore::instance().box(secureBoxName());
        if (!box)
            return std::nullopt;
        const QVariant admin = box->get(adminKey());
        // An invalid value and a stored null both count as no record, so a key explicitly holding
        // null reads as signed out.
        if (!admin.isValid() || admin.isNull())
            return std::nullopt;
        return admin.toMap();
    } catch (const StoreError &) {
        return std::nullopt;
    }
}

QString Session::token() const
{
    return SupabaseClient::instance().sessionToken();
}

void Session::store(const QVariantMap &admin, const QString &token)
{
    // One write: the record never lands without its token.
    secureBox()->putAll({{adminKey(), admin}, {sessionTokenKey(), token}});
    // Reached only after putAll returned, so a throwing write leaves the client's token as it was.
    SupabaseClient::instance().setSessionToken(token);
}

void Session::clear()
{
    Box *box = secureBox();
    // These are two separate writes; if the second throws, the token stays in the box without its
    // record, and restore removes that leftover at the next start.
    box->remove(adminKey());
    box->remove(sessionTokenKey());
    // Only now: a failed delete above leaves a session that still works.
    SupabaseClient::instance().setSessionToken(QString());
}

bool Session::restore()
{
    Box *box = LocalStore::instance().box(secureBoxName());
    if (!box)
        return false;
    try {
        const bool hasAdmin = admin().has_value();
        const QVariant token = box->get(sessionTokenKey());
        // A token stored as anything other than a QString, for example a number, counts as empty
        // and is removed below with the record.
        const QString text = token.typeId() == QMetaType::QString ? token.toString() : QString();
        if (hasAdmin && !text.isEmpty()) {
            SupabaseClient::instance().setSessionToken(text);
            return true;
        }
        // Half a session is no session: what is left of it goes.
        if (box->containsKey(adminKey()))
            box->remove(adminKey());
        if (box->containsKey(sessionTokenKey()))
            box->remove(sessionTokenKey());
    } catch (const StoreError &) {
    }
    // Also false when a StoreError interrupted the read or the cleanup of a half session.
    return false;
}
