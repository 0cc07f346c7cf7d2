#include "pages/intro/controller/intro_session.h"

#include "backend/supabase_client.h"
#include "kit/navigator.h"
#include "kit/overlay.h"
#include "kit/registry.h"
#include "pages/intro/controller/intro_controller.h"
#include "pages/intro/intro_page.h"
#include "store/box.h"
#include "store/local_store.h"
#include "store/store_error.h"
#include "ui/custom_snackbar.h"

#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace IntroSession {

QString settingBoxName() { return u"setting"_s; }
QString secureBoxName() { return u"secure"_s; }
QString savedAdminIdKey() { return u"saved_admin_id"_s; }
QString adminKey() { return u"admin"_s; }
QString sessionTokenKey() { return u"session_token"_s; }
QString expiredText() { return u"로그인이 만료되었습니다. 다시 로그인해주세요."_s; }

namespace {

Box *secureBox()
{
    Box *box = LocalStore::instance().box(secureBoxName());
    if (!box)
        throw std::runtime_error("box secure is not open");
    return box;
}

bool hasStoredSession()
{
    Box *box = LocalStore::instance().box(secureBoxName());
    if (!box)
        return false;
    try {
        return box->containsKey(adminKey()) || box->containsKey(sessionTokenKey());
    } catch (const StoreError &) {
        return false;
    }
}

void handleRejectedSession()
{
    // Every call in flight with the old token may be refused; the first refusal signs out.
    if (!hasStoredSession() && SupabaseClient::instance().sessionToken().isEmpty())
        return;
    try {
        clear();
    } catch (...) {
        // The token is gone from the client already; the record goes at the next window close.
    }
    openLoginPage();
    Overlay::dismiss();
    CustomSnackbar::showFailSnackbar(u"Fail"_s, expiredText());
}

} // namespace

QVariantMap adminRecordFrom(const QJsonObject &answer)
{
    QVariantMap record;
    for (const QString &column : {u"id"_s, u"created_at"_s, u"deleted_at"_s, u"admin_id"_s,
                                  u"personal"_s, u"company"_s})
        record.insert(column, answer.value(column).toVariant());
    return record;
}

void store(const QVariantMap &admin, const QString &token)
{
    Box *box = secureBox();
    // One write: the record never lands without its token.
    box->putAll({{adminKey(), admin}, {sessionTokenKey(), token}});
    SupabaseClient::instance().setSessionToken(token);
}

void clear()
{
    SupabaseClient::instance().setSessionToken(QString());
    Box *box = secureBox();
    box->remove(adminKey());
    box->remove(sessionTokenKey());
}

void restore()
{
    Box *box = LocalStore::instance().box(secureBoxName());
    if (!box)
        return;
    try {
        const QString token = box->get(sessionTokenKey()).toString();
        if (!token.isEmpty() && box->containsKey(adminKey()))
            SupabaseClient::instance().setSessionToken(token);
    } catch (const StoreError &) {
    }
}

void openLoginPage()
{
    Registry::instance().remove<IntroController>();
    Navigator::instance().replaceAll([] { return new IntroPage; });
}

void installExpiryGuard()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Queued: the refused operation first finishes with its own failure snackbar and overlay
    // dismissal; this one then replaces them.
    QObject::connect(&SupabaseClient::instance(), &SupabaseClient::sessionRejected,
                     &SupabaseClient::instance(), handleRejectedSession, Qt::QueuedConnection);
}

} // namespace IntroSession
