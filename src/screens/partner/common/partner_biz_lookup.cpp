/*
 * Runs the business-number lookup for a partner form. It validates the typed number and checks
 * whether the number is already stored, then refuses or asks as the table requires. Finally it
 * queries the registration service and copies the findings into the controller, keeping an overlay
 * up while the work runs.
 */
#include "screens/partner/common/partner_biz_lookup.h"

#include "screens/partner/common/partner_biz_confirm_dialog.h"
#include "screens/partner/common/partner_controller.h"

#include "kit/widgets/overlay.h"
#include "ui/custom_snackbar.h"
#include "utils/digits.h"
#include "utils/search_biz/search_biz.h"

using namespace Qt::StringLiterals;

namespace {

const QString lookupText = u"사업자 조회중..."_s;

void fail(const QString &code)
{
    CustomSnackbar::showFailSnackbar(u"Fail"_s, bizLookupFailureText(code));
}

} // namespace

QString bizLookupFailureText(const QString &code)
{
    // Unknown codes fall to the server-error text, including the empty code used when the
    // stored-number check could not answer.
    if (code == u"invalid"_s)
        return u"사업자번호를 올바르게 입력해주세요."_s;
    if (code == u"existed"_s)
        return u"이미 등록된 사업자번호입니다."_s;
    if (code == u"banned"_s)
        return u"사업자가 휴업 또는 폐업중입니다."_s;
    return u"서버 오류가 발생했습니다."_s;
}

QCoro::Task<> searchPartnerBiz(QPointer<PartnerController> controller)
{
    // Any overlay already up is taken down first, so only this one shows.
    Overlay::dismiss();
    Overlay::show(lookupText);
    // The controller goes with its screen; a lookup left behind just ends.
    const auto finish = [] { Overlay::dismiss(); };
    if (!controller) {
        finish();
        co_return;
    }

    // The formatter puts the first hyphen after the third digit: fewer digits are refused.
    const QString shown = controller->searchBizNoText->text.value();
    if (!shown.contains(u'-')) {
        fail(u"invalid"_s);
        finish();
        co_return;
    }
    const QString number = digitsOnly(shown);

    const std::optional<bool> existed = co_await controller->isExistedBizNo(number);
    // The controller is checked again after every await, because the screen may have closed in the
    // meantime.
    if (!controller) {
        finish();
        co_return;
    }
    // The record being edited may keep its own number.
    if (controller->isNew() || number != controller->storedBizNo()) {
        if (!existed) {
            fail(QString());
            finish();
            co_return;
        }
        if (*existed && controller->table().uniqueBizNo) {
            fail(u"existed"_s);
            finish();
            co_return;
        }
        if (*existed) {
            // The overlay goes down while the question is open and comes back only after "예". On
            // "아니오" or a closed screen it is already gone, so returning without finish is enough.
            Overlay::dismiss();
            const bool goOn = co_await PartnerBizConfirmDialog::ask();
            if (!goOn || !controller)
                co_return;
            Overlay::show(lookupText);
        }
    }

    const SearchBizResult result = co_await searchBiz(number);
    if (!controller) {
        finish();
        co_return;
    }
    if (!result.success) {
        fail(result.error);
        finish();
        co_return;
    }
    controller->applyLookup(result.data);
    CustomSnackbar::showSuccessSnackbar(u"Success"_s, u"사업자를 성공적으로 조회했습니다."_s);
    finish();
}
