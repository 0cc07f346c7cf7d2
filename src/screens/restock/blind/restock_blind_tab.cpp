#include "restock_blind_tab.h"

#include "restock_blind_alert_dialog.h"
#include "restock_blind_controller.h"
#include "restock_blind_table_model.h"

#include "kit/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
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

RestockBlindTab::RestockBlindTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<RestockBlindController>())
{
    setObjectName(u"restockBlindTab"_s);

    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(u"restockSearchLineEdit"_s);
    m_searchEdit->setPlaceholderText(u"제품명을 입력해주세요"_s);
    m_searchEdit->setAccessibleName(u"제품명 검색"_s);
    m_searchEdit->setClearButtonEnabled(true);
    auto *searchButton = new QPushButton(u"검색"_s);
    searchButton->setObjectName(u"restockSearchButton"_s);
    searchButton->setProperty("variant", u"filled"_s);
    connect(searchButton, &QPushButton::clicked, this, &RestockBlindTab::search);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &RestockBlindTab::search);
    auto *searchRow = new QWidget;
    searchRow->setObjectName(u"restockSearchRow"_s);
    searchRow->setMaximumWidth(searchRowMaxWidth);
    searchRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(8);
    searchLayout->addWidget(m_searchEdit, 1);
    searchLayout->addWidget(searchButton);

    m_model = new RestockBlindTableModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterKeyColumn(RestockBlindTableModel::NameColumn);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_table = new QTableView;
    m_table->setObjectName(u"restockBlindTableView"_s);
    m_table->setAccessibleName(u"블라인드 재입고일정"_s);
    m_table->setModel(m_filter);
    m_table->setMaximumWidth(tableMaxWidth);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setCursor(Qt::PointingHandCursor);
    m_table->verticalHeader()->hide();
    // The unticked boxes stay visible on the dark background too.
    m_table->setStyleSheet(u"QTableView#restockBlindTableView::indicator { width: 14px; height: 14px;"
                           " border: 1px solid #9E9E9E; border-radius: 2px; background: transparent; }"_s);
    // Fixed row heights keep thousands of rows cheap to lay out.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(44);
    QHeaderView *header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setMinimumSectionSize(40);
    for (const auto &[column, width] : {std::pair{int(RestockBlindTableModel::CheckColumn), 44},
                                        {int(RestockBlindTableModel::NoColumn), 64},
                                        {int(RestockBlindTableModel::CategoryColumn), 110},
                                        {int(RestockBlindTableModel::DateColumn), 120}}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, width);
    }
    header->setSectionResizeMode(RestockBlindTableModel::NameColumn, QHeaderView::Stretch);
    connect(m_table, &QTableView::clicked, this, &RestockBlindTab::open);
    m_table->installEventFilter(this);

    m_tablePage = new QWidget;
    auto *tableLayout = new QHBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table);

    m_empty = centredLabel(u"데이터가 없습니다"_s, u"restockEmptyLabel"_s);
    m_noMatch = centredLabel(u"검색 결과가 없습니다"_s, u"restockNoMatchLabel"_s);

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
    layout->addWidget(body, 1);

    updateHighlight();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &RestockBlindTab::updateHighlight);
    rebuild();
    m_listWatch = m_controller->restockBlindList.addNotifier([this] { rebuild(); });
}

void RestockBlindTab::rebuild()
{
    m_model->setRows(m_controller ? m_controller->restockBlindList.value() : QList<QVariantMap>());
    showBody();
}

void RestockBlindTab::showBody()
{
    if (m_model->rowCount() == 0)
        m_stack->setCurrentWidget(m_empty);
    else if (m_filter->rowCount() == 0)
        m_stack->setCurrentWidget(m_noMatch);
    else
        m_stack->setCurrentWidget(m_tablePage);
}

void RestockBlindTab::search()
{
    // Typing alone does not narrow the table; pressing "검색" or Enter does.
    m_searchText = m_searchEdit->text().trimmed();
    m_filter->setFilterFixedString(m_searchText);
    showBody();
}

void RestockBlindTab::updateHighlight()
{
    m_model->setHighlightColor(colorScheme(ThemeMode::instance().mode()).error);
}

void RestockBlindTab::open(const QModelIndex &index)
{
    if (!index.isValid() || !m_controller)
        return;
    m_table->clearSelection();
    m_controller->fetchRestockBlind(index.data(RestockBlindTableModel::RecordRole).toMap());
    RestockBlindAlertDialog::open();
}

bool RestockBlindTab::eventFilter(QObject *watched, QEvent *event)
{
    // The keyboard opens the current row like a click does.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            open(m_table->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
