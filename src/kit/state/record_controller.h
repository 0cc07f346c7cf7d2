#pragma once

#include "backend/backend_error.h"
#include "backend/table_query.h"
#include "kit/state/live_list.h"
#include "kit/state/remote_operation.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

// What a feature tells the record controller: its table and list, and how its form reads and
// writes a row. The list and record properties are the feature controller's own (its public
// names stay the feature's).
struct RecordConfig
{
    // Snackbar title and start of the overlay texts ("휴무일").
    QString feature;
    QString table;
    // The columns the list reads (all by default); a form's record read reads every column.
    QString listColumns = QStringLiteral("*");
    // The list's order: column, ascending (nulls last, then id).
    QList<std::pair<QString, bool>> order;
    // The feature's rows of a shared table (column = value, e.g. type = "blind"): the list reads
    // and keeps only those, an update or delete touches only those, an insert writes the values.
    QList<std::pair<QString, QVariant>> scope = {};
    // Ranges the list keeps to that change while it shows (a period): asked at every list read
    // and every live change, so a row moved out of them leaves the list. Writes ignore them.
    // The feature reads the list again when it changes them.
    std::function<QList<RowRange>()> ranges = {};
    // An order the backend cannot give (instead of `order`): the live list keeps it, and a read
    // sorts by sortRows (stable; by lessThan when not given).
    RowLess lessThan = {};
    std::function<void(QList<QVariantMap> &rows)> sortRows = {};
    QProperty<QList<QVariantMap>> *list = nullptr;
    // The record being edited; without an id the form adds a new one.
    QProperty<QVariantMap> *record = nullptr;
    // The row a save writes (no audit fields), or nothing after marking the first bad field.
    std::function<std::optional<QVariantMap>()> checkInput;
    // Loads the form from a stored row, or empties it.
    std::function<void(const QVariantMap &row)> fillForm;
    std::function<void()> clearForm;
    // A list read empties the form afterwards unless the feature keeps a half-typed form across
    // reads (the FAQ dialog).
    bool keepFormOnRead = false;
    // What the feature adds around its record read, insert, update and delete (a console note
    // on a failed read); the operation's kind tells which. Nothing: as they are.
    std::function<RemoteOperation(RemoteOperation)> adapt = {};
    // A write the backend refused (a unique index, a delete of a row others use): the text to show
    // instead of the server error, or nothing to keep that. May mark a field of the form.
    std::function<std::optional<QString>(const BackendError &error)> refusal = {};
};

// "A list of records of one table plus the one being edited", once for every feature: the live,
// consistent list read, loading a record into the form, insert, the conditional update and
// delete of the loaded record, and clearing. A save puts the row the backend gave back into the
// list the way a live change does, so the list is right before any read. Lives inside its
// owner (the feature controller), which must outlive it.
class RecordController
{
public:
    RecordController(QObject *owner, RecordConfig config);

    // Subscribes to the table's changes; call before the first read (subscribe, then read).
    void watchList();
    // The list read, for a fetch and for reading again after a lost connection.
    ListFetch listFetch();
    QCoro::Task<bool> fetchList();

    // Puts a stored row into the form (shown as stored, so a malformed row can be fixed).
    void load(const QVariantMap &row);
    // Reads the stored row with this id (within the scope) whole and loads it into the form;
    // a row that is gone is the not-found path.
    QCoro::Task<bool> fetchRecord(QString id);
    void clear();
    // The id of the record being edited; nothing while adding.
    std::optional<QVariant> recordId() const;

    QCoro::Task<bool> insert();
    QCoro::Task<bool> update();
    QCoro::Task<bool> remove();

    LiveListShape shape() const;
    // The feature's list and the record being edited, for code shared by several features.
    QProperty<QList<QVariantMap>> &list() const { return *m_config.list; }
    QProperty<QVariantMap> &record() const { return *m_config.record; }

private:
    // The loaded record's row within the scope, built when a write starts (the write may outlive
    // this); nothing while adding.
    std::optional<TableQuery> loadedRowQuery() const;
    // The row a save gave back, into the list as its live change would put it.
    void putSaved(const QVariantMap &row, bool inserted);
    RemoteOperation adapted(RemoteOperation operation) const;

    QObject *m_owner = nullptr;
    RecordConfig m_config;
};
