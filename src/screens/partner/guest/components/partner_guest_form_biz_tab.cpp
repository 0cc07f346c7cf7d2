/*
 * Fills the "사업자" tab with the shared business fields, using PartnerKind::Guest.
 */
#include "partner_guest_form_biz_tab.h"

#include "partner_form_fields.h"
#include "partner_guest_controller.h"

using namespace Qt::StringLiterals;

void PartnerGuestFormBizTab::build(FormBody *body, PartnerGuestController *controller)
{
    PartnerFormFields::setUpTab(body);
    PartnerFormFields::addBizTab(body, u"guest"_s, controller, PartnerKind::Guest);
}
