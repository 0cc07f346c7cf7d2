/*
 * Lists the orders of the controller's chosen period, with a status chip row, a period picker and
 * a sum line above the table. OrderTable wraps the searchable table over an OrderTableModel and
 * adds a check column driven by mouse and keyboard. OrderListTab calls rebuild whenever the
 * controller's order list changes. rebuild filters that list by the chosen status into the model,
 * then recounts the chips over the whole list. The sum is recomputed from the rows the view
 * actually shows, so it follows the search filter as well.
 */
#include "screens/order/order_list_tab.h"

#include "screens/order/order_form.h"
#include "screens/order/order_labels.h"
#include "screens/order/order_table_model.h"
#include "controller/order_controller.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/date_picker.h"
#include "kit/state/registry.h"
#include "kit/state/row_values.h"
#include "screens/partner/components/partner_chip_delegate.h"

#include <QAbstractProxyModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The width list is sized to ColumnCount so every index below is in range; a column not named here
// keeps 0.
SearchableTableTab::Config tableConfig()
{
    using Model = OrderTableModel;
    QList<int> widths(Model::ColumnCount, 0);
    widths[Model::CheckColumn] = 44;
    widths[Model::NumberColumn] = 104;
    widths[Model::OrderedColumn] = 124;
    widths[Model::CustomerColumn] = 150;
    widths[Model::PiecesColumn] = 56;
    widths[Model::TotalColumn] = 118;
    widths[Model::DeliveryColumn] = 150;
    widths[Model::DueColumn] = 90;
    widths[Model::StatusColumn] = 84;
    widths[Model::PaymentColumn] = 150;
    return {
        .namePrefix = u"order"_s,
        .tableName = u"orderTableView"_s,
        .listName = u"주문목록"_s,
        .emptyText = u"데이터가 없습니다"_s,
        .searchHint = u"검색어를 입력해주세요"_s,
        .searchName = u"주문 검색"_s,
        .searchFields = {u"거래처"_s, u"주문번호"_s, u"제품명"_s, u"수령인"_s},
        .columnWidths = widths,
        .searchMaxWidth = 560,
        .tableMaxWidth = 1400,
        .tableMinWidth = 1200,
        .rowHeight = 48,
        .matches = &OrderTable::matches,
        .sortable = true,
    };
}

// The lambda holds a QPointer, so once the controller is destroyed the model gets an empty payment
// label instead of calling into a deleted object.
std::function<QString(const QVariantMap &)> paymentLabels(QPointer<OrderController> controller)
{
    return [controller](const QVariantMap &row) { return controller ? controller->paymentLabel(row) : QString(); };
}

} // namespace

OrderTable::OrderTable(OrderController *controller, QWidget *parent)
    : SearchableTableTab(tableConfig(), new OrderTableModel(paymentLabels(controller)), parent),
      m_controller(controller)
{
    setObjectName(u"orderTableTab"_s);
    // The cast holds because the constructor above hands the base a new OrderTableModel.
    m_model = static_cast<OrderTableModel *>(sourceModel());
    // If the chip kind role moved, the delegate on the status column would read the wrong role and
    // draw no chip kind; this assertion stops the build instead.
    static_assert(int(OrderTableModel::ChipKindRole) == Qt::UserRole + 2,
                  "the partner chip delegate reads the chip kind there");
    tableView()->setItemDelegateForColumn(OrderTableModel::StatusColumn, new PartnerChipDelegate(tableView()));
    // Installed after the tab's own filter, so it sees the check column's clicks and keys first.
    tableView()->viewport()->installEventFilter(this);
    tableView()->installEventFilter(this);
}

// Matching is a case-insensitive substring test on one field. Any field value other than the four
// named ones tries all four and matches if one does.
bool OrderTable::matches(const QVariantMap &record, int field, const QString &query)
{
    const auto has = [&query](const QString &text) { return text.contains(query, Qt::CaseInsensitive); };
    const auto byCustomer = [&] { return has(rowText(rowObject(record, u"customer"_s), u"name"_s)); };
    const auto byNumber = [&] { return has(rowText(record, u"order_no"_s)); };
    // An order matches by product if any of its items has a name containing the query; an order
    // with no items never matches here.
    const auto byProduct = [&] {
        const QVariant items = record.value(u"items"_s);
        for (const QVariant &item : items.toList())
            if (has(rowText(item.toMap(), u"name"_s)))
                return true;
        return false;
    };
    const auto byReceiver = [&] { return has(rowText(rowObject(record, u"delivery"_s), u"receiver_name"_s)); };
    switch (field) {
    case CustomerField:
        return byCustomer();
    case NumberField:
        return byNumber();
    case ProductField:
        return byProduct();
    case ReceiverField:
        return byReceiver();
    default:
        return byCustomer() || byNumber() || byProduct() || byReceiver();
    }
}

// The rows come from the view's model, not the source model. They are therefore only the rows that
// pass the search, in displayed sort order, each read from column 0's RecordRole.
QList<QVariantMap> OrderTable::shownRows() const
{
    QList<QVariantMap> rows;
    const QAbstractItemModel *shown = tableView()->model();
    rows.reserve(shown->rowCount());
    for (int r = 0; r < shown->rowCount(); ++r)
        rows.append(shown->index(r, 0).data(RecordRole).toMap());
    return rows;
}

void OrderTable::openRow(const QVariantMap &record)
{
    // Without a controller a double-clicked row opens nothing.
    if (!m_controller)
        return;
    OrderForm::open(rowText(record, u"id"_s));
}

bool OrderTable::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *view = tableView();
    if (watched == view->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick) {
            // Press and double-click on the check column are swallowed so they neither select nor
            // open the order. Only the release toggles, so a double-click, which delivers two
            // releases, toggles twice and leaves the row as it was.
            const QModelIndex at = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // The check box column checks; it never opens the order.
            if (at.isValid() && at.column() == OrderTableModel::CheckColumn) {
                if (type == QEvent::MouseButtonRelease) {
                    const QString id = rowText(at.data(RecordRole).toMap(), u"id"_s);
                    // The toggle sets the opposite of whether the id is currently in the checked
                    // set.
                    m_model->setChecked(id, !m_model->checkedIds().contains(id));
                }
                return true;
            }
        }
    } else if (watched == view && event->type() == QEvent::KeyPress) {
        // Space on the check column (or Ctrl+Space anywhere) checks the current row.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = view->currentIndex();
        // Space toggles only when the current cell is in the check column or Ctrl is held; every
        // other key falls through to the base filter.
        if (key->key() == Qt::Key_Space && current.isValid()
            && (current.column() == OrderTableModel::CheckColumn || key->modifiers() & Qt::ControlModifier)) {
            const QString id = rowText(current.data(RecordRole).toMap(), u"id"_s);
            m_model->setChecked(id, !m_model->checkedIds().contains(id));
            return true;
        }
    }
    // Events this filter does not handle go to the table tab's own filter.
    return SearchableTableTab::eventFilter(watched, event);
}

OrderListTab::OrderListTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<OrderController>())
{
    setObjectName(u"orderListTab"_s);
    m_table = new OrderTable(m_controller);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(8);
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(16, 0, 16, 0);
    filters->setSpacing(12);
    filters->addStretch(1);
    filters->addWidget(buildPeriodRow());
    filters->addSpacing(16);
    filters->addWidget(buildChipRow());
    filters->addStretch(1);
    layout->addLayout(filters);
    m_sum = new QLabel;
    m_sum->setObjectName(u"orderSumLabel"_s);
    m_sum->setTextFormat(Qt::PlainText);
    m_sum->setAlignment(Qt::AlignCenter);
    m_sum->setAccessibleName(u"합계"_s);
    layout->addWidget(m_sum);
    layout->addWidget(m_table, 1);

    // The sum listens to the shown model rather than calling rebuild, so typing a search or
    // re-sorting also refreshes it.
    QAbstractItemModel *shown = m_table->tableView()->model();
    connect(shown, &QAbstractItemModel::modelReset, this, &OrderListTab::updateSum);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &OrderListTab::updateSum);
    connect(shown, &QAbstractItemModel::rowsInserted, this, &OrderListTab::updateSum);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, &OrderListTab::updateSum);
    connect(shown, &QAbstractItemModel::dataChanged, this, &OrderListTab::updateSum);

    // One rebuild now covers the list as it already is; the notifiers then keep it current. A
    // payment change only tells the model, without refiltering.
    rebuild();
    if (m_controller) {
        m_listWatch = m_controller->orderList.addNotifier([this] { rebuild(); });
        m_paymentWatch = m_controller->payments.addNotifier([this] { m_table->model()->paymentsChanged(); });
    }
}

QWidget *OrderListTab::buildPeriodRow()
{
    auto *row = new QWidget;
    row->setObjectName(u"orderPeriodRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_period = new QComboBox;
    m_period->setObjectName(u"orderPeriodComboBox"_s);
    m_period->setAccessibleName(u"기간"_s);
    m_period->addItem(u"오늘"_s, int(OrderPeriod::Today));
    m_period->addItem(u"최근 7일"_s, int(OrderPeriod::LastWeek));
    m_period->addItem(u"이번 달"_s, int(OrderPeriod::ThisMonth));
    m_period->addItem(u"직접 선택"_s, int(OrderPeriod::Custom));
    // Without a controller the default OrderPeriod is shown; a kind not found in the combo leaves
    // it with no selection.
    const OrderPeriod current = m_controller ? m_controller->period.value() : OrderPeriod();
    m_period->setCurrentIndex(m_period->findData(int(current.kind)));
    layout->addWidget(m_period);

    // The buttons keep their day in the "date" property, which applyPeriod reads; the text only
    // displays it.
    const auto [first, last] = current.days(orderToday());
    m_fromButton = new QPushButton(first.toString(u"yyyy-MM-dd"_s));
    m_fromButton->setObjectName(u"orderPeriodFromButton"_s);
    m_fromButton->setAccessibleName(u"시작일"_s);
    m_fromButton->setProperty("variant", u"outlined"_s);
    m_fromButton->setProperty("date", first);
    auto *dash = new QLabel(u"~"_s);
    dash->setObjectName(u"orderPeriodDashLabel"_s);
    m_toButton = new QPushButton(last.toString(u"yyyy-MM-dd"_s));
    m_toButton->setObjectName(u"orderPeriodToButton"_s);
    m_toButton->setAccessibleName(u"종료일"_s);
    m_toButton->setProperty("variant", u"outlined"_s);
    m_toButton->setProperty("date", last);
    layout->addWidget(m_fromButton);
    layout->addWidget(dash);
    layout->addWidget(m_toButton);
    connect(m_fromButton, &QPushButton::clicked, this, [this] { pickDate(m_fromButton, true); });
    connect(m_toButton, &QPushButton::clicked, this, [this] { pickDate(m_toButton, false); });
    // activated fires only on a user's choice, so setting the index in code above does not apply a
    // period.
    connect(m_period, &QComboBox::activated, this, [this] { applyPeriod(); });
    showCustomDates();
    return row;
}

QWidget *OrderListTab::buildChipRow()
{
    auto *row = new QWidget;
    row->setObjectName(u"orderStatusChipRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    // The first chip carries an empty code, meaning every status. Each chip's button id is its
    // index into codes, which lets idClicked map back to a status.
    QStringList codes{QString()};
    QStringList names{u"All"_s};
    for (const ChoiceItem &item : orderStatuses()) {
        codes.append(item.code);
        QString name = item.code;
        // The object name uses the capitalised code: "received" gives orderStatusReceivedChip. The
        // visible text is set later by updateChips.
        name[0] = name[0].toUpper();
        names.append(name);
    }
    for (int i = 0; i < codes.size(); ++i) {
        auto *chip = new QPushButton;
        chip->setObjectName(u"orderStatus"_s + names.at(i) + u"Chip"_s);
        chip->setCheckable(true);
        chip->setProperty("variant", i == 0 ? u"filled"_s : u"outlined"_s);
        chip->setProperty("status", codes.at(i));
        chip->setChecked(i == 0);
        m_chips->addButton(chip, i);
        m_chipButtons.append(chip);
        layout->addWidget(chip);
    }
    connect(m_chips, &QButtonGroup::idClicked, this, [this, codes](int id) { setStatusFilter(codes.value(id)); });
    return row;
}

QString OrderListTab::chipText(const QString &label, int count)
{
    // A label and count give text such as "접수 3".
    return u"%1 %2"_s.arg(label).arg(count);
}

void OrderListTab::setStatusFilter(const QString &status)
{
    m_status = status;
    for (QPushButton *chip : std::as_const(m_chipButtons)) {
        const bool chosen = chip->property("status").toString() == status;
        chip->setChecked(chosen);
        // The chosen chip is filled, the others outlined.
        chip->setProperty("variant", chosen ? u"filled"_s : u"outlined"_s);
        // Re-polishing makes the style sheet pick up the changed "variant" property, which a
        // property change alone does not restyle.
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    }
    rebuild();
}

void OrderListTab::showCustomDates()
{
    const bool custom = m_period->currentData().toInt() == int(OrderPeriod::Custom);
    m_fromButton->setEnabled(custom);
    m_toButton->setEnabled(custom);
}

void OrderListTab::applyPeriod()
{
    if (!m_controller)
        return;
    // A Custom period takes both button dates as they are.
    OrderPeriod next;
    next.kind = OrderPeriod::Kind(m_period->currentData().toInt());
    if (next.kind == OrderPeriod::Custom) {
        next.from = m_fromButton->property("date").toDate();
        next.to = m_toButton->property("date").toDate();
    } else {
        // The buttons show the days the period covers, the start of a choice of one's own.
        const auto [first, last] = next.days(orderToday());
        m_fromButton->setProperty("date", first);
        m_fromButton->setText(first.toString(u"yyyy-MM-dd"_s));
        m_toButton->setProperty("date", last);
        m_toButton->setText(last.toString(u"yyyy-MM-dd"_s));
    }
    showCustomDates();
    // An unchanged period returns here, so the checked rows are kept and nothing is set again.
    if (next == m_controller->period.value())
        return;
    // The period is about to change the rows, so checks left over from the old period are cleared
    // first.
    m_table->model()->clearChecked();
    runFor(m_controller.data(), m_controller->setPeriod(next));
}

void OrderListTab::pickDate(QPushButton *button, bool first)
{
    // Both buttons work the same way: the picked day goes onto the clicked button, and applyPeriod
    // reads both buttons.
    Q_UNUSED(first);
    // The picker starts at the button's current day. A cancelled pick returns nothing and leaves
    // the button and period as they were. The buttons are enabled only for Custom, so applyPeriod
    // then sends both button dates.
    runFor(button, DatePicker::pick(button->property("date").toDate()), [this, button](std::optional<QDate> day) {
        if (!day)
            return;
        button->setProperty("date", *day);
        button->setText(day->toString(u"yyyy-MM-dd"_s));
        applyPeriod();
    });
}

// An empty m_status keeps every order; otherwise only orders whose status equals it exactly are
// kept.
void OrderListTab::rebuild()
{
    QList<QVariantMap> rows;
    if (m_controller) {
        const QList<QVariantMap> all = m_controller->orderList.value();
        rows.reserve(all.size());
        for (const QVariantMap &row : all)
            if (m_status.isEmpty() || rowText(row, u"status"_s) == m_status)
                rows.append(row);
    }
    m_table->model()->setRows(std::move(rows));
    updateChips();
    updateSum();
}

// Counts run over the whole list, ignoring the status and search filters. With three 접수 and two 출고
// orders, the chips read 전체 5, 접수 3, 제작중 0, 출고 2 and 취소 0; an order with an unlisted status counts
// only in 전체.
void OrderListTab::updateChips()
{
    const QList<QVariantMap> all = m_controller ? m_controller->orderList.value() : QList<QVariantMap>();
    QHash<QString, int> counts;
    for (const QVariantMap &row : all)
        ++counts[rowText(row, u"status"_s)];
    for (QPushButton *chip : std::as_const(m_chipButtons)) {
        const QString code = chip->property("status").toString();
        const QString label = code.isEmpty() ? u"전체"_s : orderStatuses().label(code);
        const int count = code.isEmpty() ? int(all.size()) : counts.value(code);
        chip->setText(chipText(label, count));
        // Screen readers hear the count with its unit, such as "접수 3건".
        chip->setAccessibleName(chipText(label, count) + u"건"_s);
    }
}

QString OrderListTab::sumText() const
{
    return m_sum->text();
}

void OrderListTab::updateSum()
{
    // With shown totals of 12,000 and 8,500 the sum is 20,500, passed to wonText. A row without
    // total_amount adds 0.
    qint64 sum = 0;
    for (const QVariantMap &row : m_table->shownRows())
        sum += row.value(u"total_amount"_s).toLongLong();
    m_sum->setText(u"합계 "_s + OrderTableModel::wonText(sum));
}

// Only checked rows still shown are returned, in display order; a checked order hidden by the
// search is left out. An empty checked set returns at once without reading the view.
QList<QVariantMap> OrderListTab::checkedRows() const
{
    const QSet<QString> ids = m_table->model()->checkedIds();
    QList<QVariantMap> rows;
    if (ids.isEmpty())
        return rows;
    for (const QVariantMap &row : m_table->shownRows())
        if (ids.contains(rowText(row, u"id"_s)))
            rows.append(row);
    return rows;
}
