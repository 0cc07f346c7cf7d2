/*
 * One page of the image viewer: it loads its picture on demand through loadImage, draws it fitted
 * to the widget, and lets the user zoom up to five times and pan. The decode size is the screen in
 * device pixels times the zoom rounded up. Each zoom change restarts a 150 ms timer that reloads
 * at a larger size once that bound has grown. The pager drives ensureLoaded and release, and a
 * press made while unzoomed is ignored so the pager can swipe.
 */
#include "components/custom_image_viewer/zoomable_image_view.h"

#include "components/custom_image_viewer/image_loader.h"
#include "kit/state/bound_task.h"
#include "ui/svg_icon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal maxZoom = 5.0;
constexpr qreal doubleClickZoom = 2.5;


} // namespace

ZoomableImageView::ZoomableImageView(const QString &source, const QString &name, QWidget *parent)
    : QWidget(parent),
      m_source(source)
{
    setObjectName(u"imageViewerPageImage"_s);
    setAccessibleName(name);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    m_sharpen.setSingleShot(true);
    m_sharpen.setInterval(150);
    connect(&m_sharpen, &QTimer::timeout, this, [this] {
        // Runs 150 ms after the last zoom change. It reloads only when no load is running, a
        // picture is already shown and the new bound exceeds the last one asked for in either
        // direction, so zooming out never reloads.
        const QSize bound = decodeBound();
        if (!m_loading && !m_image.isNull()
            && (bound.width() > m_requested.width() || bound.height() > m_requested.height()))
            load(bound);
    });
}

QSize ZoomableImageView::decodeBound() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Device pixels of the screen, or 1920×1080 when no screen is known.
    const QSize screenSize = screen ? screen->size() * screen->devicePixelRatio() : QSize(1920, 1080);
    const qreal zoom = std::ceil(m_zoom);
    // The zoom is rounded up: on a 1920×1080 screen at ratio 2, zoom 1.3 asks for 7680×4320.
    return QSize(qRound(screenSize.width() * zoom), qRound(screenSize.height() * zoom));
}

void ZoomableImageView::ensureLoaded()
{
    // Repeated calls while the picture is kept or loading do nothing.
    if (m_started)
        return;
    m_started = true;
    load(decodeBound());
}

void ZoomableImageView::release()
{
    // A decode still running finishes later, and its result is dropped because m_started is now
    // false. Clearing the flag also lets the next ensureLoaded load again.
    m_started = false;
    m_image = QImage();
    m_sharpen.stop();
}

void ZoomableImageView::load(QSize bound)
{
    m_loading = true;
    // Kept so the sharpen timer and imageRect know the size that was asked for.
    m_requested = bound;
    runFor(this, loadImage(m_source, bound), [this](QImage image) {
        ZoomableImageView *view = this;
        view->m_loading = false;
        // Released while it was decoding: the picture is not kept.
        if (!view->m_started)
            return;
        if (image.isNull()) {
            // A sharper decode that fails keeps the picture already shown.
            if (view->m_image.isNull())
                view->m_failed = true;
        } else {
            view->m_image = image;
            view->m_failed = false;
        }
        view->update();
        // Emitted after every load not dropped by a release, including one that failed.
        Q_EMIT view->loaded();
    });
}

QRectF ZoomableImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    QSizeF fitted = QSizeF(m_image.size());
    // Scaled up or down to fill the widget, keeping proportions.
    fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
    // Small pictures are shown at their own size, not blown up.
    const qreal dpr = devicePixelRatioF();
    const QSizeF natural = QSizeF(m_image.size()) / dpr;
    // The natural size is used only when the decoder did not shrink the picture, that is, it came
    // back smaller than the bound both ways. A 400×300 picture in a 1000×800 page at ratio 1 then
    // shows at 400×300, not 1000×750.
    if (natural.width() < fitted.width() && m_requested.isValid()
        && m_image.width() < m_requested.width() && m_image.height() < m_requested.height())
        fitted = natural;
    const QSizeF shown = fitted * m_zoom;
    // The zoomed picture is centred in the widget, shifted by the pan.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_pan;
    return QRectF(centre - QPointF(shown.width() / 2.0, shown.height() / 2.0), shown);
}

void ZoomableImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_failed) {
        const QIcon icon = svgIcon(u":/viewer/broken_image.svg"_s, QColor(0x9e, 0x9e, 0x9e));
        const QSize iconSize(64, 64);
        icon.paint(&painter, QRect(rect().center() - QPoint(32, 32), iconSize));
        return;
    }
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_image);
}

void ZoomableImageView::setZoom(qreal zoom, QPointF anchor)
{
    // Zoom stays between 1 and 5; an unchanged value does nothing, not even restart the sharpen
    // timer.
    zoom = std::clamp(zoom, 1.0, maxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Keep the point under the anchor where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0);
    const QPointF fromCentre = anchor - centre - m_pan;
    // fromCentre is the anchor's offset from the picture's centre, and that offset grows by
    // zoom/m_zoom. The pan absorbs the change, so zooming from 1 to 2 with the anchor 100 px right
    // of centre gives a pan of −100, and the point stays under the anchor.
    m_pan += fromCentre - fromCentre * (zoom / m_zoom);
    m_zoom = zoom;
    // Back at zoom 1 the picture is recentred.
    if (!isZoomed())
        m_pan = {};
    clampPan();
    update();
    m_sharpen.start();
}

void ZoomableImageView::resetZoom()
{
    // Unlike setZoom it does not restart the sharpen timer, so a larger decode already held is
    // kept.
    m_zoom = 1.0;
    m_pan = {};
    update();
}

void ZoomableImageView::clampPan()
{
    const QRectF shown = imageRect();
    if (shown.isEmpty())
        return;
    // The pan moves the picture at most half its overflow: a picture shown 2000 wide in a
    // 1000-wide page allows −500 to 500, and a picture narrower than the page stays centred.
    const qreal maxX = std::max(0.0, (shown.width() - width()) / 2.0);
    const qreal maxY = std::max(0.0, (shown.height() - height()) / 2.0);
    m_pan.setX(std::clamp(m_pan.x(), -maxX, maxX));
    m_pan.setY(std::clamp(m_pan.y(), -maxY, maxY));
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    if (m_image.isNull()) {
        // Ignored without a picture, so the wheel event goes on to the parent.
        event->ignore();
        return;
    }
    // Each notch of 120 units multiplies the zoom by 1.25, anchored at the cursor.
    const qreal steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.25, steps), event->position());
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    // Unzoomed, a drag belongs to the pager (it swipes between pages).
    if (!isZoomed() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragStart = event->position();
    m_panStart = m_pan;
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    // The pan follows the pointer from where the drag began, then is clamped.
    m_pan = m_panStart + (event->position() - m_dragStart);
    clampPan();
    update();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    unsetCursor();
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_image.isNull())
        return;
    // A double-click toggles between fit and 2.5 times zoom around the clicked point.
    if (isZoomed())
        setZoom(1.0, event->position());
    else
        setZoom(doubleClickZoom, event->position());
}
