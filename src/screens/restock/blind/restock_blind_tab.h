#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class QLabel;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QStackedLayout;
class QTableView;
class RestockBlindController;
class RestockBlindTableModel;

// The blind restock schedule as a table; a row opens the restock dialog for editing. The
// search row narrows the table to the product names that contain the searched text.
class RestockBlindTab : public QWidget
{
    Q_OBJECT

public:
    explicit RestockBlindTab(QWidget *parent = nullptr);

    QTableView *tableView() const { return m_table; }
    // The text the table is narrowed to; empty: every entry.
    QString searchText() const { return m_searchText; }

    static constexpr int searchRowMaxWidth = 400;
    static constexpr int tableMaxWidth = 720;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void showBody();
    void search();
    void updateHighlight();
    void open(const QModelIndex &index);

    QPointer<RestockBlindController> m_controller;
    RestockBlindTableModel *m_model = nullptr;
    QSortFilterProxyModel *m_filter = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_noMatch = nullptr;
    QWidget *m_tablePage = nullptr;
    QTableView *m_table = nullptr;
    QString m_searchText;
    QPropertyNotifier m_listWatch;
};
