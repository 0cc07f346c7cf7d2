/*
 * Fills each tab of the supplier and guest forms on its FormBody. The two business tabs differ
 * only in the name prefix passed to addBizTab. The guest company tab adds the contact person's
 * name and number before the company fields both forms share.
 */
#include "screens/partner/form/partner_form_tabs.h"

#include "screens/partner/form/partner_form_fields.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "kit/widgets/form_body.h"

using namespace Qt::StringLiterals;

void PartnerSupplierFormBizTab::build(FormBody *body, PartnerSupplierController *controller)
{
    PartnerFormFields::addBizTab(body, u"supplier"_s, controller);
}

void PartnerSupplierFormCompanyTab::build(FormBody *body, PartnerSupplierController *controller)
{
    // Company tabs call setUpTab themselves, while addBizTab already calls it for the business
    // tab.
    PartnerFormFields::setUpTab(body);
    PartnerFormFields::addCompanyFields(body, controller);
}

void PartnerGuestFormBizTab::build(FormBody *body, PartnerGuestController *controller)
{
    PartnerFormFields::addBizTab(body, u"guest"_s, controller);
}

void PartnerGuestFormCompanyTab::build(FormBody *body, PartnerGuestController *c)
{
    PartnerFormFields::setUpTab(body);
    // The guest-only contact person fields come before the shared company fields, and the number
    // gets the same contact formatting.
    body->addLineEdit(u"ManagerName"_s, u" 회사 담당자명"_s, c->managerNameText,
                      u"담당자 이름을 입력해주세요"_s);
    PartnerFormFields::makeContactField(
        body->addLineEdit(u"ManagerContact"_s, u" 회사 담당자 연락처"_s, c->managerContactText,
                          u"- 없이 숫자만 입력해주세요"_s));
    PartnerFormFields::addCompanyFields(body, c);
}
