#pragma once

#include <QString>

// Text fields: filled, no outline until focused; grey label and hint, error text under the field.
QString inputDecorationTheme(const QString &mode);
