#include "app/routes.h"

#include "components/address_search/address_result.h"
#include "components/address_search/address_search_page.h"
#include "screens/board/notice/board_notice_form.h"
#include "kit/state/registry.h"
#include "pages/intro/controller/intro_controller.h"
#include "pages/intro/intro_page.h"
#include "pages/main/main_page.h"
#include "pages/my/my_page.h"
#include "screens/partner/guest/components/partner_guest_form.h"
#include "screens/partner/common/partner_routes.h"
#include "screens/partner/supplier/components/partner_supplier_form.h"

using namespace Qt::StringLiterals;

// The only place that knows every page: pages open each other by these names.
QHash<QString, PageBuilder> appRoutes()
{
    return {
        {u"/intro"_s, [] {
             // A login page always starts afresh, with only the remembered ID.
             Registry::instance().remove<IntroController>();
             return static_cast<QWidget *>(new IntroPage);
         }},
        {u"/main"_s, [] { return static_cast<QWidget *>(new MainPage); }},
        {u"/my"_s, [] { return static_cast<QWidget *>(new MyPage); }},
        // Opened by the partner forms; its web view's module loads with the first search.
        {addressSearchRoute.toString(), [] { return static_cast<QWidget *>(new AddressSearchPage); }},
        // The notice form, in the mode the notice controller's record gives.
        {boardNoticeFormRoute.toString(), [] { return static_cast<QWidget *>(new BoardNoticeForm); }},
        // The partner screen's rows and add buttons.
        {partnerSupplierFormRoute.toString(), [] { return static_cast<QWidget *>(new PartnerSupplierForm); }},
        {partnerGuestFormRoute.toString(), [] { return static_cast<QWidget *>(new PartnerGuestForm); }},
    };
}
