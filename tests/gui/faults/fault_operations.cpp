#include "fault_operations.h"

#include "kit/bound_task.h"

using namespace Qt::StringLiterals;

QList<FaultOperation> allFaultOperations()
{
    return signInFaultOperations() + partnerFaultOperations() + restockFaultOperations()
        + boardFaultOperations() + companyFaultOperations();
}

namespace FaultSetup {

void openRoute(QStringView route)
{
    runDetached(Navigator::instance().pushNamed(route.toString()));
}

QVariantMap storedRow(QVariantMap columns)
{
    columns.insert(u"id"_s, 7);
    columns.insert(u"created_at"_s, u"2026-12-01T09:00:00+00:00"_s);
    columns.insert(u"updated_at"_s, u"2026-12-01T09:00:00+00:00"_s);
    return columns;
}

} // namespace FaultSetup
