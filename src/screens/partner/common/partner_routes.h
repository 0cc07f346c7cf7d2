#pragma once

#include <QStringView>

// The partner form pages, opened by route name (src/app/routes.cpp builds them), so the list
// tabs and the partner screen do not depend on the form pages.
inline constexpr QStringView partnerSupplierFormRoute = u"/partner/supplier";
inline constexpr QStringView partnerGuestFormRoute = u"/partner/guest";
