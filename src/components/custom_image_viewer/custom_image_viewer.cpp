/*
 * Shows a list of pictures as horizontal pages that slide under a fixed overlay made of a title
 * pill, a close button and previous/next buttons. A fractional page position, m_position, places
 * every page, and the paging animation, a drag and the constructor all move it through
 * setPosition, which lays the pages out again. settle commits a new current index before any slide
 * starts. It resets the leaving page's zoom, keeps pictures only in the current page and its
 * neighbours, and refreshes the overlay. Close and Escape both leave through Navigator.
 */
#include "components/custom_image_viewer/custom_image_viewer.h"

#include "components/custom_image_viewer/zoomable_image_view.h"

#include "kit/widgets/navigator.h"
#include "ui/svg_icon.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QEasingCurve easeInOut()
{
    // The usual ease-in-out cubic: (0.42, 0) (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QToolButton *roundButton(const QString &icon, const QString &objectName, const QString &accessible,
                         QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    button->setIcon(svgIcon(icon, Qt::white));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(48, 48);
    button->setCursor(Qt::PointingHandCursor);
    // No focus, so clicking the button leaves keyboard focus on the viewer, which handles the
    // arrow keys.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(u"QToolButton { background: rgba(0, 0, 0, 97); border: none; border-radius: 24px; }"
                          "QToolButton:hover { background: rgba(0, 0, 0, 150); }"_s);
    return button;
}

} // namespace

CustomImageViewer::CustomImageViewer(int initialIndex, const QList<ViewerImage> &images, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"customImageViewer"_s);
    setAccessibleName(u"이미지 보기"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(u"#customImageViewer { background: black; }"_s);

    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(u"imageViewerPageArea"_s);
    m_pageArea->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    for (const ViewerImage &image : images) {
        auto *page = new ZoomableImageView(image.source, image.name, m_pageArea);
        m_pages << page;
    }
    // An out-of-range start is clamped to a real page. With no images the index stays 0 though no
    // page 0 exists: settle and updateChrome cope, the title reads 0 / 0 and both arrows hide.
    m_currentIndex = images.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(images.size()) - 1);
    // The position starts exactly on the current page, so only that page is visible at first.
    m_position = m_currentIndex;

    m_title = new QLabel(this);
    m_title->setObjectName(u"imageViewerTitleLabel"_s);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(u"QLabel { color: white; background: rgba(0, 0, 0, 97); border-radius: 16px;"
                           " padding: 6px 16px; font-size: 16px; }"_s);

    m_close = new QToolButton(this);
    m_close->setObjectName(u"imageViewerCloseButton"_s);
    m_close->setAccessibleName(u"닫기"_s);
    m_close->setToolTip(u"닫기"_s);
    m_close->setIcon(svgIcon(u":/viewer/close.svg"_s, Qt::white));
    m_close->setIconSize(QSize(24, 24));
    m_close->setFixedSize(40, 40);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(u"QToolButton { background: transparent; border: none; border-radius: 20px; }"
                           "QToolButton:hover { background: rgba(255, 255, 255, 40); }"_s);
    connect(m_close, &QToolButton::clicked, this, [] { Navigator::instance().back(); });

    m_previous = roundButton(u":/viewer/chevron_left.svg"_s, u"imageViewerPreviousButton"_s,
                             u"이전 이미지"_s, this);
    m_next = roundButton(u":/viewer/chevron_right.svg"_s, u"imageViewerNextButton"_s,
                         u"다음 이미지"_s, this);
    connect(m_previous, &QToolButton::clicked, this, [this] { animateToPage(m_currentIndex - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { animateToPage(m_currentIndex + 1); });

    m_animation.setDuration(pageDurationMs);
    m_animation.setEasingCurve(easeInOut());
    // Each animation frame moves the fractional position, and layoutPages slides the pages by it.
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPosition(value.toReal()); });

    // Loads the start page and its neighbours and sets the title and arrows.
    settle(m_currentIndex);
}

void CustomImageViewer::animateToPage(int index)
{
    // Out-of-range requests, such as Left on the first page, do nothing.
    if (index < 0 || index >= count())
        return;
    // Stopping first and starting from m_position lets a slide reverse or change target mid-way
    // without a jump. settle runs before start, so the title, arrows and preloading already match
    // the target while the pages move.
    m_animation.stop();
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(qreal(index));
    settle(index);
    m_animation.start();
}

void CustomImageViewer::settle(int index)
{
    // Only a page being left has its zoom reset; settling on the same index keeps it.
    if (m_currentIndex != index) {
        if (ZoomableImageView *old = m_pages.value(m_currentIndex))
            old->resetZoom();
    }
    m_currentIndex = index;
    // The current page and its neighbours hold their pictures; the others wait until they come near.
    for (int i = 0; i < m_pages.size(); ++i) {
        // With five pages and index 2, pages 1 to 3 load and pages 0 and 4 drop their pictures. A
        // dropped page loads again when it comes near.
        if (std::abs(i - index) <= 1)
            m_pages.at(i)->ensureLoaded();
        else
            m_pages.at(i)->release();
    }
    updateChrome();
}

void CustomImageViewer::updateChrome()
{
    const int m = count();
    // Shows the 1-based index, e.g. "3 / 5" for index 2 of five pages.
    m_title->setText(u"%1 / %2"_s.arg(m == 0 ? 0 : m_currentIndex + 1).arg(m));
    m_title->setAccessibleName(m_title->text());
    // Resized to the new text before layoutPages centres it by its width.
    m_title->adjustSize();
    // Each arrow appears only where a page exists beyond the current one; with one page both hide.
    m_previous->setVisible(m_currentIndex > 0);
    m_next->setVisible(m_currentIndex < m - 1);
    layoutPages();
}

void CustomImageViewer::setPosition(qreal position)
{
    m_position = position;
    layoutPages();
}

void CustomImageViewer::layoutPages()
{
    m_pageArea->setGeometry(rect());
    const int w = width();
    for (int i = 0; i < m_pages.size(); ++i) {
        // Page i sits (i − position) widths from the left edge. At position 1.5 and width 400,
        // page 1 is at −200 and page 2 at +200, each half shown.
        const qreal offset = (i - m_position) * w;
        ZoomableImageView *page = m_pages.at(i);
        // Only pages less than one width away are visible, so a settled position shows a single
        // page and a slide shows at most two.
        const bool near = std::abs(i - m_position) < 1.0;
        page->setVisible(near);
        if (near)
            page->setGeometry(qRound(offset), 0, w, height());
    }
    m_title->move((w - m_title->width()) / 2, 12);
    m_close->move(w - m_close->width() - 16, 8);
    m_previous->move(16, (height() - m_previous->height()) / 2);
    m_next->move(w - 16 - m_next->width(), (height() - m_next->height()) / 2);
    // Raised on every layout so the overlay stays above the page area.
    m_title->raise();
    m_close->raise();
    m_previous->raise();
    m_next->raise();
}

void CustomImageViewer::resizeEvent(QResizeEvent *)
{
    layoutPages();
}

void CustomImageViewer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void CustomImageViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        animateToPage(m_currentIndex - 1);
        break;
    case Qt::Key_Right:
        animateToPage(m_currentIndex + 1);
        break;
    case Qt::Key_Escape:
        Navigator::instance().back();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CustomImageViewer::mousePressEvent(QMouseEvent *event)
{
    // With fewer than two pages there is nowhere to swipe, so the press is passed on.
    if (event->button() != Qt::LeftButton || count() < 2) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Stopping a running slide lets the drag take the pages from where they are now.
    m_animation.stop();
    m_swiping = true;
    m_swipeStartX = event->position().x();
    m_swipeStartPosition = m_position;
}

void CustomImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_swiping || width() <= 0)
        return;
    // Dragging left raises the position. At width 400, moving from x 300 to x 200 adds 0.25 pages,
    // and the result is clamped between the first and last page.
    const qreal moved = (m_swipeStartX - event->position().x()) / width();
    setPosition(std::clamp(m_swipeStartPosition + moved, 0.0, qreal(count() - 1)));
}

void CustomImageViewer::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_swiping)
        return;
    m_swiping = false;
    // A fifth of the width is enough to turn the page.
    const qreal moved = m_position - m_swipeStartPosition;
    // The target counts from the page nearest where the drag began, so a drag started mid-slide at
    // 1.4 counts from page 1. A move of 0.25 turns to page 2, while 0.1 springs back to page 1.
    int target = qRound(m_swipeStartPosition);
    if (moved > 0.2)
        target += 1;
    else if (moved < -0.2)
        target -= 1;
    target = std::clamp(target, 0, count() - 1);
    // Same order as animateToPage: settle before start, so the overlay shows the target at once.
    m_animation.stop();
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(qreal(target));
    settle(target);
    m_animation.start();
}
