/*
 * Registers a factory for each of the twelve page and screen controllers in the shared Registry,
 * in a fixed order. Controllers are looked up by type later, for example by the "/intro" route
 * builder, which removes IntroController before building a new login page.
 */
#include "app/initial_binding.h"

#include "controllers/daesin_branch_controller.h"
#include "kit/state/registry.h"
#include "pages/intro/controller/intro_controller.h"
#include "pages/main/main_controller.h"
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/opening/controller/company_opening_controller.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/product/controller/product_controller.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/transaction/controller/transaction_controller.h"

// Keep the order: IntroController, MainController, BoardFaqController, BoardNoticeController,
// CompanyHolidayController, CompanyOpeningController, PartnerGuestController,
// PartnerSupplierController, RestockBlindController, DaesinBranchController, ProductController,
// TransactionController. Each feature adds
// its line here when it lands.
void InitialBinding::dependencies()
{
    // All registrations go into the one process-wide Registry. MyApp::run calls this after
    // MyAppState is set up and before the routes are installed and the first page opens.
    Registry &registry = Registry::instance();
    registry.lazyPut<IntroController>();
    registry.lazyPut<MainController>();
    registry.lazyPut<BoardFaqController>();
    registry.lazyPut<BoardNoticeController>();
    registry.lazyPut<CompanyHolidayController>();
    registry.lazyPut<CompanyOpeningController>();
    registry.lazyPut<PartnerGuestController>();
    registry.lazyPut<PartnerSupplierController>();
    registry.lazyPut<RestockBlindController>();
    registry.lazyPut<DaesinBranchController>();
    registry.lazyPut<ProductController>();
    registry.lazyPut<TransactionController>();
}
