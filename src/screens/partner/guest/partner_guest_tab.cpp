/*
 * Creates the "비회원" list tab from guestListShape and the registry's PartnerGuestController.
 */
#include "screens/partner/guest/partner_guest_tab.h"

#include "screens/partner/guest/controller/partner_guest_controller.h"

#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

PartnerGuestTab::PartnerGuestTab(QWidget *parent)
    : PartnerListTab(guestListShape(), Registry::instance().find<PartnerGuestController>(), parent)
{
    setObjectName(u"partnerGuestTab"_s);
}
