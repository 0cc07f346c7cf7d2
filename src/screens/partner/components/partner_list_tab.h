#pragma once

#include "partner_search.h"
#include "partner_table_model.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QTableView;

// What a partner list tab shows: the search bar (selector, query, "검색"), and below it the
// table of the controller's list, "검색 결과가 없습니다" when the search matches nothing, or
// the tab's empty text when the list is empty. A tap (or Enter) on a row asks openRow.
//
// Object names: <prefix>SearchFieldComboBox, <prefix>SearchLineEdit, <prefix>SearchButton,
// <prefix>TableView, <prefix>EmptyLabel, <prefix>NoMatchLabel.
class PartnerListTab : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        QString namePrefix;
        QString listName;
        QString emptyText;
        QList<PartnerColumn> columns;
        QList<PartnerSearchField> searchFields;
    };

    explicit PartnerListTab(Config config, QWidget *parent = nullptr);

    // The table never grows wider; it scrolls sideways below the minimum.
    static constexpr int tableMaxWidth = 1280;
    static constexpr int tableMinWidth = 960;
    static constexpr int searchBarMaxWidth = 560;
    static constexpr int rowHeight = 56;

    PartnerTableModel *model() const { return m_model; }
    QTableView *tableView() const { return m_table; }

protected:
    // The controller's list changed.
    void setRows(const QList<QVariantMap> &rows);
    // The row with this record was tapped.
    virtual void openRow(const QVariantMap &record) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void showBody();
    void fitColumns();
    void open(const QModelIndex &index);

    Config m_config;
    PartnerTableModel *m_model = nullptr;
    QComboBox *m_fieldBox = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QTableView *m_table = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_noMatch = nullptr;
    QWidget *m_tablePage = nullptr;
    int m_stretchColumn = -1;
};
