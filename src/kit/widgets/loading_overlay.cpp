/*
 * Covers its parent with a widget that paints a translucent mask and a rotating arc, shows
 * optional text, and swallows input. showWith and dismiss switch m_showing. The first showWith
 * remembers the focused widget of the same window and takes focus; dismiss hands focus back. A 16
 * ms timer turns the arc, and event keeps the geometry equal to the parent's rect.
 */
#include "kit/widgets/loading_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kSpinnerSize = 40;
constexpr int kSpinnerStroke = 4;
} // namespace

LoadingOverlay::LoadingOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"loadingOverlay"_s);
    // Strong focus lets the overlay hold keyboard focus, so key events land here rather than on
    // the widgets underneath.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"로딩"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(16);
    // The spinner is painted, not a widget, so this spacing reserves its room above the label.
    layout->addSpacing(kSpinnerSize);
    m_label = new QLabel(this);
    m_label->setObjectName(u"loadingOverlayLabel"_s);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = m_label->font();
    f.setPixelSize(16);
    m_label->setFont(f);
    layout->addWidget(m_label);

    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // The arc moves 6 degrees every 16 ms, so a full turn takes 60 ticks, about 0.96 s. Only a
        // central strip 80 px wide and the full height is repainted.
        m_angle = (m_angle + 6) % 360;
        update(QRect(width() / 2 - kSpinnerSize, 0, kSpinnerSize * 2, height()));
    });
    // The overlay starts hidden; only showWith shows it.
    hide();
}

void LoadingOverlay::showWith(const QString &text)
{
    m_label->setText(text);
    // Empty text hides the label, and paintEvent then centres the spinner vertically.
    m_label->setVisible(!text.isEmpty());
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    // A repeated showWith only updates the text, geometry and stacking. Focus capture, the timer
    // start and the signal happen once per showing.
    if (!m_showing) {
        m_showing = true;
        QWidget *focus = QApplication::focusWidget();
        // Only a widget inside this window, other than the overlay itself, is remembered. The
        // QPointer turns null if that widget is deleted meanwhile.
        if (focus && focus != this && window()->isAncestorOf(focus))
            m_focusBefore = focus;
        show();
        setFocus(Qt::OtherFocusReason);
        m_spin.start();
        Q_EMIT showingChanged(true);
    }
}

void LoadingOverlay::dismiss()
{
    if (!m_showing)
        return;
    m_showing = false;
    m_spin.stop();
    hide();
    // Focus goes back only if the remembered widget still exists and is visible.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
    Q_EMIT showingChanged(false);
}

void LoadingOverlay::setLook(const QColor &mask, const QColor &indicator, const QColor &textColor)
{
    m_mask = mask;
    m_indicator = indicator;
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, textColor);
    m_label->setPalette(p);
    update();
}

QString LoadingOverlay::text() const
{
    return m_label->text();
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_mask);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the label visible and its top at 300, the spinner top is 300 - 16 - 40 = 244, where 16
    // matches the layout spacing. Without the label and at a height of 600, the top is (600 - 40)
    // / 2 = 280.
    const int labelTop = m_label->isVisible() ? m_label->geometry().top() : height() / 2;
    const int spinnerTop = m_label->isVisible() ? labelTop - 16 - kSpinnerSize
                                                : (height() - kSpinnerSize) / 2;
    const QRectF box((width() - kSpinnerSize) / 2.0, spinnerTop, kSpinnerSize, kSpinnerSize);
    QPen pen(m_indicator, kSpinnerStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // drawArc takes sixteenths of a degree. The arc spans 270 degrees, and its start moves with
    // -m_angle. The box is inset by half the 4 px stroke, so the pen stays inside it.
    painter.drawArc(box.adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
}

// Everything the pointer and the keyboard do while the overlay shows ends here.
void LoadingOverlay::mousePressEvent(QMouseEvent *event) { event->accept(); }
void LoadingOverlay::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void LoadingOverlay::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void LoadingOverlay::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void LoadingOverlay::wheelEvent(QWheelEvent *event) { event->accept(); }
void LoadingOverlay::keyPressEvent(QKeyEvent *event) { event->accept(); }
void LoadingOverlay::keyReleaseEvent(QKeyEvent *event) { event->accept(); }

// Returning true without moving focus keeps Tab and Backtab from leaving the overlay.
bool LoadingOverlay::focusNextPrevChild(bool)
{
    return true;
}

bool LoadingOverlay::event(QEvent *event)
{
    // Shortcuts of the widgets underneath must not fire either.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // A reparent or a show re-fits the overlay to its current parent.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        if (parentWidget())
            setGeometry(parentWidget()->rect());
    }
    return QWidget::event(event);
}
