/*
 * Hosts one page or dialog route. A page frame lays its content out edge to edge, while a dialog
 * frame paints a dimming barrier over the whole window and keeps a surface holding the content
 * centred on it. The route's outcome lives in a shared RouteResult: finish or the destructor
 * stores the value once and resumes every coroutine awaiting it, and only finish also emits
 * finished. A dialog frame swallows keys, turns presses outside its surface (and Escape, when
 * dismissible) into barrierClicked, and keeps Tab inside the dialog. placeDialog re-centres the
 * surface when the frame resizes or the surface asks for a new layout.
 */
#include "kit/widgets/route_frame.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Space kept between a dialog and the window's edges.
constexpr int kDialogInsetX = 40;
constexpr int kDialogInsetY = 24;
// The narrowest a dialog surface is made, unless the window itself leaves less room than this.
constexpr int kDialogMinWidth = 280;
} // namespace

RouteFrame::RouteFrame(Kind kind, bool owning, bool barrierDismissible, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_owning(owning), m_barrierDismissible(barrierDismissible)
{
    // A page's layout belongs to the frame itself, and the frame fills its own background so the
    // route beneath does not show through.
    if (m_kind == Kind::Page) {
        setObjectName(u"pageRoute"_s);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setAutoFillBackground(true);
    } else {
        setObjectName(u"dialogRoute"_s);
        // A dialog's content sits in a separate surface whose geometry placeDialog sets by hand;
        // the frame has no layout, so the area around the surface stays barrier.
        m_surface = new QFrame(this);
        m_surface->setObjectName(u"dialogSurface"_s);
        m_surface->setProperty("role", u"dialog"_s);
        m_surface->setAttribute(Qt::WA_StyledBackground);
        auto *layout = new QVBoxLayout(m_surface);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // A dialog that grows or shrinks is centred again.
        m_surface->installEventFilter(this);
    }
}

bool RouteFrame::eventFilter(QObject *watched, QEvent *event)
{
    // LayoutRequest reaches the surface when its content's size hint changes; the event is still
    // passed on afterwards.
    if (watched == m_surface && event->type() == QEvent::LayoutRequest)
        placeDialog();
    return QWidget::eventFilter(watched, event);
}

void RouteFrame::setContent(QWidget *content)
{
    // Stored even when null, so content() and restoreFocus see the change; a null content is added
    // to no layout.
    m_content = content;
    if (!content)
        return;
    if (m_kind == Kind::Page) {
        layout()->addWidget(content);
    } else {
        m_surface->layout()->addWidget(content);
        // New content changes the surface's size hint, so the dialog is sized and centred at once.
        placeDialog();
    }
}

RouteFrame::~RouteFrame()
{
    // A route torn down unanswered (the window closing) ends with nothing, which every opener
    // reads as "no"; otherwise the opener's coroutine would wait, and stay allocated, forever.
    resumeWaiters({});
}

bool RouteFrame::resumeWaiters(const QVariant &result)
{
    // The finished flag makes this one-shot: a second finish, or the destructor after finish,
    // returns false and resumes nobody.
    if (m_result->finished)
        return false;
    m_result->finished = true;
    m_result->value = result;
    // Keep the state alive even if a resumed opener makes this frame go away.
    const std::shared_ptr<RouteResult> state = m_result;
    // The list is taken out before resuming; since finished is already true, a resumed coroutine
    // that awaits again is ready at once and never pushes onto the vector being walked.
    const auto waiters = std::exchange(state->waiters, {});
    for (std::coroutine_handle<> waiter : waiters)
        waiter.resume();
    return true;
}

void RouteFrame::finish(const QVariant &result)
{
    // Only the first ending emits finished; the destructor's ending emits nothing.
    if (resumeWaiters(result))
        Q_EMIT finished(result);
}

void RouteFrame::restoreFocus()
{
    // The remembered widget is used only while it still exists (the QPointer nulls it), is visible
    // and still lies inside this route; otherwise a dialog falls back to its content and a page
    // leaves focus where it is.
    if (m_focus && m_focus->isVisible() && isAncestorOf(m_focus)) {
        m_focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_kind == Kind::Dialog && m_content)
        m_content->setFocus(Qt::OtherFocusReason);
}

void RouteFrame::paintEvent(QPaintEvent *event)
{
    if (m_kind == Kind::Dialog) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 138)); // black at 54 %
        return;
    }
    QWidget::paintEvent(event);
}

void RouteFrame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Every press is accepted, for pages too, so it never reaches widgets behind the frame; a
    // dialog reports a press outside its surface whether or not its barrier is dismissible.
    if (m_kind == Kind::Dialog && !m_surface->geometry().contains(event->position().toPoint()))
        Q_EMIT barrierClicked();
}

void RouteFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_kind == Kind::Dialog)
        placeDialog();
}

void RouteFrame::keyPressEvent(QKeyEvent *event)
{
    if (m_kind == Kind::Dialog && event->key() == Qt::Key_Escape && m_barrierDismissible) {
        Q_EMIT barrierClicked();
        event->accept();
        return;
    }
    // Keys never travel from a dialog to the page underneath.
    if (m_kind == Kind::Dialog) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool RouteFrame::focusNextPrevChild(bool next)
{
    if (m_kind == Kind::Page)
        return QWidget::focusNextPrevChild(next);
    // Tab cycles inside the dialog instead of walking into the page underneath.
    QList<QWidget *> chain;
    // Walks the focus chain once round, from this frame back to itself, keeping only enabled,
    // visible, tab-focusable descendants in chain order.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    // Nothing to focus: still report the key as handled so focus does not leave the dialog.
    if (chain.isEmpty())
        return true;
    QWidget *current = focusWidget();
    qsizetype index = chain.indexOf(current);
    // Focus outside the chain starts Tab at the first entry (-1 + 1 = 0) and Backtab at the last
    // (0 - 1 wraps to size - 1).
    if (index < 0)
        index = next ? -1 : 0;
    const qsizetype size = chain.size();
    // The double modulo keeps the index non-negative: with 3 entries, Backtab from 0 gives ((-1 %
    // 3) + 3) % 3 = 2.
    chain.at(((next ? index + 1 : index - 1) % size + size) % size)->setFocus(
        next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void RouteFrame::placeDialog()
{
    if (!m_surface)
        return;
    // Example: a 1000x600 frame leaves 920x552; a surface hinting 200x700 is widened to 280, cut
    // to 552 high, and placed at (360, 24).
    const QSize available(qMax(0, width() - 2 * kDialogInsetX),
                          qMax(0, height() - 2 * kDialogInsetY));
    // Each dimension takes the larger of the size hint and the minimum size hint.
    QSize hint = m_surface->sizeHint().expandedTo(m_surface->minimumSizeHint());
    hint.setWidth(qMax(hint.width(), kDialogMinWidth));
    const QSize size = hint.boundedTo(available);
    m_surface->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2,
                           size.width(), size.height());
}
