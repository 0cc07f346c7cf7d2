#pragma once

#include "screens/order/order_labels.h"
#include "screens/order/record/order.h"

#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/date_field_state.h"
#include "kit/state/record_controller.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

// The days the order list shows: 오늘, 최근 7일 (today and the six days before), 이번 달, or
// two chosen days (both included).
struct OrderPeriod
{
    enum Kind { Today, LastWeek, ThisMonth, Custom };
    Kind kind = LastWeek;
    QDate from; // Custom only
    QDate to;

    // The first and last day it covers when today is `today`.
    std::pair<QDate, QDate> days(const QDate &today) const;
    // The instants of those days in Seoul: from the first day's midnight up to (not including)
    // the midnight after the last.
    RowRange range(const QDate &today) const;
    bool operator==(const OrderPeriod &) const = default;
};

// The orders: the list of one period (live, newest first), each order's payment state, the
// bulk status change of selected orders, and the form of the order being taken or edited. The
// list, the record and their operations are the kit's record controller.
class OrderController : public Controller
{
    Q_OBJECT

public:
    explicit OrderController(QObject *parent = nullptr);
    ~OrderController() override;

    void onInit() override;

    // The period's orders, newest first.
    QProperty<QList<QVariantMap>> orderList;
    // The order being edited; without an "id" the form takes a new one.
    QProperty<QVariantMap> order;
    QProperty<OrderPeriod> period;
    // Per order id: {"state": "unpaid"|"partial"|"paid", "paid": won}, as the view order_payments gives them.
    QProperty<QHash<QString, QVariantMap>> payments;

    // The form. The customer is a copy of the chosen guest.
    QProperty<QVariant> guestId;
    QProperty<QVariantMap> customer;     // OrderCustomer::toRow()
    QProperty<QString> guestStatus;      // the chosen guest's status code, as read when chosen
    QProperty<QString> customerError;
    ChoiceFieldState *const deliveryType = field<ChoiceFieldState>(orderDeliveryFreight());
    QProperty<QVariantMap> branch;       // id, code, branch of the Daesin Freight branch
    QProperty<QString> branchError;
    TextFieldState *const postCodeInput = field<TextFieldState>();
    TextFieldState *const roadAddressInput = field<TextFieldState>();
    TextFieldState *const detailAddressInput = field<TextFieldState>();
    TextFieldState *const receiverNameInput = field<TextFieldState>();
    TextFieldState *const receiverContactInput = field<TextFieldState>();
    // The lines as OrderLine::toRow() gives them; the form's lines editor keeps them.
    QProperty<QList<QVariantMap>> lineRows;
    QProperty<QString> linesError;
    // The lines editor's own check (marks the failing cell); set by the form.
    std::function<std::optional<QString>()> checkLines;
    DateFieldState *const dueDateInput = field<DateFieldState>();
    ChoiceFieldState *const statusInput = field<ChoiceFieldState>(orderStatusReceived());
    TextFieldState *const memoInput = field<TextFieldState>();

    bool isEditing() const { return m_records.recordId().has_value(); }
    bool hasUnsavedChanges() const override;
    QSet<QDate> holidays() const { return m_holidays; }

    // Shows another period and reads its orders.
    QCoro::Task<bool> setPeriod(OrderPeriod next);
    // The order the form shows, as a record (its lines as typed).
    Order formOrder() const;

    // A new order: due date by the rules, status 접수.
    void clearOrder();
    // The chosen guest (a guests row): the customer copy and the delivery from its data.
    void chooseGuest(const QVariantMap &guestRow);
    void setLines(const QList<OrderLine> &lines);
    // The row a save writes, or nothing after marking the first bad field: 거래처, 품목, the
    // lines' cells, 수령인, 연락처, 배송, 출고예정일, 상태.
    std::optional<QVariantMap> checkInputData();
    // The order's payment label ("미입금", "부분입금 12,000원", "입금완료"); empty until read.
    QString paymentLabel(const QVariantMap &row) const;

    QCoro::Task<bool> fetchOrderList();
    // Reads the stored order whole into the form.
    QCoro::Task<bool> fetchOrder(QString id) { return m_records.fetchRecord(std::move(id)); }
    // Puts a stored row into the form; reads nothing.
    void fillOrder(const QVariantMap &row) { m_records.load(row); }
    QCoro::Task<bool> insertOrder() { return m_records.insert(); }
    QCoro::Task<bool> updateOrder() { return m_records.update(); }
    QCoro::Task<bool> deleteOrder() { return m_records.remove(); }
    // Moves the orders to status, each a conditional update on the stamp the list holds; a
    // cancelled order and one already there stay. A conflict or failure on one is named in the
    // snackbar and the others change. True when every order that could change did.
    QCoro::Task<bool> changeOrderStatus(QList<QVariantMap> rows, QString status);
    // The payment states of the listed orders (quiet: a failure keeps the last ones).
    QCoro::Task<void> fetchPayments();
    QCoro::Task<void> fetchHolidays();

    static QString featureName() { return QStringLiteral("주문"); }
    static QString noCustomerText() { return QStringLiteral("거래처를 선택해주세요"); }
    static QString noLinesText() { return QStringLiteral("품목을 추가해주세요"); }
    // "제작중으로", "출고로": the button's text and the snackbar's.
    static QString moveText(const QString &status);

private:
    void loadDelivery(const OrderDelivery &delivery);
    void setDefaultDueDate();
    void schedulePayments();

    QSet<QDate> m_holidays;
    QVariant m_loadedGuestId;
    QVariantMap m_loadedCustomer;
    QVariantMap m_loadedBranch;
    QList<QVariantMap> m_loadedLines;
    QTimer m_paymentTimer;
    QPropertyNotifier m_listWatch;
    RecordController m_records;
};
