#pragma once

#include <QString>

// Title bars: flat, no shadow even when content scrolls under them.
QString appBarTheme(const QString &mode);
