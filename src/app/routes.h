#pragma once

#include "kit/navigator.h"

#include <QHash>
#include <QString>

// The named routes: "/intro" (login), "/main" (main page), "/my" and "/address-search".
QHash<QString, PageBuilder> appRoutes();
