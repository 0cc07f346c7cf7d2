/*
 * Draws one holiday as a focusable card and turns a left click, Return, Enter or Space into
 * clicked with the row it was built from. A past holiday gets a struck-out title, 0.38 opacity and
 * a "past" property set to true. Colours are fixed when the card is built.
 */
#include "screens/company/holiday/company_holiday_card.h"

#include "screens/company/holiday/holiday.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CompanyHolidayCard::CompanyHolidayCard(const QVariantMap &holiday, bool past, QWidget *parent)
    : QFrame(parent), m_holiday(holiday), m_past(past)
{
    setObjectName(u"holidayCardFrame"_s);
    setProperty("role", u"card"_s);
    setProperty("past", past);
    setMaximumWidth(300);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    // Rows are shown as stored, whatever their columns hold.
    const Holiday shown = Holiday::fromRow(holiday);
    const QString content = shown.content;
    const QString date = shown.date;

    auto *title = new QLabel(content);
    title->setObjectName(u"holidayTitleLabel"_s);
    // PlainText so content holding markup characters shows literally.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setStrikeOut(past);
    title->setFont(titleFont);

    auto *subtitle = new QLabel(date);
    subtitle->setObjectName(u"holidayDateLabel"_s);
    subtitle->setTextFormat(Qt::PlainText);
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    // The theme is read only here; a theme change needs a new card, which the tab makes by
    // rebuilding on modeChanged.
    subtitle->setStyleSheet(u"color: %1;"_s.arg(qssColor(scheme.onSurface, 0.54)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    layout->addWidget(title);
    layout->addWidget(subtitle);

    // Screen readers get the content and the date joined by a comma.
    setAccessibleName(content + u", "_s + date);
    if (past) {
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.38);
        setGraphicsEffect(effect);
    }
}

void CompanyHolidayCard::mousePressEvent(QMouseEvent *event)
{
    // Remembers the press, so a release counts only when the left-button press also started on
    // this card.
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void CompanyHolidayCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the card cancels the click, as with a button.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    // Emitted last, after m_pressed is reset and the base handler has run.
    if (click)
        Q_EMIT clicked(m_holiday);
}

void CompanyHolidayCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT clicked(m_holiday);
        // Activation keys are consumed here and not passed on to the frame.
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
