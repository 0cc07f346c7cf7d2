#include "utils/format_date.h"

#include "utils/parse_timestamp.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString formatDate(const QVariant &value)
{
    const auto time = parseTimestamp(value);
    if (!time)
        return {};
    return QLocale::c().toString(*time, u"yy-MM-dd"_s);
}
