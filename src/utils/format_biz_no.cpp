/*
 * Keeps only digits and groups exactly ten of them 3-2-5, so "1234567890" gives "123-45-67890".
 */
#include "utils/format_biz_no.h"

#include "utils/digits.h"

QString formatBizNo(const QVariant &value)
{
    const QString digits = digitsOnly(value);
    if (digits.size() != 10)
        return digits;
    return joinGroups(digits, {3, 2, 5});
}
