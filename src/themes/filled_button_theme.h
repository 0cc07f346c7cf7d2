#pragma once

#include <QString>

// Filled buttons (property variant="filled"): primary fill, corners of radius 4.
QString filledButtonTheme(const QString &mode);
