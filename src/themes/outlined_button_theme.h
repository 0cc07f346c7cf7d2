#pragma once

#include <QString>

// Outlined buttons (variant="outlined"; tone="error" draws in the error colour): corners of radius 4.
QString outlinedButtonTheme(const QString &mode);
