/*
 * Styles the plain QPushButton selector, so it reaches buttons of every variant except where a
 * more specific rule overrides it.
 */
#include "themes/elevated_button_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString elevatedButtonTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    const bool dark = mode == QLatin1String("dark");
    const QString fill = dark ? QStringLiteral("#2C2C2C") : QStringLiteral("#F5F5F5");
    // The raised look comes only from the bottom edge: a 1 px line, black in dark mode and light
    // grey in light.
    const QString edge = dark ? QStringLiteral("#000000") : QStringLiteral("#D6D6D6");
    // Hover tints the fill with primary at 12 % alpha; disabled text and fill are onSurface at 38
    // % and 12 %.
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-bottom: 1px solid %3;"
               " border-radius: 4px; padding: 8px 20px; min-height: 22px; }\n"
               "QPushButton:hover { background: %4; }\n"
               "QPushButton:disabled { color: %5; background: %6; }\n")
        .arg(fill, qssColor(s.primary), edge, qssColor(s.primary, 0.12),
             qssColor(s.onSurface, 0.38), qssColor(s.onSurface, 0.12));
}
