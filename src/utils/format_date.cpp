#include "utils/format_date.h"

#include "utils/parse_timestamp.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString formatDate(const QVariant &value)
{
    const auto time = parseTimestamp(value);
    if (!time)
        return {};
    // A stored instant is shown on the day it was here, not in UTC.
    return QLocale::c().toString(time->toLocalTime(), u"yy-MM-dd"_s);
}
