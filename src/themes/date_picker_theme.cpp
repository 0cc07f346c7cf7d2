#include "themes/date_picker_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString datePickerTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    // The month and year buttons get every state spelled out: a state left to the style drew
    // its own dark hover box with the text in it invisible.
    return QStringLiteral(
               "QCalendarWidget QToolButton#qt_calendar_monthbutton,"
               " QCalendarWidget QToolButton#qt_calendar_yearbutton {"
               " font-size: 18px; font-weight: 600; color: %1; background: transparent;"
               " border: none; border-radius: 4px; padding: 2px 6px; }\n"
               "QCalendarWidget QToolButton#qt_calendar_monthbutton:hover,"
               " QCalendarWidget QToolButton#qt_calendar_yearbutton:hover {"
               " color: %1; background: %3; }\n"
               "QCalendarWidget QToolButton#qt_calendar_monthbutton:pressed,"
               " QCalendarWidget QToolButton#qt_calendar_yearbutton:pressed {"
               " color: %1; background: %4; }\n"
               "QCalendarWidget QSpinBox#qt_calendar_yearedit { color: %1; background: %2; }\n"
               "QCalendarWidget QMenu { color: %1; background: %2; }\n"
               "QCalendarWidget QMenu::item:selected { color: %1; background: %3; }\n"
               "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %2; }\n")
        .arg(qssColor(s.onSurface), qssColor(s.surface), qssColor(s.onSurface, 0.08), qssColor(s.onSurface, 0.16));
}
