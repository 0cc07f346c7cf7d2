/*
 * Extracts ASCII digits and splits them into hyphen-joined groups for the formatters.
 */
#include "utils/digits.h"

QString digitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // Only '0' to '9' count; other Unicode digits, such as full-width ones, are dropped.
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QString digitsOnly(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return digitsOnly(value.toString());
}

QString joinGroups(const QString &digits, std::initializer_list<int> sizes)
{
    QString joined;
    joined.reserve(digits.size() + int(sizes.size()));
    qsizetype at = 0;
    for (const int size : sizes) {
        if (at > 0)
            joined.append(u'-');
        // mid clips at the end, so sizes adding up past the length give a short last group:
        // "12345" with {3, 4} gives "123-45".
        joined.append(QStringView(digits).mid(at, size));
        at += size;
    }
    return joined;
}
