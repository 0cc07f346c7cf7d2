/*
 * Thin entry points that pick a colour and pass title, message and colour to the shared
 * SnackbarPresenter.
 */
#include "ui/custom_snackbar.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/snackbar_presenter.h"

using namespace Qt::StringLiterals;

void CustomSnackbar::showSuccessSnackbar(const QString &title, const QString &message,
                                         const SnackbarAction &action)
{
    // Success uses a fixed green in both modes.
    SnackbarPresenter::instance().show(title, message, QColor(0x4C, 0xAF, 0x50), action);
}

void CustomSnackbar::showFailSnackbar(const QString &title, const QString &message)
{
    SnackbarPresenter::instance().show(title, message,
                                       colorScheme(ThemeMode::instance().mode()).error);
}

void CustomSnackbar::showSnackbar()
{
    // icon equals onSurface, so the notice shows white in dark mode and black in light.
    QColor color = colorScheme(ThemeMode::instance().mode()).icon;
    if (!color.isValid())
        color = Qt::black;
    SnackbarPresenter::instance().show(u"채팅창"_s, u"현재 채팅창은 개발중입니다."_s, color);
}
