/*
 * Turns an order line's size, minimum, price and quantity into whole-won amounts, and sums lines
 * into supply, VAT and total. Every size stays in integer tenths, so no floating-point rounding
 * occurs. It also converts size text to and from tenths and builds the one-line summary for the
 * list.
 */
#include "screens/order/rules/order_figures.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orderFigures {

qint64 billedTenths(const Line &line)
{
    // Negative inputs are clamped to zero so a bad row cannot produce a negative bill.
    const qint64 width = std::max<qint64>(line.widthTenths, 0);
    const qint64 height = std::max<qint64>(line.heightTenths, 0);
    const qint64 minimum = std::max<qint64>(line.minTenths, 0);
    qint64 billed = 0;
    // Example, 120.5 × 100 cm: 1205 × 1000 = 1,205,000; adding 99,999 and dividing by 100,000
    // gives 13, so 1.205 ㎡ is billed as 1.3.
    if (line.unit == u"sqm"_s)
        billed = (width * height + 99999) / 100000; // tenths × tenths / 10,000 in tenths
    else if (line.unit == u"m"_s)
        billed = (width + 99) / 100;
    else
        return 10;
    // Only "sqm" and "m" reach the minimum; every other unit has already returned 10 above.
    return std::max(billed, minimum);
}

qint64 amount(const Line &line)
{
    const qint64 price = std::max<qint64>(line.unitPrice, 0);
    const qint64 qty = std::max<qint64>(line.qty, 0);
    // The +5 before dividing by ten rounds halves up: 13 tenths × 5 won × 1 = 65, which gives 7.
    return (billedTenths(line) * price * qty + 5) / 10;
}

Totals totals(const QList<Line> &lines)
{
    Totals result;
    for (const Line &line : lines) {
        result.supply += amount(line);
        result.pieces += std::max<qint64>(line.qty, 0);
    }
    // VAT is truncated: a supply of 3,905 gives 390 and a total of 4,295.
    result.vat = result.supply / 10;
    result.total = result.supply + result.vat;
    return result;
}

std::optional<qint64> tenthsFromText(const QString &text)
{
    // One to six whole digits and at most one decimal digit are accepted, so "120." and ".5" fail
    // and the largest value is 9,999,999 tenths.
    static const QRegularExpression pattern(u"^(\\d{1,6})(?:\\.(\\d))?$"_s);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qint64 tenths = match.captured(1).toLongLong() * 10;
    if (match.hasCaptured(2))
        tenths += match.captured(2).toLongLong();
    return tenths;
}

QString tenthsText(qint64 tenths)
{
    const QString whole = QString::number(tenths / 10);
    return tenths % 10 == 0 ? whole : whole + u'.' + QString::number(tenths % 10);
}

QString summaryText(const QString &firstName, qsizetype lineCount)
{
    const QString name = firstName.trimmed().isEmpty() ? u"-"_s : firstName.trimmed();
    // One line gives just the name; more lines append the count of the others, lineCount − 1.
    return lineCount > 1 ? name + u" 외 "_s + QString::number(lineCount - 1) + u"건"_s : name;
}

} // namespace orderFigures
