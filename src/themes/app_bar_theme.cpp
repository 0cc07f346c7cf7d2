/*
 * Builds the app bar style sheet for a mode: widgets with role appBar take the scheme's surface
 * colour, and appBarTitle labels take its text colour at 22 px.
 */
#include "themes/app_bar_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString appBarTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    return QStringLiteral("QWidget[role=\"appBar\"] { background: %1; border: none; }\n"
                          "QLabel[role=\"appBarTitle\"] { color: %2; font-size: 22px; }\n")
        .arg(qssColor(s.surface), qssColor(s.onSurface));
}
