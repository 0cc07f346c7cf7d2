#pragma once

#include <QString>

// Extended floating buttons (QPushButton with variant "extendedFab"): primary fill, rounded,
// bold label. Their shadow and icon are set by the view (kit TabbedScreen).
QString floatingActionButtonTheme(const QString &mode);
