/*
 * Styles tab widgets and bars: tabs are centred over a pane whose only border is a grey top line,
 * and tabs are transparent, with a 3 px bottom bar shown in primary only when selected.
 */
#include "themes/tab_bar_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString tabBarTheme(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    // Uses the same two greys as the divider theme, written as literals rather than taken from the
    // scheme.
    const QString divider = mode == QLatin1String("dark") ? QStringLiteral("#757575")
                                                         : QStringLiteral("#BDBDBD");
    // qproperty-drawBase: 0 sets QTabBar's drawBase property to false, so the bar draws no base
    // line of its own over the pane's top border.
    return QStringLiteral(
               "QTabWidget::pane { border: none; border-top: 1px solid %1; }\n"
               "QTabWidget::tab-bar { alignment: center; }\n"
               "QTabBar { qproperty-drawBase: 0; }\n"
               "QTabBar::tab { background: transparent; color: %2; border: none;"
               " border-bottom: 3px solid transparent; padding: 12px 20px; min-width: 80px; }\n"
               "QTabBar::tab:selected { color: %3; border-bottom: 3px solid %3; }\n"
               "QTabBar::tab:hover:!selected { color: %4; }\n")
        .arg(divider, qssColor(s.onSurface, 0.38), qssColor(s.primary), qssColor(s.onSurface, 0.6));
}
