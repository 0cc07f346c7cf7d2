#include "app/initial_binding.h"

#include "kit/registry.h"
#include "pages/main/main_controller.h"

// Keep the order: IntroController, MainController, BoardFaqController, BoardNoticeController,
// CompanyHolidayController, CompanyOpeningController, PartnerGuestController,
// PartnerSupplierController, RestockBlindController, DaesinBranchController. Each feature adds
// its line here when it lands.
void InitialBinding::dependencies()
{
    Registry &registry = Registry::instance();
    registry.lazyPut<MainController>();
}
