/*
 * Styles push buttons whose variant property is "filled": a primary background with onPrimary
 * text, and hover and pressed colours derived from primary.
 */
#include "themes/filled_button_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString filledButtonTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    // lighter(112) and darker(115) scale primary's brightness up by a factor of 1.12 and down by
    // 1.15; disabled uses the same onSurface 38 % and 12 % as the elevated button.
    return QStringLiteral(
               "QPushButton[variant=\"filled\"] { background: %1; color: %2; border: none;"
               " border-radius: 4px; padding: 8px 20px; }\n"
               "QPushButton[variant=\"filled\"]:hover { background: %3; }\n"
               "QPushButton[variant=\"filled\"]:pressed { background: %4; }\n"
               "QPushButton[variant=\"filled\"]:disabled { color: %5; background: %6; }\n")
        .arg(qssColor(s.primary), qssColor(s.onPrimary), qssColor(s.primary.lighter(112)),
             qssColor(s.primary.darker(115)), qssColor(s.onSurface, 0.38),
             qssColor(s.onSurface, 0.12));
}
