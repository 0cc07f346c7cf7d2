#pragma once

#include "screens/order/record/order.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class OrderLinesModel;
class QPushButton;
class QTableView;

// The lines of an order as an editable table: 품명, 색상, 가로(cm), 세로(cm), 수량, 옵션, 단가, then
// 청구량 and 금액 worked out from what is in the cells, keystroke by keystroke (the cell being
// typed counts before it is committed). 가로 is asked for ㎡ and m, 세로 for ㎡ only; the others
// show "-". "품목 추가" picks a product, "삭제" asks first, "위로"/"아래로" move the chosen line.
// The totals are the form's: it listens to linesChanged().
class OrderLinesEditor : public QWidget
{
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        ColorColumn,
        WidthColumn,
        HeightColumn,
        QtyColumn,
        OptionColumn,
        PriceColumn,
        BilledColumn,
        AmountColumn,
        ColumnCount
    };

    explicit OrderLinesEditor(QWidget *parent = nullptr);

    void setLines(const QList<OrderLine> &lines);
    // As typed: a size that is blank or not a number is none, a blank quantity or price is 0.
    QList<OrderLine> lines() const;
    int lineCount() const;

    // The first failing cell in row order (가로, 세로, 수량, 단가 of each line): marks it, scrolls
    // to it, selects it and gives its text; nothing (and no mark) when every line passes.
    std::optional<QString> checkLines();

    // Adds a line for a products row (as ProductPicker gives it) and starts on its first size.
    void addProduct(const QVariantMap &productRow);
    // The copies, the price and one piece of a products row; no size yet.
    static OrderLine lineFromProduct(const QVariantMap &productRow);

    QTableView *tableView() const { return m_table; }

    static constexpr qint64 minWidthTenths = 100;
    static constexpr qint64 maxWidthTenths = 10000;
    static constexpr qint64 minHeightTenths = 100;
    static constexpr qint64 maxHeightTenths = 5000;

Q_SIGNALS:
    // Any change of a figure, a line added, removed or moved, setLines.
    void linesChanged();

private:
    void pickProduct();
    void removeChosen();
    void moveChosen(int step);
    void updateButtons();
    int chosenRow() const;

    OrderLinesModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};
