#pragma once

#include "kit/state/remote_context.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// One controller operation that talks to the backend. The helper does the rest: input check,
// overlay, admin record, closing the form, snackbars and the true/false result.
struct RemoteOperation
{
    // The feature's name: snackbar title and start of the overlay text ("거래처").
    QString feature;
    RemoteKind kind = RemoteKind::Fetch;
    // Inserts and updates: the controller's checkInputData. Nothing = the input is incomplete.
    std::function<std::optional<QVariantMap>()> validate;
    // The query; it may throw (BackendError and the like): that is the failure path.
    std::function<QCoro::Task<QueryOutcome>(RemoteContext)> query;
};

// Runs the operation in the program's pattern. Never throws; true when the query succeeded.
QCoro::Task<bool> runRemoteOperation(RemoteOperation operation);

// A list read: the query's rows go to the owner's state, then what follows (clearing the form)
// runs. Both steps are skipped when the owner was discarded while the request ran, so they may
// capture the owner freely.
struct ListFetch
{
    QString feature;
    QPointer<QObject> owner;
    std::function<QCoro::Task<QList<QVariantMap>>()> rows;
    std::function<void(QList<QVariantMap>)> store;
    std::function<void()> then = {};
};

// A Fetch operation of the pattern around one list read.
QCoro::Task<bool> runListFetch(ListFetch fetch);

// The texts of the pattern, for views and tests.
QString remoteStatusText(const QString &feature, RemoteKind kind);
QString remoteSuccessText(RemoteKind kind);
QString remoteFailureText(RemoteKind kind);
QString remoteNotFoundText(const QString &feature);
QString remoteConflictText();
QString remoteIncompleteText();
