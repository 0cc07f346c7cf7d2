#pragma once

#include <QColor>
#include <QString>

// The colour roles both themes are built from. mode is "light" or "dark"; anything else is light.
struct ColorScheme
{
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor outline;
    // Not a scheme role of its own: icons follow the text on the surface.
    QColor icon;
};

ColorScheme colorScheme(const QString &mode);
