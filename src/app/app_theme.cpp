/*
 * Builds the application's light or dark look from a mode string: a palette, one style sheet
 * joined from per-widget theme fragments, and a Korean typeface. Only the exact string "dark"
 * selects dark values, and every other mode takes the light ones. applyTheme sets the font,
 * palette and style sheet on the application in one go. platformThemeMode reads the platform's
 * preference back, briefly swapping out the applied palette to do so.
 */
#include "app/app_theme.h"

#include "themes/app_bar_theme.h"
#include "themes/color_scheme.h"
#include "themes/date_picker_theme.h"
#include "themes/divider_theme.h"
#include "themes/elevated_button_theme.h"
#include "themes/filled_button_theme.h"
#include "themes/floating_action_button_theme.h"
#include "themes/input_decoration_theme.h"
#include "themes/outlined_button_theme.h"
#include "themes/qss_color.h"
#include "themes/tab_bar_theme.h"
#include "themes/text_button_theme.h"

#include <QApplication>
#include <QFont>

using namespace Qt::StringLiterals;

namespace {

bool isDark(const QString &mode)
{
    return mode == QLatin1String("dark");
}

// Colours a table's grid and header. %3 fills both the header and its sections, so the header band
// shows a single colour. The gridline and heading greys follow the mode.
QString dataTableTheme(const QString &mode)
{
    const QString heading = isDark(mode) ? u"#424242"_s : u"#EEEEEE"_s;
    const ColorScheme s = colorScheme(mode);
    return u"QTableView, QTableWidget { border: 1px solid #9E9E9E; border-radius: 4px;"
           " gridline-color: %1; background: %2; }\n"
           "QHeaderView { qproperty-defaultAlignment: AlignCenter; background: %3; }\n"
           "QHeaderView::section { background: %3; color: %4; border: none; padding: 8px;"
           " font-weight: 600; }\n"_s
        .arg(isDark(mode) ? u"#424242"_s : u"#E0E0E0"_s, qssColor(s.surface), heading,
             qssColor(s.onSurface));
}

// Takes the mode only to match the other theme builders: cards look the same in both modes and are
// picked out by the role property, as dialogs are below.
QString cardTheme(const QString &)
{
    return u"QFrame[role=\"card\"] { border: 1px solid #9E9E9E; border-radius: 4px; }\n"_s;
}

QString dialogTheme(const QString &mode)
{
    // In the dark the #121212 dialog would melt into the dimmed page: a thin edge marks it.
    const QString edge = isDark(mode) ? u" border: 1px solid #424242;"_s : QString();
    return u"QFrame[role=\"dialog\"] { background: %1; border-radius: 28px;%2 }\n"_s.arg(
        qssColor(colorScheme(mode).surface), edge);
}

} // namespace

// Maps the colour scheme onto the palette roles that widgets without style-sheet rules read. Only
// the three text roles get a disabled colour: onSurface at 38% opacity, so an opaque alpha of 255
// becomes about 97.
QPalette themePalette(const QString &mode)
{
    const ColorScheme s = colorScheme(mode);
    const bool dark = isDark(mode);
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surface);
    p.setColor(QPalette::AlternateBase, dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xF5, 0xF5, 0xF5));
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, s.surface);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::PlaceholderText, QColor(0x9E, 0x9E, 0x9E));
    p.setColor(QPalette::ToolTipBase, dark ? QColor(0x42, 0x42, 0x42) : QColor(0x61, 0x61, 0x61));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Light, dark ? QColor(0x42, 0x42, 0x42) : QColor(0xF5, 0xF5, 0xF5));
    p.setColor(QPalette::Mid, QColor(0x9E, 0x9E, 0x9E));
    p.setColor(QPalette::Dark, dark ? QColor(0x21, 0x21, 0x21) : QColor(0xBD, 0xBD, 0xBD));
    QColor disabled = s.onSurface;
    disabled.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// Every fragment gets the same mode, and the result is set as one application-wide sheet, so all
// fragments' rules meet in a single cascade.
QString themeStyleSheet(const QString &mode)
{
    return appBarTheme(mode) + dividerTheme(mode) + tabBarTheme(mode) + inputDecorationTheme(mode)
        + datePickerTheme(mode) + elevatedButtonTheme(mode) + filledButtonTheme(mode)
        + outlinedButtonTheme(mode) + textButtonTheme(mode) + floatingActionButtonTheme(mode)
        + dataTableTheme(mode)
        + cardTheme(mode) + dialogTheme(mode);
}

void applyTheme(const QString &mode)
{
    QFont font = QApplication::font();
    // Lists two family names so that whichever of them is installed is used for Korean text.
    font.setFamilies({u"Noto Sans KR"_s, u"Noto Sans CJK KR"_s});
    QApplication::setFont(font);
    QApplication::setPalette(themePalette(mode));
    qApp->setStyleSheet(themeStyleSheet(mode));
}

QString platformThemeMode()
{
    const auto modeOf = [](const QPalette &palette) {
        // Lightness under 128 counts as dark: a window colour of #121212 has lightness 18 and
        // gives "dark", while #FFFFFF gives 255 and "light".
        return palette.color(QPalette::Window).lightness() < 128 ? u"dark"_s : u"light"_s;
    };
    // Without AA_SetPalette no application palette has been set, so the current palette is still
    // the platform's and can be read directly.
    if (!QCoreApplication::testAttribute(Qt::AA_SetPalette))
        return modeOf(QGuiApplication::palette());
    // Our theme has replaced the platform's palette, and Qt 6.4 offers no other public way to
    // the platform's: drop ours for a moment (a palette with nothing set falls back to the
    // platform's), read, and put ours back before anything is painted.
    const QPalette ours = QGuiApplication::palette();
    QApplication::setPalette(QPalette());
    const QString mode = modeOf(QGuiApplication::palette());
    QApplication::setPalette(ours);
    return mode;
}
