/*
 * Shapes a business number as it is typed: format caps the digits and inserts hyphens, and attach
 * runs it on every edit of a field.
 */
#include "formatters/biz_no_formatter.h"

#include "formatters/attach_formatter.h"
#include "utils/digits.h"

QString BizNoFormatter::formatEditUpdate(const QString &, const QString &newValue)
{
    return format(newValue);
}

QString BizNoFormatter::format(const QString &typed)
{
    // The input is reduced to digits and cut to ten. Eight digits, 12345678, fall in the last case
    // and split into groups of 3, 2 and 3.
    const QString digits = digitsOnly(typed).left(10);
    const qsizetype n = digits.size();
    if (n <= 3)
        return digits;
    if (n <= 5)
        return joinGroups(digits, {3, int(n) - 3});
    return joinGroups(digits, {3, 2, int(n) - 5});
}

void BizNoFormatter::attach(QLineEdit *field)
{
    attachFormatter(field, &BizNoFormatter::format);
}
