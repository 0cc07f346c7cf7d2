#pragma once

#include <QString>

// Elevated buttons (the default push button): a raised light surface, primary text, corners of radius 4.
QString elevatedButtonTheme(const QString &mode);
