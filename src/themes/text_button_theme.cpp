/*
 * Styles push buttons with variant text: transparent, with a primary label, an 8 % primary hover
 * tint, the error colour for tone error and onSurface at 38 % when disabled.
 */
#include "themes/text_button_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString textButtonTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    // The disabled rule follows the tone rule at equal selector weight, so a disabled error button
    // shows the disabled colour.
    return QStringLiteral(
               "QPushButton[variant=\"text\"] { background: transparent; color: %1; border: none;"
               " border-radius: 4px; padding: 8px 12px; }\n"
               "QPushButton[variant=\"text\"]:hover { background: %2; }\n"
               "QPushButton[variant=\"text\"][tone=\"error\"] { color: %3; }\n"
               "QPushButton[variant=\"text\"]:disabled { color: %4; }\n")
        .arg(qssColor(s.primary), qssColor(s.primary, 0.08), qssColor(s.error),
             qssColor(s.onSurface, 0.38));
}
