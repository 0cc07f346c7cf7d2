/*
 * Supplies the sign-in and logout rows. Sign-in fills the admin fields and expects the
 * server-error snackbar. Logout must succeed without touching the backend.
 */
#include "fault_operations.h"

#include "pages/intro/controller/intro_controller.h"
#include "pages/my/my_page.h"

#include "kit/state/text_field_state.h"

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

IntroController *intro()
{
    return controller<IntroController>();
}

QCoro::Task<bool> logOut()
{
    // logout gives its result at once; wrapping it lets it fill run, which expects a Task<bool>.
    co_return MyPage::logout();
}

} // namespace

QList<FaultOperation> signInFaultOperations()
{
    return {
        {.name = u"sign-in"_s,
         .prepare =
             [] {
                 // Leaves the intro page alone on the stack before its fields are filled.
                 Navigator::instance().replaceAllNamed(u"/intro"_s);
                 intro()->adminIdField()->text = u"solmaru"_s;
                 intro()->adminPwdField()->text = u"solmaru1234"_s;
             },
         .run = [] { return intro()->loginAction(); },
         .failureSnack = {u"Fail"_s, u"서버 오류로 로그인을 실패했습니다."_s}},
        // Signing out only forgets the session on this computer.
        {.name = u"logout"_s,
         .prepare = [] { Navigator::instance().replaceAllNamed(u"/my"_s); },
         .run = logOut,
         .needsBackend = false},
    };
}
