#pragma once

#include "kit/widgets/searchable_table_tab.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QVariantMap>

class OrderController;
class OrderTableModel;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

// The period's orders as a sortable table: a check box per row (several orders at once), the
// search by 전체 / 거래처 / 주문번호 / 제품명 / 수령인; a row opens the order form.
class OrderTable : public SearchableTableTab
{
    Q_OBJECT

public:
    explicit OrderTable(OrderController *controller, QWidget *parent = nullptr);

    OrderTableModel *model() const { return m_model; }
    // The rows the table shows now (status chip and search in force), in its order.
    QList<QVariantMap> shownRows() const;

    enum SearchField { CustomerField, NumberField, ProductField, ReceiverField };
    static bool matches(const QVariantMap &record, int field, const QString &query);

protected:
    void openRow(const QVariantMap &record) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<OrderController> m_controller;
    OrderTableModel *m_model = nullptr;
};

// The 주문목록 tab: the period (오늘, 최근 7일, 이번 달, 직접 선택 with two dates), the status chips
// with their counts, the table, and the count and total of the rows shown.
class OrderListTab : public QWidget
{
    Q_OBJECT

public:
    explicit OrderListTab(QWidget *parent = nullptr);

    OrderTable *table() const { return m_table; }
    // The checked orders the table still holds, in the table's order.
    QList<QVariantMap> checkedRows() const;
    // "" for 전체, else a status code.
    QString statusFilter() const { return m_status; }
    void setStatusFilter(const QString &status);
    // "합계 1,234,000원" of the rows shown.
    QString sumText() const;
    static QString chipText(const QString &label, int count);

private:
    QWidget *buildPeriodRow();
    QWidget *buildChipRow();
    void rebuild();
    void updateChips();
    void updateSum();
    void applyPeriod();
    void showCustomDates();
    void pickDate(QPushButton *button, bool first);

    QPointer<OrderController> m_controller;
    OrderTable *m_table = nullptr;
    QComboBox *m_period = nullptr;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    QButtonGroup *m_chips = nullptr;
    QList<QPushButton *> m_chipButtons;
    QLabel *m_sum = nullptr;
    QString m_status;
    QPropertyNotifier m_listWatch;
    QPropertyNotifier m_paymentWatch;
    QPropertyNotifier m_periodWatch;
};
