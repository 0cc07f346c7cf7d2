#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

enum class RemoteKind { Fetch, Insert, Update, Delete };

// What a query reports back. NotFound is for single reads that matched no row.
enum class QueryOutcome { Done, NotFound };

// Thrown by a query whose failure has its own text ("이미지 업로드를 실패했습니다."): the helper
// shows it instead of the kind's generic failure text.
struct OperationFailure
{
    QString message;
};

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
