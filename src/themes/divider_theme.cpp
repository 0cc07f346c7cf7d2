/*
 * Gives the divider style sheet: frames with role divider are painted as a flat grey bar, a
 * lighter grey in dark mode and a darker one in light, with no border.
 */
#include "themes/divider_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString dividerTheme(const QString &mode)
{
    const QString color = mode == QLatin1String("dark") ? QStringLiteral("#757575")
                                                       : QStringLiteral("#BDBDBD");
    return QStringLiteral("QFrame[role=\"divider\"] { background: %1; border: none; }\n").arg(color);
}
