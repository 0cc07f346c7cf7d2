/*
 * Builds the supplier page on the shared partner form. The public constructor looks up the
 * registered supplier controller and delegates to the private one. The private one names the form
 * "supplier", adds the two tabs, then sets up the actions once every field exists.
 */
#include "screens/partner/supplier/components/partner_supplier_form.h"

#include "screens/partner/form/partner_form_tabs.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

PartnerSupplierForm::PartnerSupplierForm(QWidget *parent)
    : PartnerSupplierForm(Registry::instance().find<PartnerSupplierController>(), parent)
{}

PartnerSupplierForm::PartnerSupplierForm(PartnerSupplierController *c, QWidget *parent)
    : PartnerForm(c, u"supplier"_s, u"거래처(공장) 등록"_s, u"거래처(공장) 편집"_s, parent)
{
    setObjectName(u"supplierForm"_s);
    // Tabs are added in the order of the Tab enum, BizTab (0) then CompanyTab (1).
    PartnerSupplierFormBizTab::build(addTab(u"사업자"_s, u"BizTab"_s), c);
    PartnerSupplierFormCompanyTab::build(addTab(u"회사"_s, u"CompanyTab"_s), c);
    setUpActions();
}
