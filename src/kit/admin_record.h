#pragma once

#include <QVariantMap>

#include <optional>

// The signed-in administrator's record: key "admin" of box "secure". Nothing when the box is
// not open or holds no record.
std::optional<QVariantMap> readAdminRecord();
