#include "partner_list_tab.h"

#include "partner_chip_delegate.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *centredLabel(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

PartnerListTab::PartnerListTab(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    const QString &prefix = m_config.namePrefix;

    // Search bar: the selector picks the field (none: all of them); "검색" or Enter applies.
    m_fieldBox = new QComboBox;
    m_fieldBox->setObjectName(prefix + u"SearchFieldComboBox"_s);
    m_fieldBox->setAccessibleName(u"검색 구분"_s);
    m_fieldBox->setPlaceholderText(u"구분"_s);
    for (const PartnerSearchField &field : std::as_const(m_config.searchFields))
        m_fieldBox->addItem(field.label, field.label);
    m_fieldBox->setCurrentIndex(-1);
    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(prefix + u"SearchLineEdit"_s);
    m_searchEdit->setPlaceholderText(u"검색어를 입력해주세요"_s);
    m_searchEdit->setAccessibleName(u"검색어"_s);
    m_searchEdit->setClearButtonEnabled(true);
    auto *searchButton = new QPushButton(u"검색"_s);
    searchButton->setObjectName(prefix + u"SearchButton"_s);
    searchButton->setProperty("variant", u"filled"_s);
    connect(searchButton, &QPushButton::clicked, this, &PartnerListTab::search);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &PartnerListTab::search);

    auto *searchRow = new QWidget;
    searchRow->setObjectName(prefix + u"SearchRow"_s);
    searchRow->setMaximumWidth(searchBarMaxWidth);
    searchRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(8);
    searchLayout->addWidget(m_fieldBox);
    searchLayout->addWidget(m_searchEdit, 1);
    searchLayout->addWidget(searchButton);

    m_model = new PartnerTableModel(m_config.columns, this);
    m_table = new QTableView;
    m_table->setObjectName(prefix + u"TableView"_s);
    m_table->setAccessibleName(m_config.listName);
    m_table->setModel(m_model);
    m_table->setMaximumWidth(tableMaxWidth);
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
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView *header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setMinimumSectionSize(40);
    auto *chips = new PartnerChipDelegate(m_table);
    for (int c = 0; c < m_config.columns.size(); ++c) {
        const PartnerColumn &column = m_config.columns.at(c);
        if (column.width == 0) {
            m_stretchColumn = c;
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        header->resizeSection(c, column.width);
        if (column.chip)
            m_table->setItemDelegateForColumn(c, chips);
    }
    connect(m_table, &QTableView::clicked, this, &PartnerListTab::open);
    m_table->installEventFilter(this);

    m_tablePage = new QWidget;
    auto *tableLayout = new QHBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table);

    m_empty = centredLabel(m_config.emptyText, prefix + u"EmptyLabel"_s);
    m_noMatch = centredLabel(u"검색 결과가 없습니다"_s, prefix + u"NoMatchLabel"_s);

    auto *body = new QWidget;
    m_stack = new QStackedLayout(body);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_noMatch);
    m_stack->addWidget(m_tablePage);

    auto *layout = new QVBoxLayout(this);
    // Room at the bottom so the floating button does not cover the last row.
    layout->setContentsMargins(16, 16, 16, 88);
    layout->setSpacing(16);
    auto *searchLine = new QHBoxLayout;
    searchLine->addStretch(1);
    searchLine->addWidget(searchRow, 100);
    searchLine->addStretch(1);
    layout->addLayout(searchLine);
    layout->addWidget(body, 1);

    fitColumns();
    showBody();
}

void PartnerListTab::setRows(const QList<QVariantMap> &rows)
{
    m_model->setRows(rows);
    showBody();
}

void PartnerListTab::search()
{
    // Typing alone does not narrow the table; "검색" or Enter does.
    QList<PartnerSearchField> fields;
    const int chosen = m_fieldBox->currentIndex();
    if (chosen >= 0 && chosen < m_config.searchFields.size())
        fields.append(m_config.searchFields.at(chosen));
    else
        fields = m_config.searchFields;
    m_model->setSearch(PartnerSearch(fields, m_searchEdit->text()));
    showBody();
}

void PartnerListTab::showBody()
{
    if (m_model->listedCount() == 0)
        m_stack->setCurrentWidget(m_empty);
    else if (m_model->rowCount() == 0)
        m_stack->setCurrentWidget(m_noMatch);
    else
        m_stack->setCurrentWidget(m_tablePage);
}

void PartnerListTab::fitColumns()
{
    if (m_stretchColumn < 0)
        return;
    // The name column takes what is left; below the minimum width the table scrolls sideways.
    int fixed = 0;
    for (const PartnerColumn &column : std::as_const(m_config.columns))
        fixed += column.width;
    QHeaderView *header = m_table->horizontalHeader();
    const int available = m_table->viewport()->width();
    if (m_table->width() >= tableMinWidth) {
        header->setSectionResizeMode(m_stretchColumn, QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(m_stretchColumn, QHeaderView::Fixed);
        header->resizeSection(m_stretchColumn, qMax(tableMinWidth - 2 * m_table->frameWidth(), available) - fixed);
    }
}

void PartnerListTab::open(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_table->clearSelection();
    openRow(index.data(PartnerTableModel::RecordRole).toMap());
}

bool PartnerListTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table) {
        if (event->type() == QEvent::Resize) {
            fitColumns();
        } else if (event->type() == QEvent::KeyPress) {
            // The keyboard opens the current row like a click does.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                open(m_table->currentIndex());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
