#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

#include "kit/widgets/xlsx_export.h"

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QStackedLayout;
class QTableView;

// A list tab: a centred search row (an optional "구분" selector whose first entry "전체" searches
// every field, the search field and "검색"), the row count ("총 N건"; "N건 / 총 M건" while a
// search is in force), and below it the table of the model's rows, the no-match text when the
// search finds nothing, or the empty text when there are no rows at all. "검색" or Enter in the
// field applies the search; typing alone does not. A click, Enter or Space on a row opens it.
// A sortable tab sorts by a column when its header is clicked (ascending; the same header again:
// descending), by the model's SortRole value when it gives one (numbers as numbers), else by
// the cell's text; the sort stays in force while the rows change. Unsorted, the model's order.
//
// The model gives each row's record under RecordRole. Object names: <prefix>SearchRow,
// <prefix>SearchFieldComboBox, <prefix>SearchLineEdit, <prefix>SearchButton, <prefix>CountLabel,
// the table's name, <prefix>EmptyLabel, <prefix>NoMatchLabel.
class SearchableTableTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RecordRole = Qt::UserRole + 1;
    // What a sortable column sorts by (a number, a date); none: the cell's text.
    static constexpr int SortRole = Qt::UserRole + 100;

    struct Config
    {
        QString namePrefix;
        QString tableName;
        // The table's accessible name.
        QString listName;
        QString emptyText;
        QString noMatchText = QStringLiteral("검색 결과가 없습니다");
        QString searchHint = QStringLiteral("검색어를 입력해주세요");
        QString searchName = QStringLiteral("검색어");
        // The selector's entries after "전체"; none: no selector.
        QStringList searchFields;
        // Per column; 0: the column that takes the remaining width.
        QList<int> columnWidths;
        int searchMaxWidth = 560;
        int tableMaxWidth = 1280;
        // Narrower than this the table scrolls sideways; 0: it never does.
        int tableMinWidth = 0;
        int rowHeight = 56;
        // Whether a row stays with this query (trimmed, never empty); field is the index into
        // searchFields, -1 for every field ("전체", or none chosen).
        std::function<bool(const QVariantMap &record, int field, const QString &query)> matches;
        // What a row opens; a subclass may override openRow instead.
        std::function<void(const QVariantMap &record)> openRow = {};
        // Header clicks sort (see above).
        bool sortable = false;
        // A column that numbers the rows as shown (1 at the top, also sorted or searched);
        // -1: none, the model's own text.
        int rowNumberColumn = -1;
    };

    // The tab takes the model (rows with their record under RecordRole) as its child when it
    // has no parent.
    SearchableTableTab(Config config, QAbstractItemModel *model, QWidget *parent = nullptr);

    QTableView *tableView() const { return m_table; }
    QAbstractItemModel *sourceModel() const;
    // The search in force: its query (empty: every row) and field (-1: all).
    QString searchText() const { return m_query; }
    int searchField() const { return m_field; }

    // The rows the table shows, in its order and with its search in force: the visible
    // columns under their header texts, each cell as the table shows it.
    ExportSheet exportSheet() const;

    // The count line: "총 N건", or "N건 / 총 M건" while a query filters.
    static QString countText(int shown, int total, bool searching);

    // As a header click does: the column ascending, or descending when it is already sorted
    // ascending. Nothing for a tab that does not sort.
    void sortBy(int column);
    // The sort in force; -1: the model's order.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

protected:
    virtual void openRow(const QVariantMap &record);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSearchRow();
    void setUpTable(QAbstractItemModel *model);
    void search();
    void showBody();
    void fitColumns();
    void open(const QModelIndex &index);

    Config m_config;
    QSortFilterProxyModel *m_filter = nullptr;
    QComboBox *m_fieldBox = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QTableView *m_table = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_noMatch = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_tablePage = nullptr;
    QString m_query;
    int m_field = -1;
    int m_stretchColumn = -1;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
