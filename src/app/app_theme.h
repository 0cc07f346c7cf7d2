#pragma once

#include <QPalette>
#include <QString>

// The light or dark theme as the root applies it: palette, style sheet and typeface.
QPalette themePalette(const QString &mode);
QString themeStyleSheet(const QString &mode);
void applyTheme(const QString &mode);
// The platform's light or dark preference, read from its palette (Qt 6.4 has no colour-scheme
// hint), also once applyTheme has replaced that palette.
QString platformThemeMode();
