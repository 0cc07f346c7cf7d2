#pragma once

#include "screens/partner/components/partner_list_tab.h"

// The "공장" tab: the suppliers of PartnerSupplierController with their number, name and
// representative, telephone and mobile, registration time and status chip. A tap loads the
// supplier and opens its form.
class PartnerSupplierTab : public PartnerListTab
{
    Q_OBJECT

public:
    explicit PartnerSupplierTab(QWidget *parent = nullptr);
};
