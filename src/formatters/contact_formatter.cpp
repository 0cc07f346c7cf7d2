/*
 * Formats telephone numbers. nationalDigits turns a number in +82 form into national digits,
 * format caps and groups them by their prefix, and attach runs format on each edit of a field.
 */
#include "formatters/contact_formatter.h"

#include "formatters/attach_formatter.h"
#include "utils/digits.h"

using namespace Qt::StringLiterals;

namespace {

// A number pasted in international form ("+82 10-1234-5678", "82-2-123-4567", "+82 (0)2 ...")
// gets the trunk 0 back in place of the country code. Without "+", only beyond eight digits:
// a local number may start with 82.
QString nationalDigits(const QString &typed)
{
    QString digits = digitsOnly(typed);
    const bool plus = typed.trimmed().startsWith(u'+');
    // Example: "+82 10-1234-5678" gives 821012345678. Because it has a plus and is longer than 2
    // digits, the 82 is removed and a 0 is put in front, giving 01012345678. "82-2-123-4567" has
    // no plus but is 10 digits, so it becomes 0221234567. For "+82 (0)2 ...", the digits after 82
    // already start with 0, so no 0 is added.
    if (!digits.startsWith("82"_L1) || digits.size() <= (plus ? 2 : 8))
        return digits;
    digits.remove(0, 2);
    if (!digits.startsWith(u'0'))
        digits.prepend(u'0');
    return digits;
}

} // namespace

QString ContactFormatter::formatEditUpdate(const QString &, const QString &newValue)
{
    return format(newValue);
}

QString ContactFormatter::format(const QString &typed)
{
    QString digits = nationalDigits(typed);
    const bool seoul = digits.startsWith("02"_L1);
    const bool mobile = digits.startsWith("010"_L1);
    const bool area = digits.startsWith(u'0');
    // The cap is 10 digits for 02, 11 for any other leading 0, and 8 for a number without a
    // leading 0.
    digits.truncate(seoul ? 10 : area ? 11 : 8);
    const qsizetype n = digits.size();

    // Mobile is checked before area because 010 also starts with 0. A number that is not yet
    // complete stays as bare digits.
    if (mobile)
        return n == 11 ? joinGroups(digits, {3, 4, 4}) : digits;
    if (seoul) {
        if (n == 9)
            return joinGroups(digits, {2, 3, 4});
        return n == 10 ? joinGroups(digits, {2, 4, 4}) : digits;
    }
    // Example: 0311234567 has 10 digits and groups as 3, 3, 4.
    if (area) {
        if (n == 10)
            return joinGroups(digits, {3, 3, 4});
        return n == 11 ? joinGroups(digits, {3, 4, 4}) : digits;
    }
    return n == 8 ? joinGroups(digits, {4, 4}) : digits;
}

void ContactFormatter::attach(QLineEdit *field)
{
    attachFormatter(field, &ContactFormatter::format);
}
