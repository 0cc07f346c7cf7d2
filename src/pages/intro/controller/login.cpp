/*
 * Runs sign-in for the login page. loginAction shows the overlay, validates both fields and awaits
 * login, then opens the main page or shows a failure snackbar. login calls the admin_login RPC
 * with the trimmed fields and maps the answer's status to a failure message. It then writes or
 * removes the remembered ID and stores the admin record and token through Session, returning
 * failures as a map instead of throwing.
 */
#include "pages/intro/controller/intro_controller.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/text_field_state.h"
#include "session/session.h"
#include "store/box.h"
#include "store/local_store.h"
#include "store/store_error.h"
#include "ui/custom_snackbar.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Each reason maps to one user message in messageFor.
enum class LoginFailure { Fail, Banned, Throttled, NotStored, Other };

QString messageFor(LoginFailure reason)
{
    switch (reason) {
    case LoginFailure::Fail:
        return u"아이디 또는 비밀번호가 올바르지 않습니다."_s;
    case LoginFailure::Banned:
        return u"로그인 불가능한 아이디입니다"_s;
    case LoginFailure::Throttled:
        return u"로그인 시도가 너무 많습니다. 잠시 후 다시 시도해주세요."_s;
    // A full disk, mostly: "server error" would send the user looking in the wrong place.
    case LoginFailure::NotStored:
        return u"로그인 정보를 저장하지 못했습니다. 디스크 공간을 확인해주세요."_s;
    case LoginFailure::Other:
        break;
    }
    // Other, and any value outside the enum, fall through to the generic server error.
    return u"서버 오류로 로그인을 실패했습니다."_s;
}

QVariantMap failure(LoginFailure reason)
{
    return {{u"success"_s, false}, {u"errorMessage"_s, messageFor(reason)}};
}

} // namespace

bool IntroController::isLoginValid()
{
    // Only the first empty field gets an error and the other field's error is cleared, so at most
    // one message shows. A field holding only spaces counts as empty.
    if (m_adminIdField->trimmed().isEmpty()) {
        m_adminIdField->setError(u"아이디를 입력해주세요"_s);
        m_adminPwdField->clearError();
        return false;
    }
    if (m_adminPwdField->trimmed().isEmpty()) {
        m_adminIdField->clearError();
        m_adminPwdField->setError(u"비밀번호를 입력해주세요."_s);
        return false;
    }
    m_adminIdField->clearError();
    m_adminPwdField->clearError();
    return true;
}

QCoro::Task<QVariantMap> IntroController::login()
{
    const QString adminId = m_adminIdField->trimmed();
    const QString adminPwd = m_adminPwdField->trimmed();
    // Read before the first await, so flipping the toggle while the request is in flight does not
    // change what gets written.
    const bool remember = isAdminIdSaved.value();

    QJsonObject answer;
    try {
        // The database checks the password; it never travels as a query filter.
        QJsonObject args;
        args.insert(u"p_admin_id"_s, adminId);
        args.insert(u"p_admin_pwd"_s, adminPwd);
        const QString function = u"admin_login"_s;
        const QJsonValue value = co_await SupabaseClient::instance().rpc(function, args);
        answer = value.toObject();
    } catch (...) {
        // Any exception from the call or its conversion becomes the generic server message.
        co_return failure(LoginFailure::Other);
    }

    const QString status = answer.value(u"status"_s).toString();
    if (status == u"fail")
        co_return failure(LoginFailure::Fail);
    if (status == u"banned")
        co_return failure(LoginFailure::Banned);
    // Too many failed attempts on this ID: the database refuses it for a while.
    if (status == u"throttled")
        co_return failure(LoginFailure::Throttled);
    const QVariantMap admin = Session::adminRecordFrom(answer);
    const QString token = answer.value(u"token"_s).toString();
    // An unknown status, a missing token or an empty id counts as a server error; for example,
    // {"status":"ok"} with no token.
    if (status != u"ok" || token.isEmpty() || admin.value(u"id"_s).toString().isEmpty())
        co_return failure(LoginFailure::Other);
    // A barred administrator is refused whatever the answer's status says.
    if (!answer.value(u"deleted_at"_s).isNull() && !answer.value(u"deleted_at"_s).isUndefined())
        co_return failure(LoginFailure::Banned);

    // The remembered ID is a convenience: its write failing does not fail the login, but the user
    // is told, or the next start would surprise them.
    QString warning;
    // While the setting box is closed, the remembered ID is neither written nor removed, and no
    // warning is given.
    if (Box *setting = LocalStore::instance().box(Session::settingBoxName())) {
        try {
            if (remember)
                setting->put(Session::savedAdminIdKey(), adminId);
            else
                setting->remove(Session::savedAdminIdKey());
        } catch (...) {
            warning = u"아이디 기억하기를 저장하지 못했습니다. 디스크 공간을 확인해주세요."_s;
        }
    }

    try {
        Session::instance().store(admin, token);
    } catch (const StoreError &) {
        // Caught before the catch-all so that storage problems get their own message.
        co_return failure(LoginFailure::NotStored);
    } catch (...) {
        co_return failure(LoginFailure::Other);
    }
    QVariantMap success;
    success.insert(u"success"_s, true);
    if (!warning.isEmpty())
        success.insert(u"warningMessage"_s, warning);
    co_return success;
}

QCoro::Task<bool> IntroController::loginAction()
{
    // Drops any overlay still showing before the new one appears.
    Overlay::dismiss();
    Overlay::show(u"로그인 중..."_s);

    bool opened = false;
    try {
        // A failed validation shows no snackbar, because the field error texts carry the message.
        if (isLoginValid()) {
            const QVariantMap result = co_await login();
            if (result.value(u"success"_s).toBool()) {
                // Replacing the stack may discard this controller; touch nothing of it after.
                Navigator::instance().replaceAllNamed(u"/main"_s);
                opened = true;
                const QString warning = result.value(u"warningMessage"_s).toString();
                if (!warning.isEmpty())
                    CustomSnackbar::showFailSnackbar(u"Fail"_s, warning);
            } else {
                // The fallback text covers a result that has no errorMessage.
                CustomSnackbar::showFailSnackbar(
                    u"Fail"_s,
                    result.value(u"errorMessage"_s, u"서버 오류로 로그인을 실패했습니다."_s).toString());
            }
        }
    } catch (...) {
        CustomSnackbar::showFailSnackbar(u"Fail"_s, u"알 수 없는 오류로 로그인을 실패했습니다."_s);
    }

    // Reached on success, failure and exception alike.
    Overlay::dismiss();
    co_return opened;
}
