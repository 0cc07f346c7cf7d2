#pragma once

#include "kit/widgets/searchable_table_tab.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QVariantMap>

class QButtonGroup;
class QLabel;
class QPushButton;
class TransactionController;
class TransactionPeriodRow;
class TransactionTableModel;

// The period's entries as a sortable table with a search by 전체 / 거래처 / 메모 / 주문번호; a row
// opens the entry's form.
class TransactionTable : public SearchableTableTab
{
    Q_OBJECT

public:
    explicit TransactionTable(TransactionController *controller, QWidget *parent = nullptr);

    TransactionTableModel *model() const { return m_model; }
    // The rows the table shows now (kind chip and search in force), in its order.
    QList<QVariantMap> shownRows() const;

    enum SearchField { PartnerField, MemoField, OrderField };

protected:
    void openRow(const QVariantMap &record) override;

private:
    QPointer<TransactionController> m_controller;
    TransactionTableModel *m_model = nullptr;
};

// The 입출금 tab: the period, the kind chips (전체 / 입금 / 출금 with their counts), the table, and
// the sums of the rows shown: 입금 합계, 출금 합계, 차액.
class TransactionListTab : public QWidget
{
    Q_OBJECT

public:
    explicit TransactionListTab(QWidget *parent = nullptr);

    TransactionTable *table() const { return m_table; }
    TransactionPeriodRow *periodRow() const { return m_period; }
    // "" for 전체, else a kind code.
    QString kindFilter() const { return m_kind; }
    void setKindFilter(const QString &kind);

    struct Sums
    {
        qint64 deposits = 0;
        qint64 withdrawals = 0;
        qint64 difference() const { return deposits - withdrawals; }
    };
    static Sums sumsOf(const QList<QVariantMap> &rows);
    static QString chipText(const QString &label, int count);

private:
    QWidget *buildChipRow();
    QWidget *buildSumRow();
    void rebuild();
    void updateChips();
    void updateSums();

    QPointer<TransactionController> m_controller;
    TransactionTable *m_table = nullptr;
    TransactionPeriodRow *m_period = nullptr;
    QButtonGroup *m_chips = nullptr;
    QList<QPushButton *> m_chipButtons;
    QLabel *m_depositSum = nullptr;
    QLabel *m_withdrawalSum = nullptr;
    QLabel *m_difference = nullptr;
    QString m_kind;
    QPropertyNotifier m_listWatch;
    QPropertyNotifier m_namesWatch;
    QPropertyNotifier m_ordersWatch;
};
