/*
 * Creates a flat back tool button with a 24 px arrow icon tinted in the current scheme's onSurface
 * colour, and tints it again on each mode change.
 */
#include "ui/back_button.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

QToolButton *makeBackButton(const QString &objectName, QWidget *parent)
{
    auto *back = new QToolButton(parent);
    back->setObjectName(objectName);
    back->setAccessibleName(u"뒤로"_s);
    back->setToolTip(u"뒤로"_s);
    back->setAutoRaise(true);
    back->setIconSize(QSize(24, 24));
    const auto paint = [back] {
        back->setIcon(svgIcon(u":/icons/arrow_back.svg"_s, colorScheme(ThemeMode::instance().mode()).onSurface));
    };
    paint();
    // back is the context object, so the connection ends when the button is destroyed, and the
    // lambda never touches a deleted button.
    QObject::connect(&ThemeMode::instance(), &ThemeMode::modeChanged, back, paint);
    return back;
}
