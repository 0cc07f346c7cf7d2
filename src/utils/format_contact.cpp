/*
 * Chooses a grouping by prefix first, then length.
 */
#include "utils/format_contact.h"

#include "utils/digits.h"

using namespace Qt::StringLiterals;

QString formatContact(const QVariant &value)
{
    const QString digits = digitsOnly(value);
    const qsizetype n = digits.size();
    // "01012345678" becomes 010-1234-5678, while a ten-digit 010 number stays bare.
    if (digits.startsWith("010"_L1))
        return n == 11 ? joinGroups(digits, {3, 4, 4}) : digits;
    if (digits.startsWith("02"_L1)) {
        if (n == 9)
            return joinGroups(digits, {2, 3, 4});
        return n == 10 ? joinGroups(digits, {2, 4, 4}) : digits;
    }
    // Other lengths after a leading zero fall through to the eight-digit check below.
    if (digits.startsWith(u'0')) {
        if (n == 10)
            return joinGroups(digits, {3, 3, 4});
        if (n == 11)
            return joinGroups(digits, {3, 4, 4});
    }
    // Any eight digits split 4-4, so 15881234 gives 1588-1234.
    return n == 8 ? joinGroups(digits, {4, 4}) : digits;
}
