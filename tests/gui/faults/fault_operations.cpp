/*
 * Assembles the whole fault table and the helpers the feature files share. allFaultOperations
 * joins every feature's rows. formFeatureOperations expands one form feature into four rows named
 * "<name> list", "insert", "update" and "delete". Each row pairs a remote call with a prepare step
 * and the snackbar {feature title, failure text of that kind}. FaultSetup pushes routes without
 * waiting and stamps records with the backend's own columns.
 */
#include "fault_operations.h"

#include "kit/state/bound_task.h"
#include "kit/state/remote_operation.h"

using namespace Qt::StringLiterals;

QList<FaultOperation> allFaultOperations()
{
    // A new feature's function must be added to this sum, or its rows never reach the test.
    return signInFaultOperations() + partnerFaultOperations() + restockFaultOperations() + productFaultOperations()
        + boardFaultOperations() + companyFaultOperations() + realtimeFaultOperations();
}

QList<FaultOperation> formFeatureOperations(const FormFeatureFaults &f)
{
    // Builds the expected snackbar, e.g. RemoteKind::Delete for "holiday" gives {holiday feature
    // title, the delete failure text}.
    const auto snack = [&f](RemoteKind kind) {
        return QStringList{f.feature, remoteFailureText(kind)};
    };
    // Copied out of f so the prepare lambdas hold their own std::function by value rather than a
    // reference into f.
    const auto open = f.openForm;
    // Insert prepares a blank form with open(false); update and delete both open an existing
    // record with open(true).
    return {
        {.name = f.name + u" list"_s,
         .prepare = f.showList,
         .run = f.fetch,
         .failureSnack = snack(RemoteKind::Fetch)},
        {.name = f.name + u" insert"_s,
         .prepare = [open] { open(false); },
         .run = f.insert,
         .failureSnack = snack(RemoteKind::Insert)},
        {.name = f.name + u" update"_s,
         .prepare = [open] { open(true); },
         .run = f.update,
         .failureSnack = snack(RemoteKind::Update)},
        {.name = f.name + u" delete"_s,
         .prepare = [open] { open(true); },
         .run = f.remove,
         .failureSnack = snack(RemoteKind::Delete)},
    };
}

namespace FaultSetup {

void openRoute(QStringView route)
{
    // Started without awaiting, so the caller returns while the push may still be running; the
    // test waits for idle afterwards.
    runDetached(Navigator::instance().pushNamed(route.toString()));
}

QVariantMap storedRow(QVariantMap columns)
{
    // insert overwrites any id or timestamps already in columns; the holiday row {date, content}
    // comes back with five keys.
    columns.insert(u"id"_s, 7);
    columns.insert(u"created_at"_s, u"2026-12-01T09:00:00+00:00"_s);
    columns.insert(u"updated_at"_s, u"2026-12-01T09:00:00+00:00"_s);
    return columns;
}

} // namespace FaultSetup
