/*
 * Fills the supplier form's company tab: it lays out the tab, then adds the shared company fields
 * bound to the controller.
 */
#include "partner_supplier_form_company_tab.h"

#include "partner_form_fields.h"
#include "partner_supplier_controller.h"

void PartnerSupplierFormCompanyTab::build(FormBody *body, PartnerSupplierController *controller)
{
    PartnerFormFields::setUpTab(body);
    PartnerFormFields::addCompanyFields(body, controller);
}
