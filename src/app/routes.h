#pragma once

#include "kit/navigator.h"

#include <QHash>
#include <QString>

// The named routes: "/intro" (login), "/main" (main page), "/my", "/address-search" and "/board/notice".
QHash<QString, PageBuilder> appRoutes();
