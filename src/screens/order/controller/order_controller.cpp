/*
 * Holds the order form and the list of orders for the chosen period. Listing, loading and saving
 * go through m_records, which calls back into the lambdas given in the constructor for date
 * ranges, validation and filling or clearing the form. A payment state for each listed order is
 * worked out separately. A list change or a realtime change on transactions restarts a 50 ms
 * single-shot timer, and its timeout reads the deposits and sums them per order into payments.
 * Holidays are read at init to choose a default due date. changeOrderStatus updates the selected
 * rows one at a time and reports one combined result.
 */
#include "screens/order/controller/order_controller.h"

#include "screens/order/rules/order_due_date.h"
#include "screens/order/rules/order_payment.h"
#include "screens/partner/common/partner_controller.h"
#include "screens/partner/common/partner_records.h"

#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/state/field_state.h"
#include "kit/state/loaded_write.h"
#include "kit/state/remote_presenter.h"
#include "kit/state/record_id.h"
#include "kit/state/row_values.h"
#include "session/session.h"

#include "backend/realtime_client.h"

#include <QPointer>
#include <QTimeZone>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The keys of each entry in payments: the state code and the paid sum.
QString paymentKey() { return u"state"_s; }
QString paidKey() { return u"paid"_s; }

// Turns a stored code back into a state; any other code, including an empty one, counts as Unpaid.
orderPayment::State stateOf(const QString &code)
{
    if (code == u"paid"_s)
        return orderPayment::State::Paid;
    if (code == u"partial"_s)
        return orderPayment::State::Partial;
    return orderPayment::State::Unpaid;
}

QList<QVariantMap> lineRowsOf(const QList<OrderLine> &lines)
{
    QList<QVariantMap> rows;
    rows.reserve(lines.size());
    for (const OrderLine &line : lines)
        rows.append(line.toRow());
    return rows;
}

} // namespace

// Returns the first and last day, both included. LastWeek with today being the 10th gives the 4th
// to the 10th, which is seven days.
std::pair<QDate, QDate> OrderPeriod::days(const QDate &today) const
{
    switch (kind) {
    case Today:
        return {today, today};
    case LastWeek:
        return {today.addDays(-6), today};
    case ThisMonth:
        // From the 1st to the month's last day, taken from daysInMonth.
        return {QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())};
    case Custom:
        break;
    }
    // Two days picked in either order cover the days between them.
    return from <= to ? std::pair{from, to} : std::pair{to, from};
}

// The end is midnight after the last day in orderTimeZone, so the range ends before it. A Today
// period runs from today's midnight up to, but not including, the next midnight.
RowRange OrderPeriod::range(const QDate &today) const
{
    const auto [first, last] = days(today);
    return {Order::orderedAtKey(), QDateTime(first, QTime(0, 0), orderTimeZone()),
            QDateTime(last.addDays(1), QTime(0, 0), orderTimeZone())};
}

OrderController::OrderController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName(),
                          .table = Order::table(),
                          .order = {{Order::orderedAtKey(), false}},
                          .ranges = [this] { return QList<RowRange>{period.value().range(orderToday())}; },
                          .list = &orderList,
                          .record = &order,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm =
                              [this](const QVariantMap &row) {
                                  const Order stored = Order::fromRow(row);
                                  guestId = stored.guestId;
                                  customer = stored.customer.toRow();
                                  guestStatus = QString();
                                  customerError = QString();
                                  loadDelivery(stored.delivery);
                                  lineRows = lineRowsOf(stored.lines);
                                  linesError = QString();
                                  // A stored due date that doesn't parse is loaded as its raw
                                  // text, so the field shows what was stored.
                                  dueDateInput->load(stored.dueDate.isValid() ? stored.dueDate.toString(Qt::ISODate)
                                                                              : rowText(row, Order::dueDateKey()));
                                  // A status outside orderStatuses is loaded as "received".
                                  statusInput->load(orderStatuses().contains(stored.status) ? stored.status
                                                                                           : orderStatusReceived());
                                  memoInput->load(stored.memo);
                                  // Snapshots for hasUnsavedChanges, taken after the assignments
                                  // above so they hold exactly what the form opened with.
                                  m_loadedGuestId = guestId.value();
                                  m_loadedCustomer = customer.value();
                                  m_loadedLines = lineRows.value();
                              },
                          .clearForm =
                              [this] {
                                  guestId = QVariant();
                                  customer = OrderCustomer().toRow();
                                  guestStatus = QString();
                                  customerError = QString();
                                  // A new order starts with freight delivery.
                                  loadDelivery(OrderDelivery{.type = orderDeliveryFreight()});
                                  lineRows = QList<QVariantMap>();
                                  linesError = QString();
                                  // The default due date uses whichever holidays have been read by
                                  // now; fetchHolidays sets it again once they arrive.
                                  setDefaultDueDate();
                                  statusInput->load(orderStatusReceived());
                                  memoInput->clear();
                                  m_loadedGuestId = QVariant();
                                  // The snapshot equals the empty customer row, so an untouched
                                  // new form doesn't count as changed.
                                  m_loadedCustomer = customer.value();
                                  m_loadedLines = {};
                              },
                      })
{
    // Single-shot and restarted by each start(), so triggers that come less than 50 ms apart lead
    // to one payment read.
    m_paymentTimer.setSingleShot(true);
    m_paymentTimer.setInterval(50);
    connect(&m_paymentTimer, &QTimer::timeout, this, [this] { runFor(this, fetchPayments()); });
    m_listWatch = orderList.addNotifier([this] { schedulePayments(); });
}

OrderController::~OrderController() = default;

void OrderController::onInit()
{
    // Subscribe, then read.
    m_records.watchList();
    // A deposit recorded anywhere changes a payment state.
    RealtimeClient::instance().watch(u"transactions"_s, this, [this](const RealtimeChange &) { schedulePayments(); },
                                     [this] { schedulePayments(); });
    // Two separate tasks; nothing here orders the holiday read and the list read against each
    // other.
    runFor(this, fetchHolidays());
    runFor(this, fetchOrderList());
}

// The shipped status gets its own phrase; every other status is its label followed by "으로".
QString OrderController::moveText(const QString &status)
{
    return status == orderStatusShipped() ? u"출고로"_s : orderStatuses().label(status) + u"으로"_s;
}

QCoro::Task<bool> OrderController::setPeriod(OrderPeriod next)
{
    // Set before fetchList, so the ranges lambda reads the new period.
    period = next;
    const bool read = co_await m_records.fetchList();
    co_return read;
}

QCoro::Task<bool> OrderController::fetchOrderList()
{
    const bool read = co_await m_records.fetchList();
    co_return read;
}

void OrderController::schedulePayments()
{
    m_paymentTimer.start();
}

QCoro::Task<void> OrderController::fetchPayments()
{
    // Guards the uses of this after each co_await; the controller may be gone by then.
    QPointer<OrderController> self(this);
    // The listed ids lie in one stretch of the id order: read that stretch, keep the listed.
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    QSet<QString> listed;
    for (const QVariantMap &row : orderList.value()) {
        bool ok = false;
        const qint64 id = row.value(u"id"_s).toLongLong(&ok);
        // Rows whose id isn't a number are left out of both the bounds and the listed set.
        if (!ok)
            continue;
        low = std::min(low, id);
        high = std::max(high, id);
        listed.insert(QString::number(id));
    }
    // An empty list clears the known states and sends no query.
    if (listed.isEmpty()) {
        payments = QHash<QString, QVariantMap>();
        co_return;
    }
    // The deposits linked to them, summed here by the rule the view order_payments uses (the
    // view has no id for the list read to page on).
    QList<QVariantMap> rows;
    try {
        TableQuery query = SupabaseClient::instance().from(u"transactions"_s);
        query.select(u"id, order_id, amount"_s);
        query.eq(u"kind"_s, u"deposit"_s);
        query.gte(u"order_id"_s, low);
        query.lt(u"order_id"_s, high + 1);
        rows = co_await query.list();
    } catch (...) {
        // If the read fails, the previous payment states stay as they were.
        co_return;
    }
    if (!self)
        co_return;
    QHash<QString, qint64> paid;
    for (const QVariantMap &row : std::as_const(rows))
        paid[rowText(row, u"order_id"_s)] += row.value(u"amount"_s).toLongLong();
    QHash<QString, QVariantMap> states;
    // The list is read again after the await. Rows added since then aren't in listed and are
    // skipped, and rows removed since then get no entry.
    for (const QVariantMap &row : self->orderList.value()) {
        const QString id = rowText(row, u"id"_s);
        if (!listed.contains(id))
            continue;
        const qint64 total = row.value(u"total_amount"_s).toLongLong();
        const qint64 sum = paid.value(id);
        // The state follows from the order's total_amount and the summed deposits; the sum is kept
        // so the label can show it.
        states.insert(id, {{paymentKey(), orderPayment::code(orderPayment::state(total, sum))}, {paidKey(), sum}});
    }
    self->payments = std::move(states);
}

// Empty until the payment states for this row's id have been read.
QString OrderController::paymentLabel(const QVariantMap &row) const
{
    const QHash<QString, QVariantMap> known = payments.value();
    const auto it = known.constFind(rowText(row, u"id"_s));
    if (it == known.cend())
        return {};
    return orderPayment::label(stateOf(it->value(paymentKey()).toString()), it->value(paidKey()).toLongLong());
}

QCoro::Task<void> OrderController::fetchHolidays()
{
    QPointer<OrderController> self(this);
    QList<QVariantMap> rows;
    try {
        TableQuery query = SupabaseClient::instance().from(u"holidays"_s);
        query.select(u"date"_s);
        rows = co_await query.list();
    } catch (...) {
        // If the read fails, m_holidays keeps its previous days.
        co_return;
    }
    if (!self)
        co_return;
    QSet<QDate> days;
    for (const QVariantMap &row : std::as_const(rows)) {
        // Dates that don't parse as ISO are dropped.
        const QDate day = QDate::fromString(rowText(row, u"date"_s), Qt::ISODate);
        if (day.isValid())
            days.insert(day);
    }
    m_holidays = std::move(days);
    // A new order whose date nobody picked yet follows the holidays just read.
    if (!isEditing() && !dueDateInput->isModified())
        setDefaultDueDate();
}

void OrderController::setDefaultDueDate()
{
    // Today is taken in orderTimeZone from the current UTC time, so the default date doesn't
    // depend on the machine's zone.
    dueDateInput->load(orderDueDate::defaultDueDate(QDateTime::currentDateTimeUtc().toTimeZone(orderTimeZone()), m_holidays).toString(Qt::ISODate));
}

void OrderController::loadDelivery(const OrderDelivery &delivery)
{
    // An unknown delivery type is loaded as freight.
    deliveryType->load(orderDeliveryTypes().contains(delivery.type) ? delivery.type : orderDeliveryFreight());
    const QVariantMap chosen{{u"id"_s, delivery.branchId}, {u"code"_s, delivery.branchCode},
                             {u"branch"_s, delivery.branch}};
    branch = chosen;
    // Snapshot of the branch for hasUnsavedChanges.
    m_loadedBranch = chosen;
    branchError = QString();
    postCodeInput->load(delivery.postCode);
    roadAddressInput->load(delivery.roadAddress);
    detailAddressInput->load(delivery.detailAddress);
    receiverNameInput->load(delivery.receiverName);
    // The contact is shown in display form; formOrder turns it back with storedNumber.
    receiverContactInput->load(PartnerRules::shownNumber(delivery.receiverContact));
}

void OrderController::clearOrder()
{
    m_records.clear();
}

void OrderController::chooseGuest(const QVariantMap &guestRow)
{
    const Guest guest = Guest::fromRow(guestRow);
    guestId = guest.id;
    guestStatus = guest.status;
    customer = OrderCustomer{.name = guest.biz.name,
                             .bizNo = guest.biz.no,
                             .rep = guest.biz.rep,
                             .tel = guest.company.tel,
                             .managerName = guest.company.managerName,
                             .managerContact = guest.company.managerContact}
                   .toRow();
    customerError = QString();
    // The guest's arrangement, editable for this order; the loaded values stay what the form
    // opened with, so choosing counts as a change.
    const QVariantMap loadedBranch = m_loadedBranch;
    const Delivery &from = guest.delivery;
    deliveryType->value = orderDeliveryTypes().contains(from.type) ? from.type : orderDeliveryFreight();
    branch = QVariantMap{{u"id"_s, from.daesinFreight.id}, {u"code"_s, from.daesinFreight.code},
                         {u"branch"_s, from.daesinFreight.name}};
    branchError = QString();
    postCodeInput->text = from.parcel.postCode;
    roadAddressInput->text = from.parcel.roadAddress;
    detailAddressInput->text = from.parcel.detailAddress;
    receiverNameInput->text = from.receiverName;
    receiverContactInput->text = PartnerRules::shownNumber(from.receiverContact);
    for (FieldState *state : std::initializer_list<FieldState *>{deliveryType, postCodeInput, roadAddressInput,
                                                                 receiverNameInput, receiverContactInput})
        state->clearError();
    m_loadedBranch = loadedBranch;
}

void OrderController::setLines(const QList<OrderLine> &lines)
{
    lineRows = lineRowsOf(lines);
    // The lines error is cleared only when there is at least one line.
    if (!lines.isEmpty())
        linesError = QString();
}

bool OrderController::hasUnsavedChanges() const
{
    // The customer, the guest, the branch and the lines live outside the field states, so each one
    // is compared with its own snapshot.
    return Controller::hasUnsavedChanges() || guestId.value() != m_loadedGuestId
           || customer.value() != m_loadedCustomer || branch.value() != m_loadedBranch
           || lineRows.value() != m_loadedLines;
}

Order OrderController::formOrder() const
{
    // Starts from the loaded row, so stored fields the form doesn't edit carry over; for a new
    // order that row is empty.
    Order result = Order::fromRow(order.value());
    result.guestId = guestId.value();
    result.customer = OrderCustomer::fromRow(customer.value());
    const QVariantMap chosen = branch.value();
    result.delivery = OrderDelivery{.type = deliveryType->value.value(),
                                    .branchId = rowText(chosen, u"id"_s),
                                    .branchCode = rowText(chosen, u"code"_s),
                                    .branch = rowText(chosen, u"branch"_s),
                                    .postCode = postCodeInput->text.value().trimmed(),
                                    .roadAddress = roadAddressInput->text.value().trimmed(),
                                    .detailAddress = detailAddressInput->text.value().trimmed(),
                                    .receiverName = receiverNameInput->text.value().trimmed(),
                                    .receiverContact = PartnerRules::storedNumber(receiverContactInput->text.value())};
    result.lines.clear();
    for (const QVariantMap &row : lineRows.value())
        result.lines.append(OrderLine::fromRow(row));
    result.dueDate = dueDateInput->date();
    result.status = statusInput->value.value();
    result.memo = memoInput->text.value().trimmed();
    // The amounts are always recomputed from the lines, never taken from the stored row.
    const orderFigures::Totals totals = result.totals();
    result.supplyAmount = totals.supply;
    result.vatAmount = totals.vat;
    result.totalAmount = totals.total;
    return result;
}

// Clears every error first, then stops at the first failing check with only that error set;
// nullopt means the row is not saved.
std::optional<QVariantMap> OrderController::checkInputData()
{
    customerError = QString();
    linesError = QString();
    branchError = QString();
    for (FieldState *state : std::initializer_list<FieldState *>{
             deliveryType, postCodeInput, roadAddressInput, detailAddressInput, receiverNameInput,
             receiverContactInput, dueDateInput, statusInput, memoInput})
        state->clearError();

    const Order checked = formOrder();
    // The customer is needed only when no guest is chosen and no name was typed.
    if (guestId.value().isNull() && checked.customer.name.isEmpty()) {
        customerError = noCustomerText();
        return std::nullopt;
    }
    if (checked.lines.isEmpty()) {
        linesError = noLinesText();
        return std::nullopt;
    }
    // An optional extra check of the lines; a returned message becomes the lines error.
    if (checkLines) {
        if (const std::optional<QString> failed = checkLines()) {
            linesError = *failed;
            return std::nullopt;
        }
    }
    // The delivery as a guest's is checked: receiver, number, type, then its own part.
    if (checked.delivery.receiverName.isEmpty()) {
        receiverNameInput->setError(u"수신자명을 입력해주세요"_s);
        return std::nullopt;
    }
    if (!PartnerRules::isCompleteNumber(receiverContactInput->text.value())) {
        receiverContactInput->setError(u"수신자 연락처를 올바르게 입력해주세요"_s);
        return std::nullopt;
    }
    if (!orderDeliveryTypes().contains(checked.delivery.type)) {
        deliveryType->setError(u"배송유형을 올바르게 선택해주세요"_s);
        return std::nullopt;
    }
    // Freight needs either a branch id or a branch name.
    if (checked.delivery.type == orderDeliveryFreight() && checked.delivery.branchId.isEmpty()
        && checked.delivery.branch.isEmpty()) {
        branchError = u"대신화물 영업소를 선택해주세요"_s;
        return std::nullopt;
    }
    // Parcel delivery needs a post code and a road address; the detail address may stay empty.
    if (checked.delivery.type == orderDeliveryParcel()) {
        if (checked.delivery.postCode.isEmpty()) {
            postCodeInput->setError(u"배송지를 입력해주세요"_s);
            return std::nullopt;
        }
        if (checked.delivery.roadAddress.isEmpty()) {
            roadAddressInput->setError(u"배송지를 입력해주세요"_s);
            return std::nullopt;
        }
    }
    if (!checked.dueDate.isValid()) {
        dueDateInput->setError(u"출고예정일을 선택해주세요"_s);
        return std::nullopt;
    }
    if (!orderStatuses().contains(checked.status)) {
        statusInput->setError(u"상태를 선택해주세요"_s);
        return std::nullopt;
    }
    QVariantMap row = checked.toRow();
    // The time taken stays the database's (now) for a new order and as stored for an old one.
    row.remove(Order::orderedAtKey());
    return row;
}

// Takes rows and status by value, so the coroutine keeps its own copies across every await.
QCoro::Task<bool> OrderController::changeOrderStatus(QList<QVariantMap> rows, QString status)
{
    const QString feature = featureName();
    const std::optional<QVariantMap> admin = Session::instance().admin();
    // Without a signed-in admin that has a record id, no audit fields can be written, so nothing
    // is changed.
    if (!admin || !hasRecordId(*admin)) {
        RemotePresenter::current().showFailure(feature, remoteFailureText(RemoteKind::Update));
        co_return false;
    }
    QPointer<OrderController> self(this);
    std::unique_ptr<RemotePresenter::Hold> overlay = RemotePresenter::current().hold(remoteStatusText(feature, RemoteKind::Update));
    RemoteContext context{.kind = RemoteKind::Update};
    context.admin = *admin;
    // One change map, audit fields included, is written to every row.
    const QVariantMap change = context.withAudit({{Order::statusKey(), status}});

    int changed = 0;
    int cancelled = 0;
    QStringList failed;
    QString reason;
    for (const QVariantMap &row : std::as_const(rows)) {
        const QString current = rowText(row, Order::statusKey());
        // Cancelled orders are never changed and are counted for the message; rows already at the
        // target status are skipped without being counted.
        if (current == orderStatusCancelled()) {
            ++cancelled;
            continue;
        }
        if (current == status)
            continue;
        const QString number = rowText(row, Order::orderNoKey());
        TableQuery query = SupabaseClient::instance().from(Order::table());
        query.eq(u"id"_s, row.value(u"id"_s));
        LoadedUpdate update;
        try {
            update = co_await updateLoadedRow(query, row, change);
        } catch (...) {
            update.outcome = QueryOutcome::Done;
            update.row.clear();
            failed.append(number);
            if (reason.isEmpty())
                reason = remoteFailureText(RemoteKind::Update);
            continue;
        }
        // Only the first failure's reason is kept; later failures just add their order numbers.
        if (update.outcome == QueryOutcome::Conflict) {
            failed.append(number);
            if (reason.isEmpty())
                reason = remoteConflictText();
            continue;
        }
        if (update.outcome == QueryOutcome::NotFound) {
            failed.append(number);
            if (reason.isEmpty())
                reason = remoteNotFoundText(feature);
            continue;
        }
        ++changed;
        // The written row goes back into the controller only while it still exists and the update
        // returned a row.
        if (self && !update.row.isEmpty())
            applyWrittenRow(self, update.row, false);
    }
    // Releases the overlay before any message is shown.
    overlay.reset();

    const QString skipped = cancelled > 0 ? u" 취소된 주문 %1건은 변경하지 않았습니다."_s.arg(cancelled) : QString();
    // Any failure makes the whole call fail, even if other rows changed. With three rows where one
    // conflicts, the message lists that row's number and reason and then says 2건 were changed.
    if (!failed.isEmpty()) {
        RemotePresenter::current().showFailure(
            feature, u"%1: %2 나머지 %3건은 %4 변경했습니다.%5"_s.arg(failed.join(u", "_s), reason)
                         .arg(changed)
                         .arg(moveText(status), skipped));
        co_return false;
    }
    // Reached when every row was cancelled or already had the target status.
    if (changed == 0) {
        RemotePresenter::current().showFailure(feature, u"변경할 주문이 없습니다."_s + skipped);
        co_return false;
    }
    RemotePresenter::current().showSuccess(feature, u"%1건을 %2 변경했습니다.%3"_s.arg(changed).arg(moveText(status), skipped));
    co_return true;
}
