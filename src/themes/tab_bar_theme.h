#pragma once

#include <QString>

// Tab bars: a thin divider under the tabs; unselected labels at 38 % of the text colour.
QString tabBarTheme(const QString &mode);
