/*
 * Orders rows by turning each compared value into a SortKey once (blank, number, bool, time stamp
 * or text) and comparing the keys column by column, with the row's id as the final key. sortRows
 * computes every row's keys up front and stable-sorts indices, so each row is converted once
 * rather than per comparison; rowLess and compareRowValues build keys on each call. Time stamps go
 * through a hand-written parser first and through QDateTime only when that fails.
 */
#include "backend/row_order.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day falls at the end of a year; January and
    // February therefore belong to the previous year.
    y -= m <= 2;
    // Floor division for negative years: years −400 to −1 give era −1.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    // Day within the March-based year: March 1 gives 0, and April 1 gives (153·1+2)/5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so 4·146097 + 135080
    // − 719468 = 0.
    return era * 146097 + qint64(doe) - 719468;
}

// "2026-12-15T09:00:00.123456+00:00" (or with a space, "Z", fewer digits) in microseconds since
// the epoch, without QDateTime's general parser: a list of thousands sorts on it. Nothing for a
// text without a zone or of another shape.
std::optional<qint64> fastMicros(QStringView s)
{
    qsizetype at = 0;
    // Reads exactly `digits` decimal digits at `at` and advances past them; a short or non-digit
    // run fails without moving.
    const auto number = [&](int digits) -> std::optional<int> {
        if (at + digits > s.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const QChar c = s.at(at + i);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        at += digits;
        return value;
    };
    const auto expect = [&](char16_t c) {
        if (at >= s.size() || s.at(at) != c)
            return false;
        ++at;
        return true;
    };
    const auto year = number(4);
    if (!year || !expect(u'-'))
        return std::nullopt;
    const auto month = number(2);
    if (!month || !expect(u'-'))
        return std::nullopt;
    const auto day = number(2);
    // Date and time may be separated by a T or a space.
    if (!day || at >= s.size() || (s.at(at) != u'T' && s.at(at) != u' '))
        return std::nullopt;
    ++at;
    const auto hour = number(2);
    if (!hour || !expect(u':'))
        return std::nullopt;
    const auto minute = number(2);
    if (!minute || !expect(u':'))
        return std::nullopt;
    const auto second = number(2);
    if (!second || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23
        || *minute > 59 || *second > 60)
        return std::nullopt;
    qint64 micros = 0;
    if (at < s.size() && s.at(at) == u'.') {
        ++at;
        int digits = 0;
        while (at < s.size() && s.at(at) >= u'0' && s.at(at) <= u'9') {
            // Digits past the sixth are consumed but ignored, and fewer are padded: ".5" gives
            // 500000 and ".1234567" gives 123456.
            if (digits < 6) {
                micros = micros * 10 + (s.at(at).unicode() - u'0');
                ++digits;
            }
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 6; ++digits)
            micros *= 10;
    }
    qint64 offsetMinutes = 0;
    // Z means UTC; otherwise an offset of the form ±HH, ±HH:MM or ±HHMM is required.
    if (expect(u'Z')) {
    } else if (at < s.size() && (s.at(at) == u'+' || s.at(at) == u'-')) {
        const int sign = s.at(at) == u'-' ? -1 : 1;
        ++at;
        const auto offsetHours = number(2);
        if (!offsetHours)
            return std::nullopt;
        std::optional<int> offsetMins = 0;
        if (expect(u':'))
            offsetMins = number(2);
        else if (at < s.size())
            offsetMins = number(2);
        if (!offsetMins)
            return std::nullopt;
        // For example, "-05:30" gives −330 minutes, which is subtracted below: 09:00 at −05:30 is
        // 14:30 UTC.
        offsetMinutes = sign * (*offsetHours * 60 + *offsetMins);
    } else {
        return std::nullopt;
    }
    // Trailing text of any kind rejects the whole string.
    if (at != s.size())
        return std::nullopt;
    const qint64 seconds = daysFromCivil(*year, unsigned(*month), unsigned(*day)) * 86400
        + *hour * 3600 + *minute * 60 + *second - offsetMinutes * 60;
    return seconds * 1000000 + micros;
}

// One value as it takes part in comparisons, worked out once.
struct SortKey
{
    enum Kind : quint8 { Blank, Number, Bool, Time, Text };
    Kind kind = Blank;
    // Set for every non-blank value, since a Bool on either side makes compareKeys read both
    // sides' truth.
    bool truth = false;
    double number = 0;
    qint64 micros = 0;
    QString text;
};

SortKey keyOf(const QVariant &v)
{
    SortKey key;
    if (isBlank(v))
        return key;
    key.truth = v.toBool();
    // Kept for every non-blank value as the fallback when the two kinds differ.
    key.text = v.toString();
    if (v.typeId() == QMetaType::Bool) {
        key.kind = SortKey::Bool;
        return key;
    }
    if (v.typeId() != QMetaType::QString) {
        bool ok = false;
        key.number = v.toDouble(&ok);
        key.kind = ok ? SortKey::Number : SortKey::Text;
        return key;
    }
    key.kind = SortKey::Text;
    const QString &text = key.text;
    // Only strings longer than 10 with a '-' at index 4 try the time parsers; "2026-12-15" alone
    // stays text.
    if (text.size() > 10 && text.at(4) == u'-') {
        if (const std::optional<qint64> micros = fastMicros(text)) {
            key.kind = SortKey::Time;
            key.micros = *micros;
        } else if (const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
                   time.isValid()) {
            key.kind = SortKey::Time;
            key.micros = time.toMSecsSinceEpoch() * 1000;
        }
    }
    return key;
}

int compareKeys(const SortKey &a, const SortKey &b)
{
    const bool blankA = a.kind == SortKey::Blank;
    const bool blankB = b.kind == SortKey::Blank;
    // A blank sorts after everything: blank against value gives 1, value against blank −1, and two
    // blanks 0.
    if (blankA || blankB)
        return int(blankA) - int(blankB);
    if (a.kind == SortKey::Number && b.kind == SortKey::Number)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    // A bool on either side compares by truth, false before true, whatever the other kind is.
    if (a.kind == SortKey::Bool || b.kind == SortKey::Bool)
        return int(a.truth) - int(b.truth);
    if (a.kind == SortKey::Time && b.kind == SortKey::Time)
        return a.micros < b.micros ? -1 : a.micros > b.micros ? 1 : 0;
    // Any other mix of kinds, such as a number against a time stamp or against text, falls back to
    // comparing text.
    return a.text.compare(b.text);
}

// <0 when a's keys come first: each column in its direction (blanks last), then the id.
int compareRowKeys(const std::vector<SortKey> &a, const std::vector<SortKey> &b,
                   const RowOrderColumns &columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int order = compareKeys(a[size_t(i)], b[size_t(i)]);
        if (order == 0)
            continue;
        // Nulls last in either direction.
        if (a[size_t(i)].kind == SortKey::Blank || b[size_t(i)].kind == SortKey::Blank)
            return order;
        // Ascending keeps the result and descending negates it: 3 against 5 in a descending column
        // gives +1, so 5 comes first.
        return columns.at(i).second ? order : -order;
    }
    // Ties on every column fall to the id, always ascending; keysOf always appends the id, so
    // back() exists even with no columns.
    return compareKeys(a.back(), b.back());
}

std::vector<SortKey> keysOf(const QVariantMap &row, const RowOrderColumns &columns)
{
    static const QString id = u"id"_s;
    std::vector<SortKey> keys;
    keys.reserve(size_t(columns.size()) + 1);
    for (const auto &column : columns)
        keys.push_back(keyOf(row.value(column.first)));
    keys.push_back(keyOf(row.value(id)));
    return keys;
}

} // namespace

int compareRowValues(const QVariant &a, const QVariant &b)
{
    return compareKeys(keyOf(a), keyOf(b));
}

bool rowLess(const QVariantMap &a, const QVariantMap &b, const RowOrderColumns &columns)
{
    return compareRowKeys(keysOf(a, columns), keysOf(b, columns), columns) < 0;
}

void sortRows(QList<QVariantMap> &rows, const RowOrderColumns &columns)
{
    std::vector<std::vector<SortKey>> keys;
    keys.reserve(size_t(rows.size()));
    for (const QVariantMap &row : std::as_const(rows))
        keys.push_back(keysOf(row, columns));
    // Indices are sorted rather than rows, so the keys stay matched to their rows without being
    // moved during the sort.
    std::vector<qsizetype> order(size_t(rows.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareRowKeys(keys[size_t(a)], keys[size_t(b)], columns) < 0;
    });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}
