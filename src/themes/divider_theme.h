#pragma once

#include <QString>

// Dividers: thin grey lines (#BDBDBD light, #757575 dark).
QString dividerTheme(const QString &mode);
