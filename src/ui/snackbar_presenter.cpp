/*
 * Runs a single snackbar at a time inside a layer widget over the window. show drops any current
 * view, builds a SnackbarView in the layer, sizes it with place and slides it down. When the
 * slide-in ends, the stay timer starts, and its timeout or a swipe calls slideOut, whose animation
 * ends in drop. drop deletes the view, hides the layer when nothing is current and emits hidden.
 * attach must be given a layer with a parent window before show draws anything.
 */
#include "ui/snackbar_presenter.h"

#include "ui/snackbar_view.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QWidget>

namespace {
// The place a fully shown view settles at: kTopGap below the layer top, across the whole layer
// width.
QRect restingRect(const QWidget *layer, const QWidget *view)
{
    return QRect(0, SnackbarPresenter::kTopGap, layer->width(), view->height());
}
} // namespace

SnackbarPresenter::SnackbarPresenter(QObject *parent) : QObject(parent)
{
    m_stayTimer.setSingleShot(true);
    m_stayTimer.setInterval(kVisibleFor);
    // On timeout the snackbar slides up (direction 0) rather than sideways.
    connect(&m_stayTimer, &QTimer::timeout, this, [this] { slideOut(0); });
}

SnackbarPresenter &SnackbarPresenter::instance()
{
    static SnackbarPresenter presenter;
    return presenter;
}

void SnackbarPresenter::attach(QWidget *layer)
{
    // Stops watching the old window's resizes and discards any shown view before switching layers.
    if (m_layer && m_layer->parentWidget())
        m_layer->parentWidget()->removeEventFilter(this);
    drop(m_current);
    m_layer = layer;
    if (!m_layer)
        return;
    // The layer stays hidden until a snackbar shows, so it does not cover the window.
    m_layer->hide();
    if (m_layer->parentWidget())
        m_layer->parentWidget()->installEventFilter(this);
}

void SnackbarPresenter::show(const QString &title, const QString &message, const QColor &color,
                             const SnackbarAction &action)
{
    // The latest one wins: the one that shows goes at once.
    drop(m_current);
    // shown is emitted even when no layer is attached, before the early return.
    Q_EMIT shown(title, message, color);
    if (!m_layer || !m_layer->parentWidget())
        return;

    auto *view = new SnackbarView(title, message, color, m_layer, action);
    m_current = view;
    // The check against m_current ignores swipes on a view that is already sliding out or has been
    // replaced.
    connect(view, &SnackbarView::swipedAway, this, [this, view](int direction) {
        if (view == m_current)
            slideOut(direction);
    });
    // place must run after m_current is set, because it only sizes the current view.
    place();
    m_layer->show();
    m_layer->raise();
    view->show();

    auto *slideIn = new QPropertyAnimation(view, "pos", view);
    slideIn->setDuration(static_cast<int>(kSlide.count()));
    // The view starts fully above the layer and ends kTopGap down; for example, a 70 px view moves
    // from y −70 to 8 over 300 ms.
    slideIn->setStartValue(QPoint(0, -view->height()));
    slideIn->setEndValue(QPoint(0, kTopGap));
    slideIn->setEasingCurve(QEasingCurve::OutCubic);
    // The stay timer starts only after the slide-in, so the snackbar rests for kVisibleFor (1.5 s)
    // once it is in place.
    connect(slideIn, &QPropertyAnimation::finished, this, [this, view] {
        if (view == m_current)
            m_stayTimer.start();
    });
    // The animation is a child of view and deletes itself when it stops, so nothing else has to
    // free it.
    slideIn->start(QAbstractAnimation::DeleteWhenStopped);
}

void SnackbarPresenter::dismiss()
{
    if (m_current)
        slideOut(0);
}

void SnackbarPresenter::slideOut(int horizontalDirection)
{
    SnackbarView *view = m_current;
    if (!view)
        return;
    m_stayTimer.stop();
    // Once m_current is cleared, a later show no longer drops this view; it goes through drop when
    // its own animation ends.
    m_current = nullptr;
    // A snackbar on its way out no longer counts: a new one may take the layer meanwhile.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *out = new QPropertyAnimation(view, "pos", view);
    out->setDuration(static_cast<int>(kSlide.count()));
    out->setStartValue(view->pos());
    // Direction 0 slides up out of the layer, and ±1 slides sideways past its width plus 16 px;
    // for example, a 400 px view ends at x 416 or −416.
    if (horizontalDirection == 0)
        out->setEndValue(QPoint(view->x(), -view->height()));
    else
        out->setEndValue(QPoint(horizontalDirection * (view->width() + 16), view->y()));
    out->setEasingCurve(QEasingCurve::InCubic);
    // By then view is no longer m_current, so drop only hides and deletes it, and hides the layer
    // unless a newer snackbar took it.
    connect(out, &QPropertyAnimation::finished, this, [this, view] { drop(view); });
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

void SnackbarPresenter::drop(SnackbarView *view)
{
    if (!view)
        return;
    if (view == m_current) {
        m_current = nullptr;
        m_stayTimer.stop();
    }
    view->hide();
    // Deletion is deferred because drop runs from the finished signal of an animation that is a
    // child of view.
    view->deleteLater();
    if (!m_current && m_layer)
        m_layer->hide();
    // hidden is emitted for every dropped view, including one that show drops right before its
    // replacement.
    Q_EMIT hidden();
}

void SnackbarPresenter::place()
{
    if (!m_layer || !m_layer->parentWidget() || !m_current)
        return;
    const QWidget *window = m_layer->parentWidget();
    // Keeps 16 px free on each side of narrow windows; for example, a 500 px window gives 468,
    // while a 1000 px window is capped at 560.
    const int width = qMin(kMaxWidth, window->width() - 32);
    m_current->setFixedWidth(width);
    m_current->adjustSize();
    // Uses the height for that width so wrapped message lines fit, and falls back to sizeHint when
    // heightForWidth reports none.
    m_current->setFixedHeight(m_current->heightForWidth(width) > 0
                                  ? m_current->heightForWidth(width)
                                  : m_current->sizeHint().height());
    // Centres the layer horizontally at the window top, tall enough for the gap, the view and 2 px
    // more.
    m_layer->setGeometry((window->width() - width) / 2, 0, width,
                         kTopGap + m_current->height() + 2);
    // A view still sliding in has a negative y and is left to its animation; otherwise it snaps to
    // the resting rectangle at the new width.
    if (m_current->pos().y() >= 0)
        m_current->setGeometry(restingRect(m_layer, m_current));
}

bool SnackbarPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_layer && watched == m_layer->parentWidget())
        place();
    // Every event is passed on; the filter only watches for resizes.
    return QObject::eventFilter(watched, event);
}
