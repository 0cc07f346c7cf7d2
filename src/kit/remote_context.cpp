/*
 * Adds the acting administrator's id as created_by on inserts or as updated_by on updates; fetches
 * and deletes get the row back unchanged.
 */
#include "kit/remote_context.h"

using namespace Qt::StringLiterals;

QVariantMap RemoteContext::withAudit(QVariantMap row) const
{
    if (kind == RemoteKind::Insert) {
        row.insert(u"created_by"_s, adminId());
    } else if (kind == RemoteKind::Update) {
        row.insert(u"updated_by"_s, adminId());
    }
    return row;
}
