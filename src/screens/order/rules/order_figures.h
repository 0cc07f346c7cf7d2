#pragma once

#include <QList>
#include <QString>

#include <optional>

// An order's figures, the same rules as the database's trigger (db/schema.sql, order_figures):
// sizes and minimums have one decimal and are kept as whole tenths, so every rounding is exact.
namespace orderFigures {

inline constexpr qint64 maxQty = 999;

struct Line
{
    QString unit; // "sqm", "m" or "ea"
    qint64 widthTenths = 0;  // cm × 10
    qint64 heightTenths = 0; // cm × 10
    qint64 minTenths = 0;    // the product's minimum per piece, × 10
    qint64 unitPrice = 0;    // won
    qint64 qty = 0;          // pieces
};

struct Totals
{
    qint64 supply = 0;
    qint64 vat = 0;
    qint64 total = 0;
    qint64 pieces = 0;

    bool operator==(const Totals &) const = default;
};

// Billed quantity per piece in tenths of the unit: ㎡ = width × height / 10,000 and m = width / 100,
// rounded up to one decimal and at least the minimum; a piece (or an unknown unit) is 1.
qint64 billedTenths(const Line &line);
// billed × unit price × qty, halves rounded up.
qint64 amount(const Line &line);
// supply = Σ amounts, VAT = 10 % rounded down, total = supply + VAT.
Totals totals(const QList<Line> &lines);

// "120.5" → 1205; blank, more than one decimal, a sign or anything else → nothing.
std::optional<qint64> tenthsFromText(const QString &text);
// 1205 → "120.5", 1200 → "120"
QString tenthsText(qint64 tenths);
// "우드 블라인드 외 2건"; "-" for a nameless first line.
QString summaryText(const QString &firstName, qsizetype lineCount);

} // namespace orderFigures
