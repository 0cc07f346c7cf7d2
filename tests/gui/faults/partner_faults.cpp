#include "fault_operations.h"

#include "controllers/daesin_branch_controller.h"
#include "partner_backend.h"
#include "partner_biz_lookup.h"
#include "partner_guest_controller.h"
#include "partner_routes.h"
#include "partner_screen.h"
#include "partner_supplier_controller.h"

#include "kit/remote_operation.h"

#include <QPointer>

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
    return storedRow({{u"biz"_s, QVariantMap{{u"no"_s, bizNo}, {u"name"_s, name}}}, {u"status"_s, u"active"_s}});
}

void showPartnerScreen()
{
    showScreen<PartnerScreen>();
    suppliers()->partnerList = {partnerRow(u"한빛블라인드"_s)};
    guests()->partnerList = {partnerRow(u"하늘커튼"_s)};
}

// The form of that kind, adding or editing, filled so that every rule passes.
void openPartnerForm(PartnerController *c, bool editing)
{
    c->clearForm();
    if (editing)
        c->partner = partnerRow(u"한빛블라인드"_s);
    fillPartnerForm(c, bizNo, u"한빛블라인드"_s);
    openRoute(qobject_cast<PartnerGuestController *>(c) ? partnerGuestFormRoute : partnerSupplierFormRoute);
}

// A new supplier's form with a number typed for the lookup.
void openLookupForm()
{
    showPartnerScreen();
    suppliers()->clearForm();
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
    const auto snack = [feature](RemoteKind k) { return QStringList{feature, remoteFailureText(k)}; };
    return {
        {.name = kind + u" list"_s,
         .prepare = showPartnerScreen,
         .run = [c] { return c()->fetchList(); },
         .failureSnack = snack(RemoteKind::Fetch)},
        {.name = kind + u" read"_s,
         .prepare = showPartnerScreen,
         .run = [c] { return c()->fetchRecord(u"7"_s); },
         .failureSnack = snack(RemoteKind::Fetch)},
        {.name = kind + u" insert"_s,
         .prepare = [c] { showPartnerScreen(); openPartnerForm(c(), false); },
         .run = [c] { return c()->insertRecord(); },
         .failureSnack = snack(RemoteKind::Insert)},
        {.name = kind + u" update"_s,
         .prepare = [c] { showPartnerScreen(); openPartnerForm(c(), true); },
         .run = [c] { return c()->updateRecord(); },
         .failureSnack = snack(RemoteKind::Update)},
        {.name = kind + u" delete"_s,
         .prepare = [c] { showPartnerScreen(); openPartnerForm(c(), true); },
         .run = [c] { return c()->deleteRecord(); },
         .failureSnack = snack(RemoteKind::Delete)},
    };
}

} // namespace

QList<FaultOperation> partnerFaultOperations()
{
    const QStringList lookupSnack{u"Fail"_s, bizLookupFailureText(QString())};
    return partnerKindOperations<PartnerSupplierController>(u"supplier"_s,
                                                           PartnerSupplierController::featureName.toString())
        + partnerKindOperations<PartnerGuestController>(u"guest"_s,
                                                        PartnerGuestController::featureName.toString())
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
             .target = FaultTarget::LookupService},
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
        };
}
