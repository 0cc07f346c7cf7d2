/*
 * Runs the deposits and withdrawals screen. m_records is set up with the table, the order, a range
 * built from the period, and form callbacks, and it owns reading, loading and saving entries.
 * Property notifiers tie the kind and partner fields to followForm, and tie each new list to
 * fetchOrderNumbers. onInit clears the form, subscribes, then reads the list along with admin
 * names and partner options. Choosing a partner sets m_link and reads that customer's orders. The
 * balances and the ledger are read on their own. Every coroutine keeps a QPointer to the
 * controller and checks it after awaiting, because the controller may be gone by then.
 */
#include "screens/transaction/controller/transaction_controller.h"

#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/state/remote_operation.h"
#include "kit/state/row_values.h"
#include "screens/transaction/view_rows.h"
#include "session/session.h"
#include "utils/clock.h"
#include "utils/parse_timestamp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rows with no id or a blank biz name are skipped. The stable sort keeps read order among equal
// names.
QList<PartnerOption> partnerRows(const QList<QVariantMap> &rows, const QString &type)
{
    QList<PartnerOption> options;
    options.reserve(rows.size());
    for (const QVariantMap &row : rows) {
        const QString id = rowText(row, u"id"_s);
        const QString name = rowText(rowObject(row, u"biz"_s), u"name"_s).trimmed();
        if (!id.isEmpty() && !name.isEmpty())
            options.append({type, id, name});
    }
    std::stable_sort(options.begin(), options.end(), [](const PartnerOption &a, const PartnerOption &b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return options;
}

// The table name is taken by value so the coroutine owns its copy while suspended.
QCoro::Task<QList<QVariantMap>> partnerList(QString table)
{
    TableQuery query = SupabaseClient::instance().from(table);
    query.select(u"id, biz"_s);
    QList<QVariantMap> rows = co_await query.list();
    co_return rows;
}

} // namespace

QString OrderOption::label() const
{
    return orderNo + u" ("_s + day.toString(Qt::ISODate) + u")  합계 "_s + wonText(total) + u" · 미수 "_s
           + wonText(unpaid());
}

TransactionController::TransactionController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName(),
                          .table = Transaction::table(),
                          // Latest day first; entries of one day newest first.
                          .order = {{Transaction::occurredOnKey(), false}, {Transaction::idKey(), false}},
                          .ranges =
                              [this] {
                                  // days() resolves the period against today; an invalid first day
                                  // yields no range at all.
                                  const auto [first, last] = period.value().days(Clock::now().date());
                                  if (!first.isValid())
                                      return QList<RowRange>();
                                  // The end bound is the day after last, so every entry dated on
                                  // the last day still falls below it.
                                  return QList<RowRange>{{Transaction::occurredOnKey(), first, last.addDays(1)}};
                              },
                          .list = &transactionList,
                          .record = &transaction,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm = [this](const QVariantMap &row) { m_fields.fill(Transaction::fromRow(row)); },
                          .clearForm =
                              [this] {
                                  m_fields.clear();
                                  // A new entry starts on today's date, written in the date
                                  // field's own format.
                                  occurredOnInput->load(Clock::now().date().toString(DateFieldState::format));
                              },
                      })
{
    // The notifiers live in members, so they stop firing when the controller is destroyed.
    m_kindWatch = kindInput->value.addNotifier([this] { followForm(); });
    m_partnerWatch = partnerInput->text.addNotifier([this] { followForm(); });
    // Each new list starts a read, but fetchOrderNumbers asks only for ids it does not know yet.
    m_listWatch = transactionList.addNotifier([this] { runFor(this, fetchOrderNumbers()); });
}

TransactionController::~TransactionController() = default;

void TransactionController::onInit()
{
    clearTransaction();
    // Subscribe, then read: no change can fall between the read and the subscription.
    m_records.watchList();
    runFor(this, fetchTransactionList());
}

void TransactionController::choosePartner(const PartnerOption &option)
{
    // m_link remembers the pick; linkedPartner keeps honoring it only while the field text and
    // kind still fit.
    m_link = {option.type, option.id, option.name};
    partnerInput->text = option.name;
    partnerInput->clearError();
    followForm();
    // fetchOrderOptions returns at once unless the link is a guest with an id.
    runFor(this, fetchOrderOptions());
}

std::optional<PartnerOption> TransactionController::linkedPartner() const
{
    // The link holds while the field shows its name and the kind deals with its partner type.
    if (m_link.type.isEmpty() || m_link.name.trimmed() != partnerInput->trimmed()
        || m_link.type != partnerTypeFor(kindInput->value.value()))
        return std::nullopt;
    // For example, picking guest "Alpha" and then editing the text to "Alph" drops the link. So
    // does switching to a kind whose partner type is not the link's type.
    return PartnerOption{m_link.type, m_link.id, m_link.name};
}

QList<PartnerOption> TransactionController::partnerOptions() const
{
    // Withdrawals offer suppliers; any other kind offers guests.
    return kindInput->value.value() == transactionWithdrawal() ? supplierOptions.value() : guestOptions.value();
}

QString TransactionController::adminName(const QString &id) const
{
    const QString name = adminNames.value().value(id);
    if (!name.isEmpty() || id.isEmpty())
        return name;
    // Without the names (a backend that does not offer them) one's own entries still say who.
    const std::optional<QVariantMap> admin = Session::instance().admin();
    if (!admin || rowText(*admin, u"id"_s) != id)
        return {};
    const QString own = rowText(rowObject(*admin, u"personal"_s), u"name"_s).trimmed();
    // If the own admin record has a blank personal name, the login id admin_id is shown instead.
    return own.isEmpty() ? rowText(*admin, u"admin_id"_s) : own;
}

QString TransactionController::orderNumber(const QString &id) const
{
    return orderNumbers.value().value(id);
}

QCoro::Task<void> TransactionController::fetchOrderNumbers()
{
    // Only one read runs at a time.
    if (m_readingNumbers)
        co_return;
    const QHash<QString, QString> known = orderNumbers.value();
    qint64 low = -1;
    qint64 high = -1;
    QSet<QString> wanted;
    for (const QVariantMap &row : transactionList.value()) {
        const QString id = rowText(row, Transaction::orderIdKey());
        if (id.isEmpty() || known.contains(id))
            continue;
        wanted.insert(id);
        const qint64 value = id.toLongLong();
        // For ids 17, 42 and 30, low becomes 17 and high 42, and the query below reads ids from 17
        // up to but not including 43.
        low = low < 0 ? value : std::min(low, value);
        high = std::max(high, value);
    }
    // low stays -1 when every listed order id is already known or empty.
    if (low < 0)
        co_return;
    m_readingNumbers = true;
    QPointer<TransactionController> self(this);
    QList<QVariantMap> rows;
    bool read = true;
    try {
        // One read over the span of the ids (the list holds one period, so it is narrow).
        TableQuery query = SupabaseClient::instance().from(u"orders"_s);
        query.select(u"id, order_no"_s);
        query.gte(u"id"_s, low);
        query.lt(u"id"_s, high + 1);
        rows = co_await query.list();
    } catch (...) {
        read = false;
    }
    if (!self)
        co_return;
    // The flag is cleared before the failure check, so a later list change can try again.
    self->m_readingNumbers = false;
    if (!read)
        co_return;
    QHash<QString, QString> numbers = self->orderNumbers.value();
    for (const QVariantMap &row : std::as_const(rows))
        numbers.insert(rowText(row, u"id"_s), rowText(row, u"order_no"_s));
    // An order deleted since shows as none, and is not asked for again.
    for (const QString &id : std::as_const(wanted))
        numbers.insert(id, numbers.value(id));
    self->orderNumbers = std::move(numbers);
}

void TransactionController::followForm()
{
    const std::optional<PartnerOption> linked = linkedPartner();
    // A deposit pays an order only when linked to a partner with an id; fetchOrderOptions also
    // requires a guest.
    const bool paysOrder = kindInput->value.value() == transactionDeposit() && linked && !linked->id.isEmpty();
    // While the entry can pay an order, the choice and the offered orders are left for
    // fetchOrderOptions to fill.
    if (!paysOrder && !orderInput->value.value().isEmpty())
        orderInput->value = QString();
    if (!paysOrder && !orderOptions.value().isEmpty())
        orderOptions = QList<OrderOption>();
}

void TransactionController::clearTransaction()
{
    m_records.clear();
    // The offered orders belonged to the previous partner, so they are dropped too.
    orderOptions = QList<OrderOption>();
}

void TransactionController::fetchTransaction(const QVariantMap &record)
{
    // The load must come first: fetchOrderOptions reads the link and the name field that loading
    // the record sets.
    m_records.load(record);
    orderOptions = QList<OrderOption>();
    runFor(this, fetchOrderOptions());
}

std::optional<QVariantMap> TransactionController::checkInputData()
{
    // The check runs in m_fields order and stops at the first bad field; toRow then converts the
    // form text for the database.
    const std::optional<Transaction> checked = m_fields.check();
    if (!checked)
        return std::nullopt;
    return checked->toRow();
}

QCoro::Task<bool> TransactionController::fetchTransactionList()
{
    // Names and partners are read beside the list, quietly: the list is the operation.
    runFor(this, fetchAdminNames());
    // Started without awaiting, so a failure here does not affect the returned result.
    runFor(this, fetchPartnerOptions());
    const bool read = co_await m_records.fetchList();
    co_return read;
}

QCoro::Task<bool> TransactionController::setPeriod(TransactionPeriod next)
{
    // All is read as this month, so the list always has a bounded range.
    if (next.kind == TransactionPeriod::All)
        next.kind = TransactionPeriod::ThisMonth;
    period = next;
    // The read uses the new period through the ranges callback.
    const bool read = co_await m_records.fetchList();
    co_return read;
}

QCoro::Task<void> TransactionController::fetchAdminNames()
{
    QPointer<TransactionController> self(this);
    QJsonValue answer;
    try {
        const QString fn = u"admin_names"_s;
        const QJsonObject args;
        answer = co_await SupabaseClient::instance().rpc(fn, args);
    } catch (...) {
        // A failed call keeps the previous names.
        co_return;
    }
    if (!self)
        co_return;
    QHash<QString, QString> names;
    // An answer that is not an array gives an empty hash, which replaces the names.
    for (const QJsonValue &entry : answer.toArray()) {
        const QJsonObject admin = entry.toObject();
        names.insert(admin.value(u"id"_s).toString(), admin.value(u"name"_s).toString());
    }
    self->adminNames = std::move(names);
}

QCoro::Task<void> TransactionController::fetchPartnerOptions()
{
    QPointer<TransactionController> self(this);
    QList<QVariantMap> guests;
    QList<QVariantMap> suppliers;
    try {
        const QString guestTable = u"guests"_s;
        const QString supplierTable = u"suppliers"_s;
        guests = co_await partnerList(guestTable);
        // Read one after the other; if either read fails, both previous lists stay.
        suppliers = co_await partnerList(supplierTable);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    self->guestOptions = partnerRows(guests, partnerTypeGuest());
    self->supplierOptions = partnerRows(suppliers, partnerTypeSupplier());
}

QCoro::Task<void> TransactionController::fetchOrderOptions()
{
    const std::optional<PartnerOption> linked = linkedPartner();
    if (!linked || linked->type != partnerTypeGuest() || linked->id.isEmpty())
        co_return;
    // Copied so the answer can be checked against the customer linked after the await.
    const QString guestId = linked->id;
    QPointer<TransactionController> self(this);
    QList<QVariantMap> orders;
    QList<QVariantMap> payments;
    try {
        TableQuery query = SupabaseClient::instance().from(u"orders"_s);
        query.select(u"id, order_no, ordered_at, status, total_amount"_s);
        query.eq(u"guest_id"_s, guestId);
        // Passing false gives newest first, as orderOptions promises.
        query.order(u"ordered_at"_s, false);
        orders = co_await query.list();
        qint64 low = -1;
        qint64 high = -1;
        for (const QVariantMap &order : std::as_const(orders)) {
            const qint64 id = rowText(order, u"id"_s).toLongLong();
            low = low < 0 ? id : std::min(low, id);
            high = std::max(high, id);
        }
        // low stays -1 when the customer has no orders, and then no payments are read.
        if (low >= 0) {
            // The payments of the customer's orders: one read over the span of their ids.
            TableQuery paid = SupabaseClient::instance().from(u"order_payments"_s);
            paid.select(u"order_id, paid_amount"_s);
            paid.gte(u"order_id"_s, low);
            paid.lt(u"order_id"_s, high + 1);
            const QString key = u"order_id"_s;
            payments = co_await readViewRows(paid, key);
        }
    } catch (...) {
        co_return;
    }
    // The customer changed while this read ran: its answer is no longer wanted.
    if (!self || !self->linkedPartner() || self->linkedPartner()->id != guestId)
        co_return;
    QHash<QString, qint64> paidById;
    for (const QVariantMap &row : std::as_const(payments))
        paidById.insert(rowText(row, u"order_id"_s), rowText(row, u"paid_amount"_s).toLongLong());
    // Order days are taken in Seoul time; an order at 23:30 UTC falls on the next day there.
    static const QTimeZone korea(QByteArrayLiteral("Asia/Seoul"));
    QList<OrderOption> options;
    for (const QVariantMap &order : std::as_const(orders)) {
        if (rowText(order, u"status"_s) == u"cancelled"_s)
            continue;
        const QString id = rowText(order, u"id"_s);
        const std::optional<QDateTime> at = parseTimestamp(order.value(u"ordered_at"_s));
        // A time that cannot be parsed gives an invalid date.
        options.append({id, rowText(order, u"order_no"_s), at ? at->toTimeZone(korea).date() : QDate(),
                        rowText(order, u"total_amount"_s).toLongLong(), paidById.value(id)});
    }
    self->orderOptions = std::move(options);
}

QCoro::Task<bool> TransactionController::fetchBalanceList()
{
    return runListFetch({
        .feature = featureName(),
        // Not the controller: the changes of its watched list belong to the entries, not here.
        .owner = &m_balanceOwner,
        .rows = []() -> QCoro::Task<QList<QVariantMap>> {
            TableQuery query = SupabaseClient::instance().from(u"guest_balances"_s);
            query.select(u"*"_s);
            const QString key = u"balance_key"_s;
            QList<QVariantMap> rows = co_await readViewRows(query, key);
            // Who owes most first; the tab sorts as it likes.
            std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
                // Highest receivable first. A receivable that is not a number counts as 0, and the
                // stable sort keeps read order among ties.
                return rowText(a, u"receivable"_s).toLongLong() > rowText(b, u"receivable"_s).toLongLong();
            });
            co_return rows;
        },
        .store = [this](QList<QVariantMap> rows) { balanceList = std::move(rows); },
    });
}

QCoro::Task<bool> TransactionController::fetchLedger(QVariantMap balance)
{
    // Copied into the query lambda so it does not depend on the balance map after this returns.
    const QString guestId = rowText(balance, u"guest_id"_s);
    const QString name = rowText(balance, u"name"_s);
    return runRemoteOperation({
        .feature = featureName(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer<TransactionController>(this), guestId,
                  name](RemoteContext) -> QCoro::Task<QueryOutcome> {
            TableQuery orders = SupabaseClient::instance().from(u"orders"_s);
            orders.select(u"id, order_no, ordered_at, status, total_amount, summary"_s);
            TableQuery deposits = SupabaseClient::instance().from(Transaction::table());
            deposits.select(u"*"_s);
            deposits.eq(Transaction::kindKey(), transactionDeposit());
            deposits.eq(Transaction::partnerTypeKey(), partnerTypeGuest());
            // With no guest id, orders and deposits are matched on a null id plus the stored name.
            if (guestId.isEmpty()) {
                // A deleted customer: their entries kept the name they were taken with.
                orders.isNull(u"guest_id"_s);
                orders.eq(u"customer->>name"_s, name);
                deposits.isNull(Transaction::partnerIdKey());
                deposits.eq(Transaction::partnerNameKey(), name);
            } else {
                orders.eq(u"guest_id"_s, guestId);
                deposits.eq(Transaction::partnerIdKey(), guestId);
            }
            LedgerRows rows;
            rows.orders = co_await orders.list();
            rows.deposits = co_await deposits.list();
            // If the controller is gone the rows are dropped, but the operation still reports
            // Done.
            if (self)
                self->ledgerRows = std::move(rows);
            co_return QueryOutcome::Done;
        },
    });
}
