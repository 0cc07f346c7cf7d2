/*
 * Builds the login page's round theme button. Clicking it toggles the global ThemeMode, and each
 * modeChanged signal re-runs render. render restyles the button from the current colour scheme,
 * swaps the icon, and updates the accessible name and tooltip. The constructor registers the intro
 * assets first so the icon resources resolve, then calls render once so the button is styled
 * before any mode change.
 */
#include "pages/intro/components/intro_floating_action_button.h"

#include "pages/intro/intro_assets.h"
#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

using namespace Qt::StringLiterals;

IntroFloatingActionButton::IntroFloatingActionButton(QWidget *parent) : QToolButton(parent)
{
    ensureIntroAssets();
    setObjectName(u"themeToggleButton"_s);
    setFixedSize(kSize, kSize);
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, [] { ThemeMode::instance().toggle(); });
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &IntroFloatingActionButton::render);
    render();
}

void IntroFloatingActionButton::render()
{
    const QString mode = ThemeMode::instance().mode();
    const bool dark = ThemeMode::instance().isDark();
    const ColorScheme scheme = colorScheme(mode);
    // On QColor's factor-of-100 scale, hover is the primary colour made 12% lighter and pressed is
    // 15% darker.
    setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 16px; }"
                  " QToolButton:hover { background: %2; }"
                  " QToolButton:pressed { background: %3; }"_s
                      .arg(qssColor(scheme.primary), qssColor(scheme.primary.lighter(112)),
                           qssColor(scheme.primary.darker(115))));
    setIcon(svgIcon(dark ? u":/assets/intro/sun_outline.svg"_s : u":/assets/intro/moon_outline.svg"_s,
                    scheme.onPrimary));
    const QString name = dark ? u"라이트 모드로 전환"_s : u"다크 모드로 전환"_s;
    setAccessibleName(name);
    setToolTip(name);
}
