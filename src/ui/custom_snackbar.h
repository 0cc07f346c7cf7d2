#pragma once

#include <QString>

#include "ui/snackbar_view.h"

// The program's three snackbars. Each replaces whatever snackbar shows.
class CustomSnackbar
{
public:
    // Title and message in green (#4CAF50), with an optional action button.
    static void showSuccessSnackbar(const QString &title, const QString &message,
                                    const SnackbarAction &action = {});
    // Title and message in the theme's error colour.
    static void showFailSnackbar(const QString &title, const QString &message);
    // The chat notice: "채팅창" / "현재 채팅창은 개발중입니다." in the theme's icon colour.
    static void showSnackbar();
};
