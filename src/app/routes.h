#pragma once

#include "kit/navigator.h"

#include <QHash>
#include <QString>

// The named routes: "/intro" (login) and "/main" (main page).
QHash<QString, PageBuilder> appRoutes();
