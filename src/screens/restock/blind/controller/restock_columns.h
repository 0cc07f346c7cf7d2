#pragma once

#include <QStringView>

// The restocks table and the keys of its rows, as stored and as the blind tab reads them.
namespace RestockColumns {
inline constexpr QStringView table = u"restocks";
inline constexpr QStringView id = u"id";
inline constexpr QStringView type = u"type";
inline constexpr QStringView category = u"category";
inline constexpr QStringView name = u"name";
inline constexpr QStringView date = u"date";
} // namespace RestockColumns
