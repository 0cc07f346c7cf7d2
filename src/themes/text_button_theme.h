#pragma once

#include <QString>

// Text buttons (variant="text"; tone="error" draws in the error colour): corners of radius 4.
QString textButtonTheme(const QString &mode);
