#pragma once

#include "kit/widgets/searchable_table_tab.h"

#include <QPointer>
#include <QPropertyNotifier>

class BalanceTableModel;
class TransactionController;

// 거래처별 잔액: what every customer ordered, paid and still owes, largest 미수금 first, with a
// search by name; a row opens the customer's ledger.
class BalanceTab : public SearchableTableTab
{
    Q_OBJECT

public:
    explicit BalanceTab(QWidget *parent = nullptr);

    BalanceTableModel *model() const { return m_model; }

protected:
    void openRow(const QVariantMap &record) override;

private:
    QPointer<TransactionController> m_controller;
    BalanceTableModel *m_model = nullptr;
    QPropertyNotifier m_listWatch;
};
