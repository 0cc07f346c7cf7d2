#include "partner_screen.h"

#include "partner_forms.h"
#include "partner_guest_controller.h"
#include "partner_guest_tab.h"
#include "partner_supplier_controller.h"
#include "partner_supplier_tab.h"

#include "kit/placeholder_view.h"
#include "kit/registry.h"


using namespace Qt::StringLiterals;

PartnerScreen::PartnerScreen(QWidget *parent)
    : TabbedScreen(u"거래처"_s, u"partner"_s, parent),
      // The first lookups build the controllers, which start reading their lists.
      m_guests(Registry::instance().find<PartnerGuestController>()),
      m_suppliers(Registry::instance().find<PartnerSupplierController>())
{
    addTab(ScreenTab(u"회원"_s, new PlaceholderView(u"준비중입니다"_s, u"partnerMember"_s, 20)));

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
