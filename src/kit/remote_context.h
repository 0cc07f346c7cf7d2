#pragma once

#include <QVariant>
#include <QVariantMap>

enum class RemoteKind { Fetch, Insert, Update, Delete };

// What a query reports back. NotFound is for single reads that matched no row.
enum class QueryOutcome { Done, NotFound };

// What the helper hands to an operation's query.
struct RemoteContext
{
    RemoteKind kind = RemoteKind::Fetch;
    // The cleaned input from the validation step (inserts and updates).
    QVariantMap input;
    // The signed-in administrator's record (inserts and updates).
    QVariantMap admin;

    QVariant adminId() const { return admin.value(QStringLiteral("id")); }
    // The row with the audit fields of this kind: created_by for inserts, updated_by and
    // updated_at ("now()", the backend's clock) for updates; other kinds add nothing.
    QVariantMap withAudit(QVariantMap row) const;
};
