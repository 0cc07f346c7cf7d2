#pragma once

#include "kit/widgets/tabbed_screen.h"

class BalanceTab;
class TransactionListTab;

// 입출금내역: the "입출금" tab (the period's deposits and withdrawals, "새로고침", "엑셀 내보내기",
// "입출금 등록") and the "거래처별 잔액" tab (what every customer owes, "새로고침", "엑셀 내보내기").
class TransactionScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit TransactionScreen(QWidget *parent = nullptr);

    static constexpr int listTabIndex = 0;
    static constexpr int balanceTabIndex = 1;

    TransactionListTab *listTab() const { return m_list; }
    BalanceTab *balanceTab() const { return m_balances; }

private:
    TransactionListTab *m_list = nullptr;
    BalanceTab *m_balances = nullptr;
};
