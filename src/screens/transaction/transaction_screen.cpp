/*
 * Sets up the 입출금내역 screen: it registers the transaction controller if it is missing, then builds
 * the list tab and the balance tab, which share it. Each tab gets refresh and export buttons; the
 * list tab also gets an add button. The balances are read once at start and again whenever their
 * tab is shown.
 */
#include "screens/transaction/transaction_screen.h"

#include "screens/transaction/balance_tab.h"
#include "screens/transaction/transaction_form.h"
#include "screens/transaction/transaction_list_tab.h"
#include "controller/transaction_controller.h"

#include "kit/state/bound_task.h"
#include "kit/state/registry.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

TransactionScreen::TransactionScreen(QWidget *parent) : TabbedScreen(u"입출금내역"_s, u"transaction"_s, parent)
{
    Registry &registry = Registry::instance();
    // lazyPut registers the controller without building it, and only when no earlier screen did.
    if (!registry.isRegistered<TransactionController>())
        registry.lazyPut<TransactionController>();
    // The first lookup builds the controller, which starts reading the period's list.
    auto *controller = registry.find<TransactionController>();
    m_list = new TransactionListTab;
    m_balances = new BalanceTab;
    TransactionTable *table = m_list->table();
    addTab(ScreenTab(u"입출금"_s, m_list, controller)
               .withRefresh(u"transactionRefreshButton"_s, [controller] { return controller->fetchTransactionList(); })
               .withExport(u"transactionExportButton"_s, [table] { return table->exportSheet(); })
               .withAdd(u"입출금 등록"_s, u"transactionAddButton"_s, [controller] {
                   // Clears the controller's current entry first, so the form opens for a new
                   // entry rather than the last one fetched.
                   controller->clearTransaction();
                   TransactionForm::open();
               }));
    BalanceTab *balances = m_balances;
    addTab(ScreenTab(u"거래처별 잔액"_s, m_balances, controller)
               .withRefresh(u"balanceRefreshButton"_s, [controller] { return controller->fetchBalanceList(); })
               .withExport(u"balanceExportButton"_s, [balances] { return balances->exportSheet(); }));
    // The balances are read once at start.
    runFor(controller, controller->fetchBalanceList());
    // The balances are the database's sums, not a live list: shown again, they are read again.
    connect(tabWidget(), &QTabWidget::currentChanged, controller, [controller](int index) {
        // The tabs are added list first, then balances, which is the order listTabIndex and
        // balanceTabIndex assume.
        if (index == balanceTabIndex)
            runFor(controller, controller->fetchBalanceList());
    });
}
