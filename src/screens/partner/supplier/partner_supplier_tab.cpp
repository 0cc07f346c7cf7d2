#include "partner_supplier_tab.h"

#include "partner_supplier_controller.h"

#include "kit/registry.h"

using namespace Qt::StringLiterals;

PartnerSupplierTab::PartnerSupplierTab(QWidget *parent)
    : PartnerListTab(supplierListShape(), Registry::instance().find<PartnerSupplierController>(),
                     parent)
{
    setObjectName(u"partnerSupplierTab"_s);
}
