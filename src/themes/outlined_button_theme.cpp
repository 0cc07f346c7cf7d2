/*
 * Styles push buttons with variant outlined: transparent, with a primary label, a 1 px
 * outline-colour border and an 8 % primary hover tint; tone error turns label and border to the
 * error colour.
 */
#include "themes/outlined_button_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString outlinedButtonTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    // A disabled error-tone button takes the disabled colours: both selectors weigh the same, so
    // the later rule wins.
    return QStringLiteral(
               "QPushButton[variant=\"outlined\"] { background: transparent; color: %1;"
               " border: 1px solid %2; border-radius: 4px; padding: 8px 20px; }\n"
               "QPushButton[variant=\"outlined\"]:hover { background: %3; }\n"
               "QPushButton[variant=\"outlined\"][tone=\"error\"] { color: %4; border-color: %4; }\n"
               "QPushButton[variant=\"outlined\"]:disabled { color: %5; border-color: %6; }\n")
        .arg(qssColor(s.primary), qssColor(s.outline), qssColor(s.primary, 0.08),
             qssColor(s.error), qssColor(s.onSurface, 0.38), qssColor(s.onSurface, 0.12));
}
