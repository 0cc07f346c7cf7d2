/*
 * Builds the "거래처" screen: a "회원" placeholder and two list tabs, one for guests and one for
 * suppliers. Each list tab gets refresh, export and add actions wired to its controller.
 */
#include "screens/partner/partner_screen.h"

#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/guest/partner_guest_tab.h"
#include "screens/partner/common/partner_routes.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/partner_supplier_tab.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/searchable_table_tab.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/placeholder_view.h"
#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

PartnerScreen::PartnerScreen(QWidget *parent)
    : TabbedScreen(u"거래처"_s, u"partner"_s, parent),
      // The first lookups build the controllers, which start reading their lists.
      m_guests(Registry::instance().find<PartnerGuestController>()),
      m_suppliers(Registry::instance().find<PartnerSupplierController>())
{
    // The "회원" tab shows only a placeholder.
    addTab(ScreenTab(u"회원"_s, new PlaceholderView(u"준비중입니다"_s, u"partnerMember"_s, 20)));

    // Each list tab: "새로고침" fetches its list; the add button empties the form and opens it.
    const auto addPartnerTab = [this](const QString &label, SearchableTableTab *tab, PartnerController *c,
                                      const QString &prefix, QStringView formRoute) {
        // Refresh returns the controller's list fetch, and export returns the tab's sheet export.
        addTab(ScreenTab(label, tab, c)
                   .withRefresh(prefix + u"RefreshButton"_s, [c] { return c->records().fetchList(); })
                   .withExport(prefix + u"ExportButton"_s, [tab] { return tab->exportSheet(); })
                   .withAdd(label, prefix + u"AddButton"_s, [c, route = formRoute.toString()] {
                       // The form is emptied before it is opened, so it opens as a new record.
                       c->records().clear();
                       runDetached(Navigator::instance().pushNamed(route));
                   }));
    };
    // Each tab's prefix names its buttons, for example partnerGuestRefreshButton.
    addPartnerTab(u"비회원"_s, new PartnerGuestTab, m_guests, u"partnerGuest"_s, partnerGuestFormRoute);
    addPartnerTab(u"공장"_s, new PartnerSupplierTab, m_suppliers, u"partnerSupplier"_s, partnerSupplierFormRoute);
}
