/*
 * Draws the notice form's image grid: one BoardNoticeImageCell per picture, then a trailing add
 * cell, laid out by hand in four columns. A 4-pixel top and right margin leaves room for the
 * remove buttons that overhang each cell. setImages rebuilds every cell, wires its clicks to
 * index-carrying signals, and takes thumbnails from the m_thumbs cache or requests them. Each
 * loaded thumbnail is stored by source and pushed to the matching cells, and thumbnailsSettled
 * fires once every cell has an image or a failure. heightForWidth and place keep the widget as
 * tall as its rows.
 */
#include "screens/board/notice/board_notice_image_grid.h"

#include "components/custom_image_viewer/image_loader.h"
#include "kit/state/bound_task.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Frame colour shared by the add cell and the image cells.
const QColor frameGrey(0xBD, 0xBD, 0xBD);


// A painted button with no text or icon of its own. paintEvent draws its outline, a hover tint, a
// centred add icon and a focus ring.
class AddCell : public QAbstractButton
{
public:
    explicit AddCell(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"noticeImageAddButton"_s);
        setAccessibleName(u"이미지 추가"_s);
        setToolTip(u"이미지 추가"_s);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
        p.setPen(QPen(frameGrey, 1));
        p.setBrush(underMouse() ? QColor(128, 128, 128, 30) : Qt::transparent);
        // The half-pixel inset keeps the 1-pixel stroke fully inside the widget, so it is not cut
        // off at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // Example: a 133-pixel cell gets a 32-pixel icon (133 / 3 = 44, capped at 32); a 60-pixel
        // cell gets 20.
        const int icon = std::min(32, width() / 3);
        svgIcon(u":/board/add.svg"_s, scheme.icon)
            .paint(&p, QRect(rect().center() - QPoint(icon / 2, icon / 2), QSize(icon, icon)));
        if (hasFocus()) {
            p.setPen(QPen(scheme.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }
};

} // namespace

BoardNoticeImageCell::BoardNoticeImageCell(const BoardGridImage &image, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(u"noticeImageCell"_s);
    setAccessibleName(image.name);
    setToolTip(image.name);
    setCursor(Qt::PointingHandCursor);
    // A sibling, not a child: it overhangs the cell, and a child would be clipped.
    m_remove = new QToolButton(parent);
    m_remove->setObjectName(u"noticeImageRemoveButton"_s);
    m_remove->setAccessibleName(image.name + u" 삭제"_s);
    m_remove->setToolTip(u"삭제"_s);
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    // Both icon and background colours are taken from the theme at construction.
    m_remove->setIcon(svgIcon(u":/board/close.svg"_s, scheme.onError));
    m_remove->setIconSize(QSize(16, 16));
    m_remove->setFixedSize(24, 24);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 12px; }"_s
                                .arg(scheme.error.name()));
    connect(m_remove, &QToolButton::clicked, this, &BoardNoticeImageCell::removeRequested);
}

// The failure flag is kept apart from the image, so paintEvent can show the broken-image icon when
// no picture arrived.
void BoardNoticeImageCell::setThumbnail(const QImage &image, bool failed)
{
    m_thumbnail = image;
    m_failed = failed;
    update();
}

// The remove button's parent is the grid, not the cell, so the cell deletes it itself. Otherwise
// it would stay on the grid after setImages deletes the cells.
BoardNoticeImageCell::~BoardNoticeImageCell()
{
    delete m_remove;
}

// The button sits in the grid's coordinates, computed from the cell's geometry. It must therefore
// follow both resizes and moves.
void BoardNoticeImageCell::resizeEvent(QResizeEvent *)
{
    placeRemoveButton();
}

void BoardNoticeImageCell::moveEvent(QMoveEvent *)
{
    placeRemoveButton();
}

void BoardNoticeImageCell::placeRemoveButton()
{
    // Overhangs the top-right corner by 4 pixels (the grid leaves room for it).
    m_remove->move(geometry().right() + 1 - m_remove->width() + 4, geometry().top() - 4);
    // Raising keeps the button above cells created later, which would otherwise cover it.
    m_remove->raise();
}

void BoardNoticeImageCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(frame, 4, 4);
    if (!m_thumbnail.isNull()) {
        p.save();
        // The picture is clipped to the rounded frame so its corners match the outline.
        p.setClipPath(clip);
        // Cover the square: crop the longer side.
        const QSizeF src = m_thumbnail.size();
        // Example: a 280×140 thumbnail gives side 140 and a source of (70, 0, 140, 140), its
        // centre square.
        const qreal side = std::min(src.width(), src.height());
        const QRectF source((src.width() - side) / 2, (src.height() - side) / 2, side, side);
        p.drawImage(frame, m_thumbnail, source);
        p.restore();
    } else if (m_failed) {
        const int icon = std::min(40, width() / 2);
        svgIcon(u":/viewer/broken_image.svg"_s, QColor(0x9E, 0x9E, 0x9E))
            .paint(&p, QRect(rect().center() - QPoint(icon / 2, icon / 2), QSize(icon, icon)));
    }
    p.setPen(QPen(frameGrey, 1));
    p.setBrush(Qt::NoBrush);
    // The frame is stroked after the picture so it lies on top of the image edge.
    p.drawPath(clip);
    if (hasFocus()) {
        p.setPen(QPen(colorScheme(ThemeMode::instance().mode()).primary, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

BoardNoticeImageGrid::BoardNoticeImageGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"noticeImageGrid"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the enclosing layout ask how tall the grid must be at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_add = new AddCell(this);
    connect(m_add, &QAbstractButton::clicked, this, &BoardNoticeImageGrid::addClicked);
}

void BoardNoticeImageGrid::setImages(const QList<BoardGridImage> &images)
{
    // Deleting a cell also deletes its remove button, through the cell's destructor.
    qDeleteAll(m_cells);
    m_cells.clear();
    for (int i = 0; i < images.size(); ++i) {
        auto *cell = new BoardNoticeImageCell(images.at(i), this);
        // Each cell captures its own position i, which follows the order of the list passed in.
        connect(cell, &QAbstractButton::clicked, this, [this, i] { Q_EMIT imageClicked(i); });
        connect(cell, &BoardNoticeImageCell::removeRequested, this, [this, i] { Q_EMIT removeClicked(i); });
        const QString source = images.at(i).source;
        // The source is kept as a property so a later thumbnail result can find every cell showing
        // it.
        cell->setProperty("source", source);
        m_cells << cell;
        // The remove button's parent, the grid, may already be visible, and a widget added to a
        // visible parent stays hidden until shown.
        cell->removeButton()->show();
        // Only finished cache entries are used. A pending entry is left to its running request,
        // which updates cells by source when it ends.
        const auto known = m_thumbs.constFind(source);
        if (known != m_thumbs.constEnd() && known->done)
            cell->setThumbnail(known->image, known->failed);
        else
            requestThumbnail(source);
        cell->show();
    }
    // The add cell is last, also in the tab order.
    m_add->raise();
    QWidget *previous = nullptr;
    for (BoardNoticeImageCell *cell : std::as_const(m_cells)) {
        if (previous)
            setTabOrder(previous, cell);
        previous = cell;
    }
    if (previous)
        setTabOrder(previous, m_add);
    // The height depends on the cell count, so the layout is told to ask again.
    updateGeometry();
    place();
}

void BoardNoticeImageGrid::requestThumbnail(const QString &source)
{
    // At most one request per source while the grid lives; cells showing the same source share it.
    if (m_thumbs.contains(source))
        return;
    m_thumbs.insert(source, Thumb{});
    const QSize bound(thumbnailPixels, thumbnailPixels);
    runFor(this, loadThumbnail(source, bound), [this, source](QImage image) {
        BoardNoticeImageGrid *grid = this;
        Thumb &thumb = grid->m_thumbs[source];
        thumb.image = image;
        // A null image counts as a failure, so allThumbnailsSettled treats that cell as settled.
        thumb.failed = image.isNull();
        thumb.done = true;
        for (BoardNoticeImageCell *cell : std::as_const(grid->m_cells)) {
            // Cells are matched by source rather than index, so cells made by a later setImages
            // also receive the result.
            if (cell->property("source").toString() == source)
                cell->setThumbnail(image, image.isNull());
        }
        if (grid->allThumbnailsSettled())
            Q_EMIT grid->thumbnailsSettled();
    });
}

bool BoardNoticeImageGrid::allThumbnailsSettled() const
{
    for (const BoardNoticeImageCell *cell : m_cells) {
        // A cell is settled once it has an image or a failure; with no cells, this returns true.
        if (!cell->hasThumbnail() && !cell->hasFailed())
            return false;
    }
    return true;
}

int BoardNoticeImageGrid::cellSize(int width) const
{
    // 4 pixels at the right for the last column's remove button.
    return std::max(24, (width - 4 - spacing * (columns - 1)) / columns);
}

int BoardNoticeImageGrid::heightForWidth(int width) const
{
    // One extra slot for the add cell. Example: 5 images make 6 slots and 2 rows, so at width 560
    // the height is 4 + 2×133 + 8 = 278.
    const int count = int(m_cells.size()) + 1;
    const int rows = (count + columns - 1) / columns;
    return 4 + rows * cellSize(width) + (rows - 1) * spacing;
}

QSize BoardNoticeImageGrid::sizeHint() const
{
    // Sized for a 560-pixel content width.
    return QSize(560, heightForWidth(560));
}

QSize BoardNoticeImageGrid::minimumSizeHint() const
{
    return QSize(200, heightForWidth(200));
}

void BoardNoticeImageGrid::resizeEvent(QResizeEvent *)
{
    place();
}

void BoardNoticeImageGrid::place()
{
    const int size = cellSize(width());
    QList<QWidget *> all;
    for (BoardNoticeImageCell *cell : std::as_const(m_cells))
        all << cell;
    all << m_add;
    for (int i = 0; i < all.size(); ++i) {
        // Cells fill row by row, with the add cell in the last slot. Example: slot 5 sits at row
        // 1, column 1, which is x 141 and y 145 when size is 133.
        const int row = i / columns;
        const int column = i % columns;
        // 4 pixels at the top for the remove buttons that overhang.
        all.at(i)->setGeometry(column * (size + spacing), 4 + row * (size + spacing), size, size);
    }
    // Raising the minimum height forces the layout to make room when the cell count grows.
    if (height() != heightForWidth(width()))
        setMinimumHeight(heightForWidth(width()));
}
