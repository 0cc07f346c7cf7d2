/*
 * Shows the TransactionController's balanceList as a sortable table, searchable by customer name
 * and first sorted by receivable, largest first. The model follows the list through a property
 * notifier, and a row opens that customer's ledger dialog.
 */
#include "screens/transaction/balance_tab.h"

#include "screens/transaction/balance_table_model.h"
#include "screens/transaction/transaction_ledger_dialog.h"
#include "controller/transaction_controller.h"

#include "kit/state/registry.h"
#include "kit/state/row_values.h"

using namespace Qt::StringLiterals;

namespace {

SearchableTableTab::Config balanceConfig()
{
    using Model = BalanceTableModel;
    QList<int> widths(Model::ColumnCount, 0);
    widths[Model::OrderTotalColumn] = 160;
    widths[Model::DepositTotalColumn] = 160;
    widths[Model::ReceivableColumn] = 160;
    widths[Model::LastDayColumn] = 120;
    return {
        .namePrefix = u"balance"_s,
        .tableName = u"balanceTableView"_s,
        .listName = u"거래처별 잔액"_s,
        .emptyText = u"데이터가 없습니다"_s,
        .searchHint = u"거래처 이름을 입력해주세요"_s,
        .searchName = u"거래처 검색"_s,
        .searchFields = {},
        .columnWidths = widths,
        .searchMaxWidth = 480,
        .tableMaxWidth = 1000,
        .rowHeight = 48,
        .matches =
            [](const QVariantMap &record, int, const QString &query) {
                // Only the name is searched, case-insensitively; rowText makes a missing or null
                // name read as empty text, so such rows match no non-empty query.
                return rowText(record, u"name"_s).contains(query, Qt::CaseInsensitive);
            },
        .sortable = true,
    };
}

} // namespace

BalanceTab::BalanceTab(QWidget *parent)
    : SearchableTableTab(balanceConfig(), new BalanceTableModel, parent),
      m_controller(Registry::instance().find<TransactionController>())
{
    setObjectName(u"balanceTab"_s);
    m_model = static_cast<BalanceTableModel *>(sourceModel());
    // Who owes most first: the same header twice sorts descending.
    sortBy(BalanceTableModel::ReceivableColumn);
    sortBy(BalanceTableModel::ReceivableColumn);
    // Without a controller the table stays empty and no notifier is installed.
    if (m_controller) {
        m_model->setRows(m_controller->balanceList.value());
        // The notifier is kept in m_listWatch so the model is refilled on every change to
        // balanceList for as long as the tab lives.
        m_listWatch = m_controller->balanceList.addNotifier([this] { m_model->setRows(m_controller->balanceList.value()); });
    }
}

void BalanceTab::openRow(const QVariantMap &record)
{
    // The record is passed straight to the ledger dialog; the controller is not touched here.
    TransactionLedgerDialog::open(record);
}
