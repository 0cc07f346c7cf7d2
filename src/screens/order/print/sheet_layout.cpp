/*
 * Lays out and paints the printed order forms on a paged device, with every size given in
 * millimetres and turned into device pixels through the device's logical DPI. Each Block knows its
 * height before anything is drawn: SheetTable splits the page width among its columns by weight
 * and sizes each row to its most wrapped cell. paint() first places every body block on pages,
 * then draws each page's head, its placed blocks and a numbered footer. Draw callbacks get the
 * painter only when called and capture copies of the texts and widths they need. Each drawing
 * method sets pen and font on the shared QPainter itself, so the helpers can be called in any
 * order.
 */
#include "screens/order/print/sheet_layout.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Border colour for every frame, shade for header and label cells, a lighter shade for party
// labels, and grey for notes and the footer.
const QColor kLine(0x5F, 0x5F, 0x5F);
const QColor kShade(0xEC, 0xEE, 0xF1);
const QColor kLightShade(0xF6, 0xF7, 0xF9);
const QColor kMuted(0x70, 0x70, 0x70);

// Used both to measure rows in rowBlock and to draw them in cells, so a row is as tall as the text
// it paints.
constexpr qreal kCellFontPoints = 8.5;
constexpr qreal kCellPadXMm = 1.4;
constexpr qreal kCellPadYMm = 0.8; // a one-line row stays at the minimum height at any resolution
constexpr qreal kRowMinMm = 6.5;
// Band kept free at the foot of each page: paint() places no block below it, and footer() draws in
// its lower 6 mm.
constexpr qreal kFooterMm = 8;

} // namespace

// Height is the sum of the parts, and the draw callback lays them top down, each at its own
// height; with heights 20 and 30 the block is 50 high and the second part starts 20 below the top.
// An empty list gives a zero-height block that draws nothing.
Block stacked(const QList<Block> &blocks)
{
    Block block;
    for (const Block &part : blocks)
        block.height += part.height;
    // Captures the list by copy, so the block stays usable after the caller's list is gone.
    block.draw = [blocks](SheetPainter &p, const QRectF &r) {
        qreal top = r.top();
        for (const Block &part : blocks) {
            part.draw(p, QRectF(r.left(), top, r.width(), part.height));
            top += part.height;
        }
    };
    return block;
}

// A fixed 7.5 mm band with the column titles, drawn bold, shaded and centred by cells().
Block SheetTable::headerBlock() const
{
    Block block;
    block.height = m_painter->mm(7.5);
    // Copies rather than the members, because the block can outlive the SheetTable.
    const QList<TableColumn> columns = m_columns;
    const QList<qreal> widths = m_widths;
    QStringList titles;
    for (const TableColumn &column : columns)
        titles << column.title;
    block.draw = [=](SheetPainter &p, const QRectF &r) {
        p.cells(r, widths, titles, columns, true);
    };
    return block;
}

// Needs a table made by SheetPainter::table, which sets m_painter. The height is the tallest
// wrapped cell plus padding above and below, and never less than kRowMinMm; at 300 dpi that floor
// is about 77 px.
Block SheetTable::rowBlock(const QStringList &cells) const
{
    Block block;
    block.row = true;
    const SheetPainter &sp = *m_painter;
    const QFont font = sp.font(kCellFontPoints);
    qreal height = sp.mm(kRowMinMm);
    // Stops at the shorter of cells and columns; cells() likewise leaves extra columns blank and
    // skips extra texts.
    for (qsizetype i = 0; i < cells.size() && i < m_widths.size(); ++i) {
        // Subtracts the side padding on both sides, matching the rectangle cells() draws the text
        // into.
        const qreal inner = m_widths.at(i) - 2 * sp.mm(kCellPadXMm);
        height = std::max(height, sp.textHeight(cells.at(i), font, inner) + 2 * sp.mm(kCellPadYMm));
    }
    block.height = height;
    const QList<TableColumn> columns = m_columns;
    const QList<qreal> widths = m_widths;
    block.draw = [=](SheetPainter &p, const QRectF &r) {
        p.cells(r, widths, cells, columns, false);
    };
    return block;
}

// The device must not be null. For example, 1200 dpi gives about 47.24 px per millimetre, which
// every mm() call multiplies by.
SheetPainter::SheetPainter(QPainter *painter, QPagedPaintDevice *device)
    : m_painter(painter),
      m_device(device),
      m_dotsPerMm(device->logicalDpiX() / 25.4)
{
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

QFont SheetPainter::font(qreal points, bool bold) const
{
    // The program's own typeface; Debian names the same font "Noto Sans CJK KR".
    QFont font;
    font.setFamilies({u"Noto Sans KR"_s, u"Noto Sans CJK KR"_s});
    font.setPointSizeF(points);
    font.setBold(bold);
    // Preview and PDF measure alike at any resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Shaped, this font turns digits after Latin letters ("SM-1000") into glyphs that the PDF's
    // text layer cannot name, so search and copy (and pdftotext) would lose them. Korean, Latin
    // and digits need no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

qreal SheetPainter::width() const
{
    return m_device->width();
}

qreal SheetPainter::height() const
{
    return m_device->height();
}

qreal SheetPainter::textHeight(const QString &text, const QFont &font, qreal width) const
{
    // Measures against the device, so heights come out in the same pixels the painter draws in.
    const QFontMetricsF metrics(font, m_device);
    const QRectF need =
        metrics.boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e9), Qt::TextWordWrap, text);
    // Even empty text takes one line.
    return std::max(need.height(), metrics.height());
}

// The table keeps a pointer to this painter, so it must not outlive it.
SheetTable SheetPainter::table(const QList<TableColumn> &columns) const
{
    SheetTable table;
    table.m_painter = this;
    table.m_columns = columns;
    qreal total = 0;
    for (const TableColumn &column : columns)
        total += column.weight;
    for (const TableColumn &column : columns)
        table.m_widths << width() * column.weight / std::max<qreal>(total, 1);
    return table;
}

// The text is measured at the width left after the 24 mm label and 2 mm padding on each side. The
// box is at least 8 mm high, and the block adds a 4 mm empty gap below it.
Block SheetPainter::noteBlock(const QString &label, const QString &text) const
{
    constexpr qreal labelMm = 24;
    const QFont body = font(9);
    const qreal inner = width() - mm(labelMm) - 2 * mm(2);
    const qreal boxHeight = std::max(mm(8), textHeight(text, body, inner) + 2 * mm(1.5));
    Block block;
    block.height = boxHeight + mm(4);
    block.draw = [=](SheetPainter &p, const QRectF &r) {
        const QRectF labelCell(r.left(), r.top(), p.mm(labelMm), boxHeight);
        const QRectF textCell(labelCell.right(), r.top(), r.width() - labelCell.width(), boxHeight);
        p.frame(labelCell, 0.15, kShade);
        p.frame(textCell, 0.15);
        p.text(labelCell, label, p.font(9.5, true), Qt::AlignCenter);
        p.text(textCell.adjusted(p.mm(2), p.mm(1.5), -p.mm(2), -p.mm(1.5)), text, body,
               Qt::AlignLeft | Qt::AlignVCenter);
        // The thick outer frame is drawn last so it lies over the thin cell borders.
        p.frame(QRectF(r.left(), r.top(), r.width(), boxHeight), 0.4);
    };
    return block;
}

// Works in two passes: first it places every body block on a page at a y offset, then it draws.
// The page count is therefore known before the first footer is written.
int SheetPainter::paint(const Sheet &sheet, bool startOnNewPage)
{
    struct Placed
    {
        const Block *block;
        qreal y;
    };
    const qreal bottom = height() - mm(kFooterMm);
    // Starts with one empty page, so a sheet with no body still paints one page with its head and
    // footer.
    QList<QList<Placed>> pages(1);
    qreal y = sheet.firstHead.height;
    bool rowsOnPage = false;
    for (qsizetype i = 0; i < sheet.body.size(); ++i) {
        const Block &block = sheet.body.at(i);
        // A row that is the first on its page brings the table header above it.
        bool header = block.row && !rowsOnPage;
        qreal need = block.height + (header ? sheet.tableHeader.height : 0);
        // This only reserves room for the next block, which is placed on its own turn; with y
        // 2500, bottom 3400, a 100 px row and 900 px totals, the need is 1000, so the row moves to
        // a new page together with the totals.
        if (block.keepWithNext && i + 1 < sheet.body.size())
            need += sheet.body.at(i + 1).height;
        // A block taller than a whole page still goes on one, cut at its foot.
        if (y + need > bottom && !pages.last().isEmpty()) {
            pages.emplaceBack();
            // Pages after the first start below the shorter continuation head.
            y = sheet.nextHead.height;
            rowsOnPage = false;
            // On the new page this row is the first one, so it takes the header even if the old
            // page already had rows.
            header = block.row;
        }
        if (header) {
            pages.last().append({&sheet.tableHeader, y});
            y += sheet.tableHeader.height;
        }
        pages.last().append({&block, y});
        y += block.height;
        rowsOnPage = rowsOnPage || block.row;
    }

    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        // The first page goes on the device's current page unless startOnNewPage is set. If a new
        // page cannot be started, it answers the number of pages already drawn.
        if ((i > 0 || startOnNewPage) && !m_device->newPage())
            return i;
        const Block &head = i == 0 ? sheet.firstHead : sheet.nextHead;
        // A head without a draw callback leaves its height as empty space.
        if (head.draw)
            head.draw(*this, QRectF(0, 0, width(), head.height));
        for (const Placed &placed : pages.at(i))
            placed.block->draw(*this, QRectF(0, placed.y, width(), placed.block->height));
        footer(sheet, i + 1, count);
    }
    return count;
}

// Always wraps, and sets pen and font every time because the QPainter is shared with the other
// helpers.
void SheetPainter::text(const QRectF &rect, const QString &text, const QFont &font,
                        Qt::Alignment align, const QColor &color)
{
    m_painter->setPen(color);
    m_painter->setFont(font);
    m_painter->drawText(rect, int(align) | Qt::TextWordWrap, text);
}

// Tries sizes in 0.5 pt steps on one line; from 9 pt down to 6 pt that is seven sizes. If none
// fits, the second loop keeps the largest size whose wrapped text fits the box, or the last size
// tried. A start below minPoints runs neither loop and draws at the start size.
void SheetPainter::fittedText(const QRectF &rect, const QString &text, QFont font,
                              Qt::Alignment align, qreal minPoints)
{
    // One line, smaller if need be; wrapped only when even the smallest size is too wide.
    const qreal start = font.pointSizeF();
    for (qreal points = start; points >= minPoints; points -= 0.5) {
        font.setPointSizeF(points);
        if (QFontMetricsF(font, m_device).horizontalAdvance(text) <= rect.width()) {
            this->text(rect, text, font, align);
            return;
        }
    }
    for (qreal points = start; points >= minPoints; points -= 0.5) {
        font.setPointSizeF(points);
        const QRectF need =
            QFontMetricsF(font, m_device).boundingRect(rect, int(align) | Qt::TextWordWrap, text);
        if (need.height() <= rect.height() && need.width() <= rect.width())
            break;
    }
    this->text(rect, text, font, align);
}

// Miter joins keep the corners square. A transparent fill sets no brush, and the brush is reset
// afterwards so no fill carries over into later painter use.
void SheetPainter::frame(const QRectF &rect, qreal widthMm, const QColor &fill)
{
    QPen pen(kLine, mm(widthMm));
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter->setPen(pen);
    m_painter->setBrush(fill == Qt::transparent ? QBrush(Qt::NoBrush) : QBrush(fill));
    m_painter->drawRect(rect);
    m_painter->setBrush(Qt::NoBrush);
}

// A double underline reaching 6 mm past the one-line text width on each side, at 1.2 mm and 0.3 mm
// above the bottom of the rectangle.
void SheetPainter::title(const QRectF &rect, const QString &text)
{
    const QFont big = font(21, true);
    this->text(rect, text, big, Qt::AlignCenter);
    const qreal textWidth = QFontMetricsF(big, m_device).horizontalAdvance(text);
    const qreal left = rect.center().x() - textWidth / 2 - mm(6);
    const qreal right = rect.center().x() + textWidth / 2 + mm(6);
    QPen pen(ink(), mm(0.35));
    m_painter->setPen(pen);
    const qreal base = rect.bottom() - mm(1.2);
    m_painter->drawLine(QPointF(left, base), QPointF(right, base));
    m_painter->drawLine(QPointF(left, base + mm(0.9)), QPointF(right, base + mm(0.9)));
}

void SheetPainter::continuation(const QRectF &rect, const QString &title, const QString &detail)
{
    // Leaves 3 mm under the rule. The title sits on the left and the detail on the right, in the
    // same band.
    const QRectF band(rect.left(), rect.top(), rect.width(), rect.height() - mm(3));
    text(band, title + u" (계속)"_s, font(12, true), Qt::AlignLeft | Qt::AlignVCenter);
    text(band, detail, font(9), Qt::AlignRight | Qt::AlignVCenter);
    m_painter->setPen(QPen(ink(), mm(0.35)));
    m_painter->drawLine(QPointF(band.left(), band.bottom()), QPointF(band.right(), band.bottom()));
}

void SheetPainter::party(const QRectF &rect, const QString &caption, const QList<PartyRow> &rows)
{
    const qreal captionWidth = mm(7);
    const qreal labelWidth = mm(17);
    const QRectF captionCell(rect.left(), rect.top(), captionWidth, rect.height());
    frame(captionCell, 0.15, kShade);
    // Splitting on an empty string gives single characters, so a three-character caption stands as
    // three lines in the narrow 7 mm column.
    text(captionCell, caption.split(QString(), Qt::SkipEmptyParts).join(u'\n'), font(9.5, true),
         Qt::AlignCenter);
    // Rows share the height equally; with no rows this avoids a division by zero.
    const qreal rowHeight = rows.isEmpty() ? rect.height() : rect.height() / rows.size();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qreal top = rect.top() + i * rowHeight;
        const QRectF label(rect.left() + captionWidth, top, labelWidth, rowHeight);
        const QRectF value(label.right(), top, rect.right() - label.right(), rowHeight);
        frame(label, 0.15, kLightShade);
        frame(value, 0.15);
        text(label, rows.at(i).label, font(8), Qt::AlignCenter);
        fittedText(value.adjusted(mm(1.6), mm(0.4), -mm(1.2), -mm(0.4)), rows.at(i).value, font(9),
                   Qt::AlignLeft | Qt::AlignVCenter, 6);
    }
    frame(rect, 0.4);
}

void SheetPainter::sumBox(const QRectF &rect, const QString &label, const QString &value,
                          const QString &note)
{
    const QRectF labelCell(rect.left(), rect.top(), mm(62), rect.height());
    const QRectF valueCell(labelCell.right(), rect.top(), rect.right() - labelCell.right(),
                           rect.height());
    frame(labelCell, 0.15, kShade);
    frame(valueCell, 0.15);
    text(labelCell, label, font(10, true), Qt::AlignCenter);
    // Note and value are drawn into the same padded rectangle, the note on the left in grey and
    // the value on the right in large bold.
    text(valueCell.adjusted(mm(3), 0, -mm(4), 0), note, font(8), Qt::AlignLeft | Qt::AlignVCenter,
         kMuted);
    text(valueCell.adjusted(mm(3), 0, -mm(4), 0), value, font(13, true),
         Qt::AlignRight | Qt::AlignVCenter);
    frame(rect, 0.4);
}

void SheetPainter::figureRow(const QRectF &rect, const QList<PartyRow> &figures)
{
    if (figures.isEmpty())
        return;
    // Every figure gets an equal share of the width: a 22 mm label, then its value to the right.
    const qreal share = rect.width() / figures.size();
    const qreal labelWidth = mm(22);
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const QRectF label(rect.left() + i * share, rect.top(), labelWidth, rect.height());
        const QRectF value(label.right(), rect.top(), share - labelWidth, rect.height());
        frame(label, 0.15, kShade);
        frame(value, 0.15);
        text(label, figures.at(i).label, font(9, true), Qt::AlignCenter);
        text(value.adjusted(mm(2), 0, -mm(2.5), 0), figures.at(i).value, font(10, true),
             Qt::AlignRight | Qt::AlignVCenter);
    }
    frame(rect, 0.4);
}

void SheetPainter::signatureBox(const QRectF &rect, const QString &label, const QString &note)
{
    const QRectF labelCell(rect.left(), rect.top(), mm(18), rect.height());
    frame(labelCell, 0.15, kShade);
    text(labelCell, label, font(9.5, true), Qt::AlignCenter);
    const QRectF space(labelCell.right(), rect.top(), rect.right() - labelCell.right(),
                       rect.height());
    text(space.adjusted(mm(2), mm(1), -mm(3), -mm(2)), note, font(8),
         Qt::AlignRight | Qt::AlignBottom, kMuted);
    frame(rect, 0.4);
}

void SheetPainter::checkBoxes(const QRectF &rect, const QStringList &labels)
{
    if (labels.isEmpty())
        return;
    const qreal share = rect.width() / labels.size();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Each label heads a 6.5 mm shaded strip, with an empty box beneath it down to the bottom
        // of the rectangle.
        const QRectF label(rect.left() + i * share, rect.top(), share, mm(6.5));
        frame(label, 0.15, kShade);
        text(label, labels.at(i), font(9, true), Qt::AlignCenter);
        frame(QRectF(label.left(), label.bottom(), share, rect.bottom() - label.bottom()), 0.15);
    }
    frame(rect, 0.4);
}

void SheetPainter::cells(const QRectF &rect, const QList<qreal> &widths, const QStringList &texts,
                         const QList<TableColumn> &columns, bool header)
{
    const QFont cellFont = font(kCellFontPoints, header);
    qreal x = rect.left();
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const QRectF cell(x, rect.top(), widths.at(i), rect.height());
        frame(cell, 0.15, header ? kShade : QColor(Qt::transparent));
        // Body rows read the column's alignment, so columns needs at least as many entries as
        // widths.
        const Qt::Alignment align =
            header ? Qt::AlignCenter : (columns.at(i).align | Qt::AlignVCenter);
        if (i < texts.size())
            text(
                cell.adjusted(mm(kCellPadXMm), mm(kCellPadYMm), -mm(kCellPadXMm), -mm(kCellPadYMm)),
                texts.at(i), cellFont, align);
        x += widths.at(i);
    }
    // Heavier rules above and below the header set it apart from the rows.
    if (header) {
        m_painter->setPen(QPen(kLine, mm(0.4)));
        m_painter->drawLine(rect.topLeft(), rect.topRight());
        m_painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
}

void SheetPainter::footer(const Sheet &sheet, int page, int pages)
{
    // Starts 2 mm below the lowest point any block may reach, and runs to the bottom of the page.
    const QRectF band(0, height() - mm(kFooterMm) + mm(2), width(), mm(kFooterMm) - mm(2));
    m_painter->setPen(QPen(kMuted, mm(0.15)));
    m_painter->drawLine(band.topLeft(), band.topRight());
    text(band, sheet.footerLeft, font(7.5), Qt::AlignLeft | Qt::AlignVCenter, kMuted);
    text(band, QString::number(page) + u'/' + QString::number(pages), font(8.5), Qt::AlignCenter);
    text(band, sheet.footerRight, font(7.5), Qt::AlignRight | Qt::AlignVCenter, kMuted);
}
