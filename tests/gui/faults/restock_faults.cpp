/*
 * Supplies the blind restock rows of the fault table. It seeds the restock screen with one stored
 * entry. The alert dialog opens either loaded from that entry or blank with a wood category and a
 * name. The controller's four remote calls go to formFeatureOperations. Every prepare path runs
 * showRestockScreen first, so the fields are set on the controller found after the screen is up.
 */
#include "fault_operations.h"

#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/restock_screen.h"

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

RestockBlindController *restock()
{
    return controller<RestockBlindController>();
}

// Its date is display text, not an ISO date, matching the text field the dialog edits.
const QVariantMap restockRow = storedRow({{u"type"_s, u"blind"_s},
                                          {u"category"_s, u"roll"_s},
                                          {u"name"_s, u"롤스크린 암막"_s},
                                          {u"date"_s, u"02.03(화)"_s}});

// The list shows one entry, so a read that empties it shows.
void showRestockScreen()
{
    showScreen<RestockScreen>();
    // Seeded after the screen appears, replacing whatever its first read left.
    restock()->restockBlindList = {restockRow};
}

void openRestockDialog(bool editing)
{
    showRestockScreen();
    if (editing) {
        restock()->fetchRestockBlind(restockRow);
    } else {
        restock()->clearRestockBlind();
        // A new entry needs a category and a name, which are filled here so the form can be saved.
        restock()->selectedCategory->value = u"wood"_s;
        restock()->nameInput->text = u"우드 50mm"_s;
    }
    // Set in both branches and after fetchRestockBlind, so edits differ from the stored entry.
    restock()->dateInput->text = u"품절"_s;
    // Opened last, once the controller is filled.
    RestockBlindAlertDialog::open();
}

} // namespace

QList<FaultOperation> restockFaultOperations()
{
    return formFeatureOperations({
        .name = u"restock"_s,
        .feature = RestockBlindController::featureName.toString(),
        .showList = showRestockScreen,
        .openForm = openRestockDialog,
        .fetch = [] { return restock()->fetchRestockBlindList(); },
        .insert = [] { return restock()->insertRestockBlind(); },
        .update = [] { return restock()->updateRestockBlind(); },
        .remove = [] { return restock()->deleteRestockBlind(); },
    });
}
