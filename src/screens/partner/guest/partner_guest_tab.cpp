#include "partner_guest_tab.h"

#include "partner_guest_controller.h"

#include "kit/registry.h"

using namespace Qt::StringLiterals;

PartnerGuestTab::PartnerGuestTab(QWidget *parent)
    : PartnerListTab(guestListShape(), Registry::instance().find<PartnerGuestController>(), parent)
{
    setObjectName(u"partnerGuestTab"_s);
}
