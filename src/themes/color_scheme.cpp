/*
 * Fills every colour role for a mode; only the exact string "dark" selects the dark values, and
 * any other string, empty included, gives the light ones.
 */
#include "themes/color_scheme.h"

ColorScheme colorScheme(const QString &mode)
{
    const bool dark = mode == QLatin1String("dark");
    ColorScheme s;
    s.primary = QColor(0x00, 0x96, 0x88);
    s.onPrimary = dark ? QColor(Qt::black) : QColor(Qt::white);
    s.secondary = QColor(0xB2, 0xDF, 0xDB);
    s.onSecondary = QColor(Qt::black);
    s.error = dark ? QColor(0xCF, 0x66, 0x79) : QColor(0xB0, 0x00, 0x20);
    s.onError = dark ? QColor(Qt::black) : QColor(Qt::white);
    s.surface = dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
    s.onSurface = dark ? QColor(Qt::white) : QColor(Qt::black);
    s.outline = QColor(0x00, 0x96, 0x88);
    // icon copies onSurface after that is set, so icons are white in dark mode and black in light.
    s.icon = s.onSurface;
    return s;
}
