#pragma once

#include "kit/state/record_rows_model.h"
#include "kit/widgets/searchable_table_tab.h"

#include <QSet>
#include <QString>

#include <functional>

// The orders as table rows: a check box, 주문번호, 접수일시, 거래처, 품목 (the summary), 수량,
// 합계금액, 배송, 출고예정일, 상태 (a chip) and 입금. The checked orders are kept by id, so a live
// change or a new read keeps them. Sortable columns give numbers and times under SortRole.
class OrderTableModel : public RecordRowsModel
{
    Q_OBJECT

public:
    enum Column {
        CheckColumn,
        NumberColumn,
        OrderedColumn,
        CustomerColumn,
        ItemsColumn,
        PiecesColumn,
        TotalColumn,
        DeliveryColumn,
        DueColumn,
        StatusColumn,
        PaymentColumn,
        ColumnCount
    };
    enum Role {
        RecordRole = SearchableTableTab::RecordRole,
        // The status chip's kind, as the partner chips read it.
        ChipKindRole,
        SortRole = SearchableTableTab::SortRole,
    };

    // paymentLabel: the payment state's text of a row ("" while unknown).
    explicit OrderTableModel(std::function<QString(const QVariantMap &)> paymentLabel, QObject *parent = nullptr);

    QString text(const QVariantMap &record, int column) const;
    // 대신화물 and the branch, 일반택배 and the city, 직접수령.
    static QString deliveryText(const QVariantMap &record);
    static QString wonText(qint64 won);

    QSet<QString> checkedIds() const { return m_checked; }
    void setChecked(const QString &id, bool checked);
    void clearChecked();
    // The payment states were read again.
    void paymentsChanged();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void checkedChanged();

private:
    std::function<QString(const QVariantMap &)> m_paymentLabel;
    QSet<QString> m_checked;
};
