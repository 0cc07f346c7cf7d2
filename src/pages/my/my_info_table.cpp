/*
 * Shows label–value pairs in a two-column, read-only table whose height is fitted to its rows, so
 * the table itself does not scroll. setRows rebuilds the items, then applyTheme colours them and
 * fitHeight sets the fixed height. A theme change recolours the table, and font or style changes
 * and resizes fit the height again. A private delegate fills each cell's background over the whole
 * cell and insets the text by 12 and 8 pixels.
 */
#include "pages/my/my_info_table.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 8;

QColor labelBackground(bool dark)
{
    // Label cells get a fixed grey that depends only on dark or light mode, not on the colour
    // scheme.
    return dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE);
}

// Cells with their own background and some room around the text. A style-sheet padding would
// take the cell backgrounds away, so the room is made here.
class MyInfoCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QVariant background = index.data(Qt::BackgroundRole);
        // The item's background fills the full cell before the padding is taken off, so the colour
        // reaches the grid lines.
        if (background.canConvert<QBrush>())
            painter->fillRect(option.rect, background.value<QBrush>());
        QStyleOptionViewItem inner = option;
        // Text is laid out inside the cell shrunk by 12 pixels on each side and 8 pixels at the
        // top and bottom.
        inner.rect = option.rect.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
        inner.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, inner, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The hint is the base size plus the padding on both sides: a text needing 100×20 reports
        // 124×36, so the content-sized rows include the padding.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kPaddingX, 2 * kPaddingY);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The background is painted in paint(), outside the padding.
        option->backgroundBrush = Qt::NoBrush;
    }
};
} // namespace

MyInfoTable::MyInfoTable(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Column 0 stays at kLabelWidth and column 1 takes the rest, which leaves values about 270 of
    // the 400-pixel maximum.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->resizeSection(0, kLabelWidth);
    // Rows grow to fit wrapped values, and fitHeight then sums these heights.
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(true);
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off because the fixed height shows every row; any scrolling happens in
    // the enclosing scroll area.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMaximumWidth(kMaxWidth);
    setItemDelegate(new MyInfoCellDelegate(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Called once now as well, so the style sheet is in place before any rows exist.
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &MyInfoTable::applyTheme);
    applyTheme();
}

void MyInfoTable::setRows(const QList<MyInfoRow> &rows)
{
    // clearContents deletes the old items; setRowCount then drops or adds rows to match the new
    // list.
    clearContents();
    setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        buildTableRow(i, rows.at(i).first, rows.at(i).second);
    // New items have no background yet, so applyTheme runs again to colour them.
    applyTheme();
    fitHeight();
}

QString MyInfoTable::valueOf(const QString &label) const
{
    for (int row = 0; row < rowCount(); ++row) {
        // Returns the value of the first row whose label matches; an unknown label or a missing
        // value cell gives the empty text.
        if (item(row, 0) && item(row, 0)->text() == label)
            return item(row, 1) ? item(row, 1)->text() : QString();
    }
    return {};
}

void MyInfoTable::buildTableRow(int row, const QString &label, const QString &value)
{
    auto *labelItem = new QTableWidgetItem(label);
    QFont semiBold = font();
    semiBold.setWeight(QFont::DemiBold);
    labelItem->setFont(semiBold);
    labelItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With only ItemIsEnabled, cells can be neither selected nor edited.
    labelItem->setFlags(Qt::ItemIsEnabled);
    auto *valueItem = new QTableWidgetItem(value);
    valueItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    valueItem->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, labelItem);
    setItem(row, 1, valueItem);
}

void MyInfoTable::applyTheme()
{
    const QString mode = ThemeMode::instance().mode();
    const ColorScheme scheme = colorScheme(mode);
    const bool dark = ThemeMode::instance().isDark();
    // The style sheet sets the surface, text colour and grey border and grid; the cell backgrounds
    // are set on each item below, because the delegate paints them from the items.
    setStyleSheet(u"QTableWidget { background: %1; color: %2; border: 1px solid #9E9E9E;"
                  " gridline-color: #9E9E9E; }"_s
                      .arg(qssColor(scheme.surface), qssColor(scheme.onSurface)));
    for (int row = 0; row < rowCount(); ++row) {
        if (QTableWidgetItem *labelItem = item(row, 0))
            labelItem->setBackground(labelBackground(dark));
        if (QTableWidgetItem *valueItem = item(row, 1))
            valueItem->setBackground(scheme.surface);
    }
}

void MyInfoTable::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // Font and style changes alter row heights, so the fixed height is measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

void MyInfoTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // Wrapped values may need more lines at a new width.
    resizeRowsToContents();
    fitHeight();
}

void MyInfoTable::fitHeight()
{
    // The height is the frame at top and bottom plus every row. With a frame width of 1 and three
    // 36-pixel rows, that is 2 + 108 = 110.
    int height = 2 * frameWidth();
    for (int row = 0; row < rowCount(); ++row)
        height += rowHeight(row);
    setFixedHeight(height);
}
