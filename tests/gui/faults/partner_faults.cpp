#include "fault_operations.h"

#include "controllers/daesin_branch_controller.h"
#include "partner_backend.h"
#include "screens/partner/common/partner_biz_lookup.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/common/partner_routes.h"
#include "screens/partner/partner_screen.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "components/address_search/address_result.h"
#include "components/address_search/address_search_page.h"
#include "web_page_driver.h"

#include "kit/state/bound_task.h"
#include "kit/state/remote_operation.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <QCoroTimer>

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

const QString bizNo = u"1248100998"_s;

PartnerSupplierController *suppliers()
{
    return controller<PartnerSupplierController>();
}

PartnerGuestController *guests()
{
    return controller<PartnerGuestController>();
}

QVariantMap partnerRow(const QString &name)
{
    return storedRow(
        {{u"biz"_s, QVariantMap{{u"no"_s, bizNo}, {u"name"_s, name}}}, {u"status"_s, u"active"_s}});
}

void showPartnerScreen()
{
    showScreen<PartnerScreen>();
    suppliers()->supplierList = {partnerRow(u"한빛블라인드"_s)};
    guests()->guestList = {partnerRow(u"하늘커튼"_s)};
}

// The form of that kind, adding or editing, filled so that every rule passes.
void openPartnerForm(PartnerController *c, bool editing)
{
    c->records().clear();
    if (editing)
        c->records().record() = partnerRow(u"한빛블라인드"_s);
    fillPartnerForm(c, bizNo, u"한빛블라인드"_s);
    openRoute(qobject_cast<PartnerGuestController *>(c) ? partnerGuestFormRoute
                                                        : partnerSupplierFormRoute);
}

// A new supplier's form with a number typed for the lookup.
void openLookupForm()
{
    showPartnerScreen();
    suppliers()->clearSupplier();
    suppliers()->searchBizNoText->text = u"124-81-00998"_s;
    openRoute(partnerSupplierFormRoute);
}

// The "조회" button: true when the lookup filled the business fields.
QCoro::Task<bool> lookUp(QPointer<PartnerController> c)
{
    QCoro::Task<> lookup = searchPartnerBiz(c);
    co_await lookup;
    co_return c && !c->bizNameText->text.value().isEmpty();
}

// The list, one record, and the three writes of one kind of partner.
template<typename C>
QList<FaultOperation> partnerKindOperations(const QString &kind, const QString &feature)
{
    const auto c = [] { return controller<C>(); };
    return formFeatureOperations({
               .name = kind,
               .feature = feature,
               .showList = showPartnerScreen,
               .openForm =
                   [c](bool editing) {
                       showPartnerScreen();
                       openPartnerForm(c(), editing);
                   },
               .fetch = [c] { return c()->records().fetchList(); },
               .insert = [c] { return c()->records().insert(); },
               .update = [c] { return c()->records().update(); },
               .remove = [c] { return c()->records().remove(); },
           })
        + QList<FaultOperation>{{.name = kind + u" read"_s,
                                 .prepare = showPartnerScreen,
                                 .run = [c] { return c()->records().fetchRecord(u"7"_s); },
                                 .failureSnack = {feature, remoteFailureText(RemoteKind::Fetch)}}};
}

// The search page gives up on the postcode script after this long.
constexpr std::chrono::milliseconds postcodeScriptLimit{15000};

// The first search of the process loads the web view's module and starts the web engine, a
// local matter that holds the event loop for a moment: done once before anything is measured.
void warmUpAddressSearch()
{
    static bool warm = false;
    if (warm)
        return;
    warm = true;
    runDetached(searchAddress());
    QElapsedTimer clock;
    clock.start();
    AddressSearchPage *page = nullptr;
    while (!(page && page->isServerRunning()) && clock.elapsed() < 10000) {
        QTest::qWait(50);
        page = qobject_cast<AddressSearchPage *>(Navigator::instance().currentPage());
    }
    QTest::qWait(500);
    if (page)
        page->findChild<QToolButton *>(u"addressSearchBackButton"_s)->click();
}

// "주소 검색" of the supplier form.
void openAddressSearchForm()
{
    showPartnerScreen();
    warmUpAddressSearch();
    openPartnerForm(suppliers(), false);
}

// Opens the search and watches its page until it gives up on the script; then leaves it with
// the back button, as a user would. True when the search did not fail as it should.
QCoro::Task<bool> searchAddressUntilSettled()
{
    runDetached(searchAddress());
    QElapsedTimer clock;
    clock.start();
    QString failure;
    AddressSearchPage *page = nullptr;
    const std::chrono::milliseconds pause(100);
    while (failure.isEmpty() && clock.elapsed() < postcodeScriptLimit.count() + 3000) {
        co_await QCoro::sleepFor(pause);
        page = qobject_cast<AddressSearchPage *>(Navigator::instance().currentPage());
        if (page
            && WebPageDriver::run(page, u"!document.getElementById('error').hidden"_s, 1000)
                   .toBool())
            failure =
                WebPageDriver::run(page, u"document.querySelector('#error .title').textContent"_s)
                    .toString();
    }
    if (page)
        page->findChild<QToolButton *>(u"addressSearchBackButton"_s)->click();
    co_return failure != u"주소 검색을 불러오지 못했습니다."_s;
}

} // namespace

QList<FaultOperation> partnerFaultOperations()
{
    const QStringList lookupSnack{u"Fail"_s, bizLookupFailureText(QString())};
    return partnerKindOperations<PartnerSupplierController>(
               u"supplier"_s, PartnerSupplierController::featureName.toString())
        + partnerKindOperations<PartnerGuestController>(
               u"guest"_s, PartnerGuestController::featureName.toString())
        + QList<FaultOperation>{
            // The number is first looked for among the stored partners, then at the service.
            {.name = u"business lookup, stored numbers"_s,
             .prepare = openLookupForm,
             .run = [] { return lookUp(suppliers()); },
             .failureSnack = lookupSnack},
            {.name = u"business lookup, lookup service"_s,
             .prepare = openLookupForm,
             .run = [] { return lookUp(suppliers()); },
             .failureSnack = lookupSnack,
             .target = FaultTarget::OutsideService},
            // Read in the background for the guest form's courier choice: no overlay, no snackbar.
            {.name = u"courier branches"_s,
             .prepare =
                 [] {
                     showPartnerScreen();
                     openPartnerForm(guests(), false);
                     controller<DaesinBranchController>()->daesinBranchList = {
                         {{u"id"_s, 3}, {u"code"_s, u"A01"_s}, {u"branch"_s, u"안산영업소"_s}}};
                 },
             .run = [] { return controller<DaesinBranchController>()->fetchDaesinBranchList(); }},
            // The page says so itself and offers to try again: no snackbar.
            {.name = u"address search"_s,
             .prepare = openAddressSearchForm,
             .run = searchAddressUntilSettled,
             .target = FaultTarget::OutsideService,
             .ownLimit = postcodeScriptLimit},
        };
}
