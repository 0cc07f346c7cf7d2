#include "partner_screen.h"

#include "partner_forms.h"
#include "partner_guest_controller.h"
#include "partner_guest_tab.h"
#include "partner_supplier_controller.h"
#include "partner_supplier_tab.h"

#include "kit/registry.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QWidget *memberPlaceholder()
{
    auto *label = new QLabel(u"준비중입니다"_s);
    label->setObjectName(u"partnerMemberLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    return label;
}

} // namespace

PartnerScreen::PartnerScreen(QWidget *parent)
    : TabbedScreen(u"거래처"_s, u"partner"_s, parent),
      // The first lookups build the controllers, which start reading their lists.
      m_guests(Registry::instance().find<PartnerGuestController>()),
      m_suppliers(Registry::instance().find<PartnerSupplierController>())
{
    addTab(ScreenTab(u"회원"_s, memberPlaceholder()));

    PartnerGuestController *guests = m_guests;
    addTab(ScreenTab(u"비회원"_s, new PartnerGuestTab, guests)
               .withRefresh(u"partnerGuestRefreshButton"_s, [guests] { return guests->fetchGuestList(); })
               .withAdd(u"비회원"_s, u"partnerGuestAddButton"_s, [guests] {
                   guests->clearGuest();
                   PartnerForms::openGuestForm();
               }));

    PartnerSupplierController *suppliers = m_suppliers;
    addTab(ScreenTab(u"공장"_s, new PartnerSupplierTab, suppliers)
               .withRefresh(u"partnerSupplierRefreshButton"_s, [suppliers] { return suppliers->fetchSupplierList(); })
               .withAdd(u"공장"_s, u"partnerSupplierAddButton"_s, [suppliers] {
                   suppliers->clearSupplier();
                   PartnerForms::openSupplierForm();
               }));
}
