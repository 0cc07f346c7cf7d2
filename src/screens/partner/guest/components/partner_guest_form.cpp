/*
 * Builds the guest form on the PartnerForm base with three tabs. The "사업자" and "회사" tabs are
 * filled at once. The "배송지" body is created empty and filled by buildDeliveryTabOnce the first
 * time that tab becomes current. commitTyping applies the branch picker's typed text.
 */
#include "screens/partner/guest/components/partner_guest_form.h"

#include "screens/partner/guest/components/daesin_branch_picker.h"
#include "screens/partner/form/partner_form_tabs.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/guest/components/partner_guest_form_delivery_tab.h"

#include "kit/state/registry.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

// Without an explicit controller, the form takes the registry's PartnerGuestController.
PartnerGuestForm::PartnerGuestForm(QWidget *parent)
    : PartnerGuestForm(Registry::instance().find<PartnerGuestController>(), parent)
{}

PartnerGuestForm::PartnerGuestForm(PartnerGuestController *c, QWidget *parent)
    : PartnerForm(c, u"guest"_s, u"거래처(비회원) 등록"_s, u"거래처(비회원) 편집"_s, parent),
      m_controller(c)
{
    setObjectName(u"guestForm"_s);
    PartnerGuestFormBizTab::build(addTab(u"사업자"_s, u"BizTab"_s), c);
    PartnerGuestFormCompanyTab::build(addTab(u"회사"_s, u"CompanyTab"_s), c);
    m_delivery = addTab(u"배송지"_s, u"DeliveryTab"_s);
    connect(tabWidget(), &QTabWidget::currentChanged, this,
            &PartnerGuestForm::buildDeliveryTabOnce);

    setUpActions();
}

void PartnerGuestForm::buildDeliveryTabOnce(int shownTab)
{
    // Builds at most once, only for the delivery tab's index, and only while the controller
    // exists.
    if (m_deliveryBuilt || shownTab != DeliveryTab || !m_controller)
        return;
    // The flag is set before building, so any change of tab that happens during the build cannot
    // start a second one.
    m_deliveryBuilt = true;
    PartnerGuestFormDeliveryTab::build(m_delivery, m_controller);
}

// findChild finds nothing until the delivery tab is built, and then this does nothing.
void PartnerGuestForm::commitTyping()
{
    // The branch typed but not yet applied (the picker exists once the tab was shown).
    if (auto *picker = findChild<DaesinBranchPicker *>())
        picker->commit();
}
