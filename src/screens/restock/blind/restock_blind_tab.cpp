/*
 * Shows the controller's restockBlindList in a searchable table with fixed column widths and a
 * name search. The model is refilled whenever the list property changes. The highlight colour for
 * unavailable rows follows the theme mode. Choosing a row loads it into the controller and opens
 * the dialog on it.
 */
#include "screens/restock/blind/restock_blind_tab.h"

#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_table_model.h"
#include "screens/restock/blind/restock_blind_entry.h"

#include "kit/state/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

SearchableTableTab::Config blindTabConfig()
{
    using Model = RestockBlindTableModel;
    QList<int> widths(Model::ColumnCount, 0);
    widths[Model::CheckColumn] = 44;
    widths[Model::NoColumn] = 64;
    widths[Model::CategoryColumn] = 110;
    widths[Model::DateColumn] = 120;
    return {
        .namePrefix = u"restock"_s,
        .tableName = u"restockBlindTableView"_s,
        .listName = u"블라인드 재입고일정"_s,
        .emptyText = u"데이터가 없습니다"_s,
        .searchHint = u"제품명을 입력해주세요"_s,
        .searchName = u"제품명 검색"_s,
        .columnWidths = widths,
        .searchMaxWidth = RestockBlindTab::searchRowMaxWidth,
        .tableMaxWidth = RestockBlindTab::tableMaxWidth,
        .rowHeight = 44,
        .matches =
            [](const QVariantMap &record, int, const QString &query) {
                // Only the name is searched, as a case-insensitive substring, so typing a category
                // label or a date finds nothing.
                return record.value(RestockEntry::nameKey())
                    .toString()
                    .contains(query, Qt::CaseInsensitive);
            },
    };
}

} // namespace

RestockBlindTab::RestockBlindTab(QWidget *parent)
    : SearchableTableTab(blindTabConfig(), new RestockBlindTableModel, parent),
      m_controller(Registry::instance().find<RestockBlindController>())
{
    setObjectName(u"restockBlindTab"_s);
    // The cast holds because this constructor passed a RestockBlindTableModel to the base as its
    // source model.
    m_model = static_cast<RestockBlindTableModel *>(sourceModel());
    // The unticked boxes stay visible on the dark background too.
    tableView()->setStyleSheet(
        u"QTableView#restockBlindTableView::indicator { width: 14px; height: 14px;"
        " border: 1px solid #9E9E9E; border-radius: 2px; background: transparent; }"_s);

    // Set before the first rebuild so the rows appear in the current theme's colour; later mode
    // changes repaint through setHighlightColor.
    updateHighlight();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &RestockBlindTab::updateHighlight);
    rebuild();
    // The notifier must stay alive in m_listWatch; once it is dropped the table stops following
    // the list.
    m_listWatch = m_controller->restockBlindList.addNotifier([this] { rebuild(); });
}

void RestockBlindTab::rebuild()
{
    // With the controller gone, the table empties instead of keeping stale rows.
    m_model->setRows(m_controller ? m_controller->restockBlindList.value() : QList<QVariantMap>());
}

void RestockBlindTab::updateHighlight()
{
    m_model->setHighlightColor(colorScheme(ThemeMode::instance().mode()).error);
}

void RestockBlindTab::openRow(const QVariantMap &record)
{
    if (!m_controller)
        return;
    // The record goes into the controller's form state before the dialog is built, because the
    // dialog reads its mode and fields when constructed.
    m_controller->fetchRestockBlind(record);
    RestockBlindAlertDialog::open();
}
