/*
 * Builds the "회사" tab: the manager's name and contact line edits bound to the controller's text
 * states, followed by the shared company fields.
 */
#include "partner_guest_form_company_tab.h"

#include "partner_form_fields.h"
#include "partner_guest_controller.h"

#include "kit/focus_handle.h"
#include "kit/text_field_state.h"
#include "kit/form_body.h"

using namespace Qt::StringLiterals;

void PartnerGuestFormCompanyTab::build(FormBody *body, PartnerGuestController *c)
{
    PartnerFormFields::setUpTab(body);
    body->addLineEdit(u"ManagerName"_s, u" 회사 담당자명"_s, c->managerNameText, u"담당자 이름을 입력해주세요"_s);
    // The contact edit goes through makeContactField.
    PartnerFormFields::makeContactField(body->addLineEdit(u"ManagerContact"_s, u" 회사 담당자 연락처"_s,
                                                          c->managerContactText, u"- 없이 숫자만 입력해주세요"_s));
    PartnerFormFields::addCompanyFields(body, c);
}
