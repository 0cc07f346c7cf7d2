#pragma once

#include "screens/partner/components/partner_list_tab.h"

// The "비회원" tab: the guests of PartnerGuestController, as the supplier tab plus the contact
// person. A tap loads the guest and opens its form.
class PartnerGuestTab : public PartnerListTab
{
    Q_OBJECT

public:
    explicit PartnerGuestTab(QWidget *parent = nullptr);
};
