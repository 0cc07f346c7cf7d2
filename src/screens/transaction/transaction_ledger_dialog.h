#pragma once

#include "screens/transaction/transaction_ledger_print.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QStandardItemModel;
class QTableView;
class TransactionController;
class TransactionPeriodRow;

// 거래처 원장: one customer's orders (not cancelled) and deposits in date order with the balance
// after each, over a period (전체 at first; a period with a start opens with what was owed
// before it), with "엑셀 내보내기", "인쇄" (the A4 print preview) and "닫기".
class TransactionLedgerDialog : public QWidget
{
    Q_OBJECT

public:
    // balance: a row of guest_balances.
    explicit TransactionLedgerDialog(const QVariantMap &balance, QWidget *parent = nullptr);

    // Reads the customer's entries and shows the ledger over the window (a click outside or
    // Escape closes it).
    static void open(const QVariantMap &balance);

    // What the dialog shows now, as it prints.
    LedgerDocument document() const;
    QTableView *tableView() const { return m_table; }
    TransactionPeriodRow *periodRow() const { return m_period; }

    QSize sizeHint() const override { return {980, 640}; }

private:
    void rebuild();

    QPointer<TransactionController> m_controller;
    QString m_customer;
    TransactionPeriodRow *m_period = nullptr;
    QLabel *m_summary = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    LedgerDocument m_document;
    QPropertyNotifier m_rowsWatch;
};
