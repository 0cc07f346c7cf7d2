/*
 * Builds the "공장" list tab from the shared list tab, using the supplier list shape and the
 * registered supplier controller.
 */
#include "screens/partner/supplier/partner_supplier_tab.h"

#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

PartnerSupplierTab::PartnerSupplierTab(QWidget *parent)
    : PartnerListTab(supplierListShape(), Registry::instance().find<PartnerSupplierController>(),
                     parent)
{
    setObjectName(u"partnerSupplierTab"_s);
}
