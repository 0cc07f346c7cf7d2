/*
 * Builds a list tab around a caller's item model. A RecordFilter proxy sits between the model and
 * the table: it hides rows through a predicate built from the applied search, numbers rows as
 * shown, and sorts through cached per-row keys. search reads the query and field only when the
 * button or Enter is used, installs the predicate and refreshes. showBody then picks the empty
 * text, the no-match text or the table from the source's and the proxy's row counts, and rewrites
 * the count label. Header clicks go to sortBy, and exportSheet reads back, through the proxy, what
 * the table shows.
 */
#include "kit/widgets/searchable_table_tab.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The label has no parent here; adding it to the stacked layout later gives it one.
QLabel *centredLabel(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Keeps the source's order until the tab sorts; asks the tab's predicate about each record.
class RecordFilter : public QSortFilterProxyModel
{
public:
    using Predicate = std::function<bool(const QVariantMap &)>;

    RecordFilter(int rowNumberColumn, QObject *parent)
        : QSortFilterProxyModel(parent), m_rowNumberColumn(rowNumberColumn)
    {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The number comes from the proxy row, not the source row, so after a sort or a search the
        // top row still reads 1; other roles of that column, SortRole among them, keep the
        // source's value.
        if (index.isValid() && index.column() == m_rowNumberColumn
            && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return QString::number(index.row() + 1);
        return QSortFilterProxyModel::data(index, role);
    }

    void setPredicate(Predicate predicate)
    {
        m_predicate = std::move(predicate);
        // Only the row filter runs again; the sort in force stays, and rows that come back take
        // their sorted places.
        invalidateRowsFilter();
    }

    void setSourceModel(QAbstractItemModel *source) override
    {
        // A sort compares each row many times; its key (a parsed price, a time stamp) is read
        // once per row. These run before the base class's own handlers of the same signals, so
        // the keys are gone before it sorts the changed rows again.
        if (source) {
            const auto forget = [this] { m_keys.clear(); };
            connect(source, &QAbstractItemModel::dataChanged, this, forget);
            connect(source, &QAbstractItemModel::rowsInserted, this, forget);
            connect(source, &QAbstractItemModel::rowsRemoved, this, forget);
            connect(source, &QAbstractItemModel::rowsMoved, this, forget);
            connect(source, &QAbstractItemModel::modelReset, this, forget);
            connect(source, &QAbstractItemModel::layoutChanged, this, forget);
        }
        QSortFilterProxyModel::setSourceModel(source);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &parent) const override
    {
        if (!m_predicate)
            return true;
        // The record is read from column 0 of the source row, and the predicate sees the whole
        // record rather than one cell.
        const QModelIndex index = sourceModel()->index(sourceRow, 0, parent);
        return m_predicate(index.data(SearchableTableTab::RecordRole).toMap());
    }

    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // Copies: reading the second key may grow the table and move the first.
        const SortKey keyA = key(left);
        const SortKey keyB = key(right);
        const QVariant &a = keyA.value;
        const QVariant &b = keyB.value;
        // A SortRole value wins; only when both rows lack one are the display texts compared by
        // locale. Example: the ints 9 and 10 compare as numbers, so 9 comes first, where text
        // order would put "10" first.
        if (a.isValid() || b.isValid()) {
            // A row without a value (a stored null) sorts after every value.
            if (!a.isValid() || !b.isValid())
                return a.isValid();
            // Mixed numeric types, an int against a double for instance, are both compared as
            // doubles.
            if (isNumber(a) && isNumber(b))
                return a.toDouble() < b.toDouble();
            // Other types, such as dates or strings, use QVariant's own ordering; a pair it cannot
            // order counts as not less.
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        }
        return keyA.text.localeAwareCompare(keyB.text) < 0;
    }

private:
    struct SortKey
    {
        QVariant value;
        QString text; // read only when there is no value
    };

    SortKey key(const QModelIndex &index) const
    {
        // The cache holds one column at a time, so a sort by another column starts it afresh.
        if (index.column() != m_keysColumn) {
            m_keys.clear();
            m_keysColumn = index.column();
        }
        // Rows are the source rows lessThan is given, keyed by row number alone.
        auto found = m_keys.constFind(index.row());
        if (found != m_keys.constEnd())
            return *found;
        SortKey key{index.data(SearchableTableTab::SortRole), {}};
        if (!key.value.isValid())
            key.text = index.data(Qt::DisplayRole).toString();
        // The stored copy is what is returned; the hash is mutable so that this const method can
        // fill it during a sort.
        return *m_keys.insert(index.row(), key);
    }

    static bool isNumber(const QVariant &v)
    {
        // Only these built-in numeric types count as numbers; a number stored as text goes to
        // QVariant::compare.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
        }
    }

    Predicate m_predicate;
    int m_rowNumberColumn = -1;
    // Sort keys of the source rows for one column, dropped when the source changes.
    mutable QHash<int, SortKey> m_keys;
    // -1 until the first key is read, so the first sort always begins with an empty cache.
    mutable int m_keysColumn = -1;
};

} // namespace

SearchableTableTab::SearchableTableTab(Config config, QAbstractItemModel *model, QWidget *parent)
    : QWidget(parent),
      m_config(std::move(config))
{
    const QString &prefix = m_config.namePrefix;
    // The search row and the table are built first because the layouts below place m_table and the
    // row.
    QWidget *searchRow = buildSearchRow();
    setUpTable(model);

    m_tablePage = new QWidget;
    auto *tableLayout = new QHBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table);

    m_empty = centredLabel(m_config.emptyText, prefix + u"EmptyLabel"_s);
    m_noMatch = centredLabel(m_config.noMatchText, prefix + u"NoMatchLabel"_s);

    // The count sits over the table's left edge.
    m_count = new QLabel;
    m_count->setObjectName(prefix + u"CountLabel"_s);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_count->setMaximumWidth(m_config.tableMaxWidth);
    m_count->setProperty("role", u"fieldLabel"_s); // small and muted, like a field's label

    // The stack shows one of three pages at a time; showBody picks which.
    auto *body = new QWidget;
    m_stack = new QStackedLayout(body);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_noMatch);
    m_stack->addWidget(m_tablePage);

    auto *layout = new QVBoxLayout(this);
    // Room at the bottom so the floating button does not cover the last row.
    layout->setContentsMargins(16, 16, 16, 88);
    layout->setSpacing(16);
    // Stretches on both sides centre the row and let it grow to its maximum width.
    auto *searchLine = new QHBoxLayout;
    searchLine->addStretch(1);
    searchLine->addWidget(searchRow, 100);
    searchLine->addStretch(1);
    layout->addLayout(searchLine);
    // In a row of its own, as the table is, so both are centred alike.
    auto *countLine = new QHBoxLayout;
    countLine->addWidget(m_count);
    layout->addLayout(countLine);
    layout->addWidget(body, 1);

    // A new list keeps the search in force; the stack follows every change of the rows, also
    // of rows the search hides (the filter, connected first, has caught up by then).
    connect(model, &QAbstractItemModel::modelReset, this, &SearchableTableTab::showBody);
    connect(model, &QAbstractItemModel::rowsInserted, this, &SearchableTableTab::showBody);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &SearchableTableTab::showBody);
    connect(model, &QAbstractItemModel::layoutChanged, this, &SearchableTableTab::showBody);
    // Sets the stretch column's width once before any Resize event reaches the table's filter.
    fitColumns();
    showBody();
}

QWidget *SearchableTableTab::buildSearchRow()
{
    const QString &prefix = m_config.namePrefix;
    auto *searchRow = new QWidget;
    searchRow->setObjectName(prefix + u"SearchRow"_s);
    searchRow->setMaximumWidth(m_config.searchMaxWidth);
    searchRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(8);

    if (!m_config.searchFields.isEmpty()) {
        // "전체", or no entry chosen, searches every field.
        m_fieldBox = new QComboBox;
        m_fieldBox->setObjectName(prefix + u"SearchFieldComboBox"_s);
        m_fieldBox->setAccessibleName(u"검색 구분"_s);
        m_fieldBox->setPlaceholderText(u"구분"_s);
        // Item data are the texts themselves; search uses only the entry's index.
        m_fieldBox->addItem(u"전체"_s, u"전체"_s);
        for (const QString &field : std::as_const(m_config.searchFields))
            m_fieldBox->addItem(field, field);
        // No entry is chosen at first, so the placeholder shows and a search covers every field.
        m_fieldBox->setCurrentIndex(-1);
        searchLayout->addWidget(m_fieldBox);
    }
    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(prefix + u"SearchLineEdit"_s);
    m_searchEdit->setPlaceholderText(m_config.searchHint);
    m_searchEdit->setAccessibleName(m_config.searchName);
    m_searchEdit->setClearButtonEnabled(true);
    auto *searchButton = new QPushButton(u"검색"_s);
    searchButton->setObjectName(prefix + u"SearchButton"_s);
    searchButton->setProperty("variant", u"filled"_s);
    // Only the button and Enter apply a search; edits to the text alone change nothing.
    connect(searchButton, &QPushButton::clicked, this, &SearchableTableTab::search);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &SearchableTableTab::search);
    searchLayout->addWidget(m_searchEdit, 1);
    searchLayout->addWidget(searchButton);
    return searchRow;
}

void SearchableTableTab::setUpTable(QAbstractItemModel *model)
{
    // A model without a parent is adopted and deleted with the tab; one that has a parent stays
    // with it.
    if (!model->parent())
        model->setParent(this);
    // The filter gets its source here, before the constructor connects showBody to the same source
    // signals, so showBody reads counts the filter has already updated.
    auto *filter = new RecordFilter(m_config.rowNumberColumn, this);
    filter->setSourceModel(model);
    m_filter = filter;

    m_table = new QTableView;
    m_table->setObjectName(m_config.tableName);
    m_table->setAccessibleName(m_config.listName);
    m_table->setModel(m_filter);
    m_table->setMaximumWidth(m_config.tableMaxWidth);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setCornerButtonEnabled(false);
    m_table->setCursor(Qt::PointingHandCursor);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    // Fixed row heights keep thousands of rows cheap to lay out.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_config.rowHeight);
    QHeaderView *header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(m_config.sortable);
    if (m_config.sortable) {
        header->setSortIndicatorShown(true);
        // -1 marks no column as sorted, matching m_sortColumn's starting -1.
        header->setSortIndicator(-1, Qt::AscendingOrder);
        connect(header, &QHeaderView::sectionClicked, this, &SearchableTableTab::sortBy);
    }
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setMinimumSectionSize(40);
    // Columns past the widths list keep the header's defaults. Every 0 makes its column stretch,
    // and with several zeros the last one becomes m_stretchColumn.
    for (int c = 0; c < m_config.columnWidths.size(); ++c) {
        const int width = m_config.columnWidths.at(c);
        if (width == 0) {
            m_stretchColumn = c;
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        header->resizeSection(c, width);
    }
    connect(m_table, &QTableView::clicked, this, &SearchableTableTab::open);
    // The filter catches the table's resizes, for fitColumns, and its Enter, Return and Space
    // keys.
    m_table->installEventFilter(this);
}

void SearchableTableTab::sortBy(int column)
{
    // A column outside the proxy's range, or a tab that does not sort, leaves the sort as it is.
    if (!m_config.sortable || column < 0 || column >= m_filter->columnCount())
        return;
    // Example: a first click on column 2 sorts it ascending, the next click descending, the next
    // ascending again; a click on another column always starts ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    // Sorted rows stay sorted as rows come, change and go (the proxy sorts dynamically).
    m_filter->sort(column, m_sortOrder);
    m_table->horizontalHeader()->setSortIndicator(column, m_sortOrder);
}

void SearchableTableTab::search()
{
    // Trimmed, so a query of only spaces clears the search just as an empty one does.
    m_query = m_searchEdit->text().trimmed();
    // Entry 0 is "전체".
    const int entry = m_fieldBox ? m_fieldBox->currentIndex() : -1;
    // Example: selector entry 2, the second of searchFields, gives field 1; entry 0 or no entry
    // gives -1.
    m_field = entry > 0 ? entry - 1 : -1;
    auto *filter = static_cast<RecordFilter *>(m_filter);
    // With no query, or no matches function, the predicate is cleared and every row shows.
    if (m_query.isEmpty() || !m_config.matches) {
        filter->setPredicate({});
    } else {
        // The lambda holds its own copies of the matcher, the field and the query, so later edits
        // to the line edit leave the filter as it is until search runs again.
        filter->setPredicate(
            [matches = m_config.matches, field = m_field,
             query = m_query](const QVariantMap &record) { return matches(record, field, query); });
    }
    // A new predicate raises none of the source signals showBody listens to, so it is called here.
    showBody();
}

QString SearchableTableTab::countText(int shown, int total, bool searching)
{
    // Example: countText(3, 10, true) gives "3건 / 총 10건", and countText(3, 10, false) gives "총
    // 10건".
    return searching ? u"%1건 / 총 %2건"_s.arg(shown).arg(total) : u"총 %1건"_s.arg(total);
}

void SearchableTableTab::showBody()
{
    // The total counts the source's rows and the shown count the proxy's; whether a search is in
    // force is judged by the stored query.
    const int total = m_filter->sourceModel()->rowCount();
    m_count->setText(countText(m_filter->rowCount(), total, !m_query.isEmpty()));
    // An empty list says so on its own.
    m_count->setVisible(total > 0);
    // Example: 10 source rows with 0 left after the search show the no-match text; 0 source rows
    // show the empty text whatever the query.
    if (total == 0)
        m_stack->setCurrentWidget(m_empty);
    else if (m_filter->rowCount() == 0)
        m_stack->setCurrentWidget(m_noMatch);
    else
        m_stack->setCurrentWidget(m_tablePage);
}

void SearchableTableTab::fitColumns()
{
    // Nothing to do without a stretch column, or when the table is never meant to scroll sideways.
    if (m_stretchColumn < 0 || m_config.tableMinWidth <= 0)
        return;
    // The stretching column takes what is left; below the minimum width the table scrolls
    // sideways.
    int fixed = 0;
    // The stretch column's 0 adds nothing, so this sums the other columns' widths.
    for (int width : std::as_const(m_config.columnWidths))
        fixed += width;
    QHeaderView *header = m_table->horizontalHeader();
    const int available = m_table->viewport()->width();
    // Example: with a minimum of 900, a frame width of 1 and 600 fixed, a table 800 wide with a
    // 798-wide viewport gets a stretch column of max(898, 798) - 600 = 298, so the columns span
    // 898 and the view scrolls.
    if (m_table->width() >= m_config.tableMinWidth) {
        header->setSectionResizeMode(m_stretchColumn, QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(m_stretchColumn, QHeaderView::Fixed);
        header->resizeSection(m_stretchColumn,
                              qMax(m_config.tableMinWidth - 2 * m_table->frameWidth(), available)
                                  - fixed);
    }
}

void SearchableTableTab::open(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The clicked row is deselected before its record is passed on.
    m_table->clearSelection();
    openRow(index.data(RecordRole).toMap());
}

void SearchableTableTab::openRow(const QVariantMap &record)
{
    // Without an openRow function nothing happens, unless a subclass overrides this method.
    if (m_config.openRow)
        m_config.openRow(record);
}

QAbstractItemModel *SearchableTableTab::sourceModel() const
{
    return m_filter->sourceModel();
}

bool SearchableTableTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table) {
        if (event->type() == QEvent::Resize) {
            fitColumns();
        } else if (event->type() == QEvent::KeyPress) {
            // The keyboard opens the current row like a click does.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                open(m_table->currentIndex());
                // Returning true keeps the key from the table's own handling.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

ExportSheet SearchableTableTab::exportSheet() const
{
    ExportSheet sheet;
    sheet.listName = m_config.listName;
    sheet.searchText = m_query;
    // m_field is -1 for every field, and then searchField stays empty.
    if (m_field >= 0 && m_field < m_config.searchFields.size())
        sheet.searchField = m_config.searchFields.at(m_field);
    QList<int> columns;
    // Hidden columns are skipped; columns records the proxy column behind each kept slot, so the
    // cells line up with the headers.
    for (int c = 0; c < m_filter->columnCount(); ++c) {
        if (m_table->isColumnHidden(c))
            continue;
        columns.append(c);
        sheet.headers.append(m_filter->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    const int rows = m_filter->rowCount();
    sheet.rows.reserve(rows);
    // Rows are read in proxy order, so the sort and the search in force carry into the sheet.
    for (int r = 0; r < rows; ++r) {
        QVariantList cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells.append(exportCell(m_filter->index(r, c).data(Qt::DisplayRole).toString()));
        sheet.rows.append(cells);
    }
    // A column with neither header nor text (a row's check box) carries nothing to a sheet.
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        if (!sheet.headers.at(i).isEmpty())
            continue;
        const bool blank = std::all_of(sheet.rows.cbegin(), sheet.rows.cend(),
                                       [i](const QVariantList &row) { return row.at(i).toString().isEmpty(); });
        if (!blank)
            continue;
        sheet.headers.removeAt(i);
        for (QVariantList &row : sheet.rows)
            row.removeAt(i);
    }
    return sheet;
}
