#include "themes/date_picker_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString datePickerTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    return QStringLiteral(
               "QCalendarWidget QToolButton#qt_calendar_monthbutton,"
               " QCalendarWidget QToolButton#qt_calendar_yearbutton {"
               " font-size: 18px; font-weight: 600; color: %1; background: transparent; }\n"
               "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %2; }\n")
        .arg(qssColor(s.onSurface), qssColor(s.surface));
}
