#pragma once

#include "kit/widgets/navigator.h"

#include <QHash>
#include <QString>

// The named routes: "/intro" (login), "/main" (main page), "/my", "/address-search",
// "/board/notice" and the partner forms "/partner/supplier" and "/partner/guest".
QHash<QString, PageBuilder> appRoutes();
