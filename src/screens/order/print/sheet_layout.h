#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class SheetPainter;

// A piece of a printed form with a known height, drawn into the full-width band it is given.
struct Block
{
    qreal height = 0;
    bool row = false; // a table row: the table header goes above the first one on every page
    bool keepWithNext = false; // the last row goes with the totals, so no page has them alone
    std::function<void(SheetPainter &, const QRectF &)> draw;
};

// One order's form: its head on the first page, a shorter head on the next ones, the table header,
// then the rows and whatever follows them (totals, signatures), flowed over as many pages as needed.
struct Sheet
{
    Block firstHead;
    Block nextHead;
    Block tableHeader;
    QList<Block> body;
    QString footerLeft;
    QString footerRight;
};

// The blocks as one, so a page break never comes between them (totals and the signature box).
Block stacked(const QList<Block> &blocks);

struct PartyRow
{
    QString label;
    QString value;
};

struct TableColumn
{
    QString title;
    qreal weight = 1; // share of the page width
    Qt::Alignment align = Qt::AlignLeft;
};

class SheetTable
{
public:
    Block headerBlock() const;
    // A row as high as its most wrapped cell.
    Block rowBlock(const QStringList &cells) const;

private:
    friend class SheetPainter;
    const SheetPainter *m_painter = nullptr;
    QList<TableColumn> m_columns;
    QList<qreal> m_widths;
};

// Draws the parts of the forms on a paged device in its own pixels, measured in millimetres.
class SheetPainter
{
public:
    SheetPainter(QPainter *painter, QPagedPaintDevice *device);

    qreal mm(qreal millimetres) const { return millimetres * m_dotsPerMm; }
    QFont font(qreal points, bool bold = false) const;
    qreal width() const;
    qreal height() const;
    qreal textHeight(const QString &text, const QFont &font, qreal width) const;

    SheetTable table(const QList<TableColumn> &columns) const;
    // A labelled box as high as its wrapped text, with a gap below.
    Block noteBlock(const QString &label, const QString &text) const;
    // Paints the sheet's pages, each numbered "n/N", after a new page when `startOnNewPage`;
    // answers the pages painted.
    int paint(const Sheet &sheet, bool startOnNewPage);

    void text(const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment align,
              const QColor &color = ink());
    // Wrapped, and smaller down to `minPoints` until it fits.
    void fittedText(const QRectF &rect, const QString &text, QFont font, Qt::Alignment align,
                    qreal minPoints);
    void title(const QRectF &rect, const QString &text);
    void continuation(const QRectF &rect, const QString &title, const QString &detail);
    void party(const QRectF &rect, const QString &caption, const QList<PartyRow> &rows);
    void sumBox(const QRectF &rect, const QString &label, const QString &value,
                const QString &note);
    void figureRow(const QRectF &rect, const QList<PartyRow> &figures);
    void signatureBox(const QRectF &rect, const QString &label, const QString &note);
    void checkBoxes(const QRectF &rect, const QStringList &labels);
    void cells(const QRectF &rect, const QList<qreal> &widths, const QStringList &texts,
               const QList<TableColumn> &columns, bool header);

    static QColor ink() { return QColor(0x21, 0x21, 0x21); }

private:
    void frame(const QRectF &rect, qreal widthMm, const QColor &fill = Qt::transparent);
    void footer(const Sheet &sheet, int page, int pages);

    QPainter *m_painter;
    QPagedPaintDevice *m_device;
    qreal m_dotsPerMm;
};
