/*
 * Builds the 입출금 tab: a period row, kind chips with counts, sum labels, and a searchable, sortable
 * table of the controller's transaction list. rebuild() filters the controller's list by the
 * chosen chip, hands it to the table model, then refreshes the chips and sums. Chip counts come
 * from the whole list, while the sums come from the rows the view shows after search and sorting,
 * and are recomputed on every change signal of the view's model. The controller is held by a
 * QPointer and checked at each use, so without one the tab shows an empty table and zero counts.
 */
#include "screens/transaction/transaction_list_tab.h"

#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_form.h"
#include "screens/transaction/transaction_kind_delegate.h"
#include "screens/transaction/transaction_labels.h"
#include "screens/transaction/transaction_period_row.h"
#include "screens/transaction/transaction_table_model.h"
#include "controller/transaction_controller.h"

#include "kit/state/bound_task.h"
#include "kit/state/registry.h"
#include "kit/state/row_values.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Columns are sized per column, and MemoColumn keeps the 0 the list starts with. The matches
// lambda picks its test by the search field's index, which follows the order of searchFields (거래처,
// 메모, 주문번호) and so the SearchField enum.
SearchableTableTab::Config tableConfig(QPointer<TransactionController> controller)
{
    using Model = TransactionTableModel;
    QList<int> widths(Model::ColumnCount, 0);
    widths[Model::DayColumn] = 110;
    widths[Model::KindColumn] = 80;
    widths[Model::PartnerColumn] = 170;
    widths[Model::AmountColumn] = 140;
    widths[Model::MethodColumn] = 96;
    widths[Model::OrderColumn] = 120;
    widths[Model::AuthorColumn] = 100;
    return {
        .namePrefix = u"transaction"_s,
        .tableName = u"transactionTableView"_s,
        .listName = u"입출금내역"_s,
        .emptyText = u"데이터가 없습니다"_s,
        .searchHint = u"검색어를 입력해주세요"_s,
        .searchName = u"입출금 검색"_s,
        .searchFields = {u"거래처"_s, u"메모"_s, u"주문번호"_s},
        .columnWidths = widths,
        .searchMaxWidth = 560,
        .tableMaxWidth = 1280,
        .tableMinWidth = 1000,
        .rowHeight = 48,
        .matches =
            [controller](const QVariantMap &record, int field, const QString &query) {
                // Case-insensitive substring test, so "kim" matches "Kim Co.".
                const auto has = [&query](const QString &text) { return text.contains(query, Qt::CaseInsensitive); };
                const auto byPartner = [&] { return has(rowText(record, Transaction::partnerNameKey())); };
                const auto byMemo = [&] { return has(rowText(record, Transaction::memoKey())); };
                // A record holds only the order's id, so the query is tested against the number
                // the controller looks up for it. An entry with no order, or a controller already
                // gone, never matches here.
                const auto byOrder = [&] {
                    const QString id = rowText(record, Transaction::orderIdKey());
                    return !id.isEmpty() && controller && has(controller->orderNumber(id));
                };
                switch (field) {
                case TransactionTable::PartnerField:
                    return byPartner();
                case TransactionTable::MemoField:
                    return byMemo();
                case TransactionTable::OrderField:
                    return byOrder();
                // Any other field index searches all three at once.
                default:
                    return byPartner() || byMemo() || byOrder();
                }
            },
        .sortable = true,
    };
}

// The lookups hold the controller by QPointer and return an empty text once it is gone; the model
// then shows "-" in those cells.
TransactionTableModel *newModel(QPointer<TransactionController> controller)
{
    return new TransactionTableModel(
        [controller](const QString &id) { return controller ? controller->orderNumber(id) : QString(); },
        [controller](const QString &id) { return controller ? controller->adminName(id) : QString(); });
}

// Plain text, so the amount text is never read as markup; the accessible name stays fixed while
// the text changes.
QLabel *sumLabel(const QString &name, const QString &accessible)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(accessible);
    return label;
}

} // namespace

TransactionTable::TransactionTable(TransactionController *controller, QWidget *parent)
    : SearchableTableTab(tableConfig(controller), newModel(controller), parent),
      m_controller(controller)
{
    setObjectName(u"transactionTableTab"_s);
    // sourceModel() is the model newModel() built for the base class, so the cast holds.
    m_model = static_cast<TransactionTableModel *>(sourceModel());
    tableView()->setItemDelegateForColumn(TransactionTableModel::KindColumn, new TransactionKindDelegate(tableView()));
}

// Reads the view's model, not m_model, so the rows come filtered by search and in the order the
// table is sorted. Column 0 under RecordRole carries the whole record of each row.
QList<QVariantMap> TransactionTable::shownRows() const
{
    QList<QVariantMap> rows;
    const QAbstractItemModel *shown = tableView()->model();
    rows.reserve(shown->rowCount());
    for (int r = 0; r < shown->rowCount(); ++r)
        rows.append(shown->index(r, 0).data(RecordRole).toMap());
    return rows;
}

// Without a controller a row opens nothing; otherwise the record goes to the controller before the
// form opens.
void TransactionTable::openRow(const QVariantMap &record)
{
    if (!m_controller)
        return;
    m_controller->fetchTransaction(record);
    TransactionForm::open();
}

TransactionListTab::TransactionListTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<TransactionController>())
{
    setObjectName(u"transactionListTab"_s);
    m_table = new TransactionTable(m_controller);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(8);
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(16, 0, 16, 0);
    filters->setSpacing(12);
    filters->addStretch(1);
    // Starts from the controller's period, or the default (이번 달) when there is none; 전체 is not
    // offered here.
    m_period = new TransactionPeriodRow(u"transactionPeriod"_s,
                                        m_controller ? m_controller->period.value() : TransactionPeriod(), false);
    filters->addWidget(m_period);
    filters->addSpacing(16);
    filters->addWidget(buildChipRow());
    filters->addStretch(1);
    layout->addLayout(filters);
    layout->addWidget(buildSumRow());
    layout->addWidget(m_table, 1);

    // Only the controller is told; the table follows through the transactionList notifier set up
    // below.
    connect(m_period, &TransactionPeriodRow::periodChosen, this, [this](const TransactionPeriod &period) {
        if (m_controller)
            runFor(m_controller.data(), m_controller->setPeriod(period));
    });

    // Each of these signals can change which rows the view shows or their amounts, so each one
    // recomputes the sums.
    QAbstractItemModel *shown = m_table->tableView()->model();
    connect(shown, &QAbstractItemModel::modelReset, this, &TransactionListTab::updateSums);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &TransactionListTab::updateSums);
    connect(shown, &QAbstractItemModel::rowsInserted, this, &TransactionListTab::updateSums);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, &TransactionListTab::updateSums);
    connect(shown, &QAbstractItemModel::dataChanged, this, &TransactionListTab::updateSums);

    // Fills the table once now; the notifiers only fire on later changes. They are kept as members
    // because a QPropertyNotifier stops notifying once destroyed.
    rebuild();
    if (m_controller) {
        m_listWatch = m_controller->transactionList.addNotifier([this] { rebuild(); });
        // Admin names and order numbers feed only two columns, so these redraw those columns
        // without replacing the rows.
        m_namesWatch = m_controller->adminNames.addNotifier([this] { m_table->model()->namesChanged(); });
        m_ordersWatch = m_controller->orderNumbers.addNotifier([this] { m_table->model()->namesChanged(); });
    }
}

// Three checkable chips in an exclusive group, each with its group id equal to its index in codes;
// the empty code stands for 전체, which starts checked and filled.
QWidget *TransactionListTab::buildChipRow()
{
    auto *row = new QWidget;
    row->setObjectName(u"transactionKindChipRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    const QStringList codes{QString(), transactionDeposit(), transactionWithdrawal()};
    const QStringList names{u"All"_s, u"Deposit"_s, u"Withdrawal"_s};
    for (int i = 0; i < codes.size(); ++i) {
        auto *chip = new QPushButton;
        chip->setObjectName(u"transactionKind"_s + names.at(i) + u"Chip"_s);
        chip->setCheckable(true);
        chip->setProperty("variant", i == 0 ? u"filled"_s : u"outlined"_s);
        chip->setProperty("kind", codes.at(i));
        chip->setChecked(i == 0);
        m_chips->addButton(chip, i);
        m_chipButtons.append(chip);
        layout->addWidget(chip);
    }
    // codes is captured by value because the local list is gone once this method returns; the
    // clicked id picks the kind from it.
    connect(m_chips, &QButtonGroup::idClicked, this, [this, codes](int id) { setKindFilter(codes.value(id)); });
    return row;
}

QWidget *TransactionListTab::buildSumRow()
{
    auto *row = new QWidget;
    row->setObjectName(u"transactionSumRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(24);
    m_depositSum = sumLabel(u"transactionDepositSumLabel"_s, u"입금 합계"_s);
    m_withdrawalSum = sumLabel(u"transactionWithdrawalSumLabel"_s, u"출금 합계"_s);
    m_difference = sumLabel(u"transactionDifferenceLabel"_s, u"차액"_s);
    layout->addStretch(1);
    layout->addWidget(m_depositSum);
    layout->addWidget(m_withdrawalSum);
    layout->addWidget(m_difference);
    layout->addStretch(1);
    return row;
}

// For example ("입금", 3) gives "입금 3".
QString TransactionListTab::chipText(const QString &label, int count)
{
    return u"%1 %2"_s.arg(label).arg(count);
}

// The chip whose stored kind equals kind is checked and drawn filled; every other chip is drawn
// outlined.
void TransactionListTab::setKindFilter(const QString &kind)
{
    m_kind = kind;
    for (QPushButton *chip : std::as_const(m_chipButtons)) {
        const bool chosen = chip->property("kind").toString() == kind;
        chip->setChecked(chosen);
        // The theme draws no checked state: the chosen chip is the filled one.
        chip->setProperty("variant", chosen ? u"filled"_s : u"outlined"_s);
        // A changed dynamic property is not restyled on its own; unpolish and polish make the
        // style sheet read "variant" again.
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    }
    rebuild();
}

// An empty m_kind keeps every row; otherwise only rows of that kind code go to the model.
void TransactionListTab::rebuild()
{
    QList<QVariantMap> rows;
    if (m_controller) {
        const QList<QVariantMap> all = m_controller->transactionList.value();
        rows.reserve(all.size());
        for (const QVariantMap &row : all)
            if (m_kind.isEmpty() || rowText(row, Transaction::kindKey()) == m_kind)
                rows.append(row);
    }
    // The model gets the filtered rows; the chips and sums then follow the new list.
    m_table->model()->setRows(std::move(rows));
    updateChips();
    updateSums();
}

// Counts the whole list, so narrowing the table by chip or search leaves the counts as they are.
// With three deposits and two withdrawals the chips read "전체 5", "입금 3", "출금 2" (labels from
// transactionKinds), and the accessible names add 건, as in "입금 3건".
void TransactionListTab::updateChips()
{
    const QList<QVariantMap> all = m_controller ? m_controller->transactionList.value() : QList<QVariantMap>();
    QHash<QString, int> counts;
    for (const QVariantMap &row : all)
        ++counts[rowText(row, Transaction::kindKey())];
    for (QPushButton *chip : std::as_const(m_chipButtons)) {
        const QString code = chip->property("kind").toString();
        const QString label = code.isEmpty() ? u"전체"_s : transactionKinds().label(code);
        const int count = code.isEmpty() ? int(all.size()) : counts.value(code);
        chip->setText(chipText(label, count));
        chip->setAccessibleName(chipText(label, count) + u"건"_s);
    }
}

// Rows with no readable amount add 0, and rows of any other kind are skipped. Deposits of 100000
// and 30000 with a withdrawal of 50000 give 130000, 50000 and a difference of 80000.
TransactionListTab::Sums TransactionListTab::sumsOf(const QList<QVariantMap> &rows)
{
    Sums sums;
    for (const QVariantMap &row : rows) {
        const qint64 amount = rowAmount(row).value_or(0);
        const QString kind = rowText(row, Transaction::kindKey());
        if (kind == transactionDeposit())
            sums.deposits += amount;
        else if (kind == transactionWithdrawal())
            sums.withdrawals += amount;
    }
    return sums;
}

// Sums only the rows shown, so a chip or a search narrows the totals too.
void TransactionListTab::updateSums()
{
    const Sums sums = sumsOf(m_table->shownRows());
    m_depositSum->setText(u"입금 합계 "_s + wonText(sums.deposits));
    m_withdrawalSum->setText(u"출금 합계 "_s + wonText(sums.withdrawals));
    m_difference->setText(u"차액 "_s + wonText(sums.difference()));
}
