/*
 * A framed snackbar card with a bold title, a wrapping message and an optional text-variant action
 * button, stacked vertically under a thin grey drop shadow. Its style sheet is rebuilt from the
 * current scheme's surface on each mode change, while the label colour stays the one given at
 * construction. Left-button drags move it sideways only. A release at least kSwipeDistance from
 * the press emits swipedAway with the direction; otherwise the card returns to where the press
 * found it.
 */
#include "ui/snackbar_view.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A drag this far sideways takes the snackbar away.
constexpr int kSwipeDistance = 80;
}

SnackbarView::SnackbarView(const QString &title, const QString &message, const QColor &color,
                           QWidget *parent, const SnackbarAction &action)
    : QFrame(parent), m_color(color)
{
    setObjectName(u"snackbar"_s);
    // Lets the #snackbar style rule paint the frame's background and rounded border.
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleName(title);
    setAccessibleDescription(message);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(4);

    m_title = new QLabel(title, this);
    m_title->setObjectName(u"snackbarTitleLabel"_s);
    // Messages may carry file names: shown as they are, never as markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::ExtraBold);
    m_title->setFont(titleFont);

    m_message = new QLabel(message, this);
    m_message->setObjectName(u"snackbarMessageLabel"_s);
    m_message->setTextFormat(Qt::PlainText);
    // Only the message wraps; the title stays on one line.
    m_message->setWordWrap(true);
    QFont messageFont = m_message->font();
    messageFont.setPixelSize(14);
    messageFont.setWeight(QFont::Light);
    m_message->setFont(messageFont);

    layout->addWidget(m_title);
    layout->addWidget(m_message);
    // An empty action text means no button is created.
    if (!action.text.isEmpty()) {
        m_action = new QPushButton(action.text, this);
        m_action->setObjectName(u"snackbarActionButton"_s);
        m_action->setAccessibleName(action.text);
        // Matches the QPushButton[variant="text"] selectors, so the button draws as a text button.
        m_action->setProperty("variant", u"text"_s);
        m_action->setCursor(Qt::PointingHandCursor);
        // run is captured by value in the lambda, and when run is empty the click does nothing.
        connect(m_action, &QPushButton::clicked, this, [run = action.run] {
            if (run)
                run();
        });
        layout->addWidget(m_action, 0, Qt::AlignRight);
    }

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0x9E, 0x9E, 0x9E));
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(1);
    setGraphicsEffect(shadow);

    applySurface();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &SnackbarView::applySurface);
}

QString SnackbarView::title() const
{
    return m_title->text();
}

QString SnackbarView::message() const
{
    return m_message->text();
}

void SnackbarView::applySurface()
{
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    // The ID selector scopes the rules to this card; labels get a transparent background so the
    // surface shows through, and their text takes m_color.
    setStyleSheet(u"#snackbar { background: %1; border: 1px solid #9E9E9E; border-radius: 15px; }"
                  "#snackbar QLabel { background: transparent; color: %2; }"_s.arg(
                      qssColor(scheme.surface), qssColor(m_color)));
}

void SnackbarView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The press point is kept in global coordinates, so the measured drag distance is not
        // thrown off as the card moves under the cursor.
        m_pressPos = event->globalPosition().toPoint();
        // m_restPos is where a short drag snaps back to.
        m_restPos = pos();
    }
    // Presses are accepted even for other buttons, so they do not propagate to the layer
    // underneath.
    event->accept();
}

void SnackbarView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const int dx = event->globalPosition().toPoint().x() - m_pressPos.x();
    // Only x follows the pointer; y stays at the resting height.
    move(m_restPos.x() + dx, m_restPos.y());
    event->accept();
}

void SnackbarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const int dx = event->globalPosition().toPoint().x() - m_pressPos.x();
    // For example, a release 100 px to the right emits 1, 100 px to the left emits −1, and 50 px
    // either way snaps back.
    if (qAbs(dx) >= kSwipeDistance) {
        Q_EMIT swipedAway(dx > 0 ? 1 : -1);
    } else {
        move(m_restPos);
    }
    event->accept();
}
