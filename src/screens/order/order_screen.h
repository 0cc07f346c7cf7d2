#pragma once

#include "kit/widgets/tabbed_screen.h"

class OrderListTab;

// The 주문목록 destination, the main page's first: the period's orders with the status chips,
// search, totals, the bulk status change, printing the checked orders, export and "주문 등록".
class OrderScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit OrderScreen(QWidget *parent = nullptr);

    OrderListTab *listTab() const { return m_list; }

private:
    OrderListTab *m_list = nullptr;
};
