#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <utility>

enum class RemoteKind { Fetch, Insert, Update, Delete };

// What a query reports back. NotFound: a single read matched no row, or an update or deletion
// touched none (the row was removed meanwhile or is hidden from this administrator). Conflict:
// the row is still there but was changed since the form loaded it; nothing was written.
enum class QueryOutcome { Done, NotFound, Conflict };

// Thrown by a query that fails with a message of its own ("이미지 업로드를 실패했습니다."): the
// failure snackbar shows it instead of the kind's generic text.
struct OperationFailure : std::exception
{
    explicit OperationFailure(QString text) : message(std::move(text)) {}
    const char *what() const noexcept override { return "operation failed"; }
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
    // The row with the audit fields of this kind: created_by for inserts, updated_by for updates
    // (the database stamps updated_at itself); other kinds add nothing. Defined beside the
    // operation that fills the context (remote_operation.cpp).
    QVariantMap withAudit(QVariantMap row) const;
};
