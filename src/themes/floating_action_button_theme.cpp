/*
 * Styles push buttons with variant extendedFab: primary fill, bold onPrimary label, 16 px corners
 * and a hover fill of primary darkened by factor 110; the right padding is 4 px wider than the
 * left.
 */
#include "themes/floating_action_button_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString floatingActionButtonTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    return QStringLiteral(
               "QPushButton[variant=\"extendedFab\"] { background: %1; color: %2; border: none;"
               " border-radius: 16px; padding: 16px 20px 16px 16px; font-weight: 600; }\n"
               "QPushButton[variant=\"extendedFab\"]:hover { background: %3; }\n")
        .arg(qssColor(s.primary), qssColor(s.onPrimary), qssColor(s.primary.darker(110)));
}
