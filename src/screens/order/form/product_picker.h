#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QVariantMap>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Picks a product for an order line: 구분, 분류 and a search over name and code narrow the
// catalogue as they change; the table shows 제품명, 품번, 분류, 단위, 단가 and 상태 of the
// products on sale or paused (discontinued ones are never offered). Double-click, Enter or "선택"
// takes the current row; "취소" or Escape takes nothing.
class ProductPicker : public QDialog
{
    Q_OBJECT

public:
    enum Column { NameColumn, CodeColumn, CategoryColumn, UnitColumn, PriceColumn, StatusColumn, ColumnCount };

    explicit ProductPicker(QWidget *parent = nullptr);

    // Opens the picker over parent's window, reads the catalogue once and gives the chosen
    // products row, or nothing.
    static QCoro::Task<std::optional<QVariantMap>> pick(QWidget *parent);

    // Reads the products through the backend client; a failed read shows the fail snackbar and
    // leaves the list empty.
    QCoro::Task<void> load();
    // The catalogue to choose from; discontinued rows are dropped here.
    void setProducts(const QList<QVariantMap> &rows);
    // Whether a products row may be ordered (판매중 or 일시중단).
    static bool isOffered(const QVariantMap &row);

    // The row of the current line of the table; empty when none.
    QVariantMap chosen() const;
    QTableView *tableView() const { return m_table; }
    QSize sizeHint() const override;

private:
    void fillCategories();
    void applyFilter();
    void choose();

    QList<QVariantMap> m_products;
    QList<QVariantMap> m_shown;
    QComboBox *m_kind = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_choose = nullptr;
    QVariantMap m_chosen;
    bool m_loading = false;
};
