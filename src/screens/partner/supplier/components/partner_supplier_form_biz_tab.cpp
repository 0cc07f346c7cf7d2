/*
 * Fills the supplier form's business tab: it lays out the tab, then adds the shared business
 * fields under the "supplier" prefix for the supplier flow.
 */
#include "partner_supplier_form_biz_tab.h"

#include "partner_form_fields.h"
#include "partner_supplier_controller.h"

using namespace Qt::StringLiterals;

void PartnerSupplierFormBizTab::build(FormBody *body, PartnerSupplierController *controller)
{
    PartnerFormFields::setUpTab(body);
    PartnerFormFields::addBizTab(body, u"supplier"_s, controller, PartnerKind::Supplier);
}
