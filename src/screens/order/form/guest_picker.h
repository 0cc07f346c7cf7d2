#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QVariantMap>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Picks the customer (a guests row) of an order: the search narrows the list as it is typed, by
// the business name, representative or contact person, or by a number (business number,
// telephone, mobile or the contact's number; digits with or without hyphens). The table shows
// 거래처명, 사업자번호, 대표자, 연락처 and the status chip; every status is offered (the form asks
// about a 거래중단 customer). Double-click, Enter or "선택" takes the current row.
class GuestPicker : public QDialog
{
    Q_OBJECT

public:
    enum Column { NameColumn, BizNoColumn, RepColumn, ContactColumn, StatusColumn, ColumnCount };

    explicit GuestPicker(QWidget *parent = nullptr);

    // Opens the picker over parent's window, reads the customers once and gives the chosen
    // guests row (whole: biz, company, delivery), or nothing.
    static QCoro::Task<std::optional<QVariantMap>> pick(QWidget *parent);

    // Reads the guests through the backend client; a failed read shows the fail snackbar and
    // leaves the list empty.
    QCoro::Task<void> load();
    void setGuests(const QList<QVariantMap> &rows);
    // Whether a guests row matches the search text (name or number).
    static bool matches(const QVariantMap &row, const QString &query);

    QVariantMap chosen() const { return m_chosen; }
    QTableView *tableView() const { return m_table; }
    QSize sizeHint() const override;

private:
    void applyFilter();
    void choose();

    QList<QVariantMap> m_guests;
    QList<QVariantMap> m_shown;
    QLineEdit *m_search = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_choose = nullptr;
    QVariantMap m_chosen;
    bool m_loading = false;
};
