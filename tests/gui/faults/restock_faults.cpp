#include "fault_operations.h"

#include "restock_blind_alert_dialog.h"
#include "restock_blind_controller.h"
#include "restock_screen.h"

#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

RestockBlindController *restock()
{
    return controller<RestockBlindController>();
}

const QVariantMap restockRow = storedRow({{u"type"_s, u"blind"_s},
                                          {u"category"_s, u"roll"_s},
                                          {u"name"_s, u"롤스크린 암막"_s},
                                          {u"date"_s, u"02.03(화)"_s}});

QStringList restockSnack(RemoteKind kind)
{
    return {RestockBlindController::featureName.toString(), remoteFailureText(kind)};
}

// The list shows one entry, so a read that empties it shows.
void showRestockScreen()
{
    showScreen<RestockScreen>();
    restock()->restockBlindList = {restockRow};
}

void openRestockDialog(bool editing)
{
    showRestockScreen();
    if (editing) {
        restock()->fetchRestockBlind(restockRow);
    } else {
        restock()->clearRestockBlind();
        restock()->selectedCategory->value = u"wood"_s;
        restock()->nameInput->text = u"우드 50mm"_s;
    }
    restock()->dateInput->text = u"품절"_s;
    RestockBlindAlertDialog::open();
}

} // namespace

QList<FaultOperation> restockFaultOperations()
{
    return {
        {.name = u"restock list"_s,
         .prepare = showRestockScreen,
         .run = [] { return restock()->fetchRestockBlindList(); },
         .failureSnack = restockSnack(RemoteKind::Fetch)},
        {.name = u"restock insert"_s,
         .prepare = [] { openRestockDialog(false); },
         .run = [] { return restock()->insertRestockBlind(); },
         .failureSnack = restockSnack(RemoteKind::Insert)},
        {.name = u"restock update"_s,
         .prepare = [] { openRestockDialog(true); },
         .run = [] { return restock()->updateRestockBlind(); },
         .failureSnack = restockSnack(RemoteKind::Update)},
        {.name = u"restock delete"_s,
         .prepare = [] { openRestockDialog(true); },
         .run = [] { return restock()->deleteRestockBlind(); },
         .failureSnack = restockSnack(RemoteKind::Delete)},
    };
}
