/*
 * Converts products between stored rows and form text. fromRow reads every column as text, groups
 * a whole-number price by thousands and shows the minimum with one decimal. toRow parses these
 * back, writing null for an empty code or supplier and for a price or minimum that does not parse.
 * The free functions parse and format prices and minimums for the form and the list.
 */
#include "screens/product/product.h"

#include "screens/product/product_labels.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QVariant nullIfEmpty(const QString &text)
{
    // Empty text becomes a database null; for example "" becomes null, while "CB-101" stays text.
    return text.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(text);
}

QString minQtyText(const QString &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // A stored "2" shows as "2.0"; text that is not a number is kept as it is, so the check can
    // refuse it.
    return ok ? QString::number(value, 'f', 1) : stored;
}

} // namespace

Product Product::fromRow(const QVariantMap &row)
{
    Product product;
    // Without a record id the product stays new, with its id null.
    if (hasRecordId(row))
        product.id = row.value(idKey());
    product.kind = rowText(row, kindKey());
    product.category = rowText(row, categoryKey());
    product.name = rowText(row, nameKey());
    product.code = rowText(row, codeKey());
    product.colors = rowText(row, colorsKey());
    product.unit = rowText(row, unitKey());
    const QString price = rowText(row, unitPriceKey());
    // Only a whole number is grouped; anything else shows as stored so validation names it.
    static const QRegularExpression digits(u"^\\d+$"_s);
    // "12300" becomes "12,300"; "12.5" or "abc" stay exactly as stored.
    product.unitPrice = digits.match(price).hasMatch() ? groupedPrice(price) : price;
    product.minQty = minQtyText(rowText(row, minQtyKey()));
    product.supplierId = rowText(row, supplierIdKey());
    product.status = rowText(row, statusKey());
    product.memo = rowText(row, memoKey());
    return product;
}

QVariantMap Product::toRow() const
{
    const std::optional<qint64> price = parseUnitPrice(unitPrice);
    // A piece is always written with a minimum of 1.0, whatever the field holds.
    const std::optional<double> minimum = unit == productUnitPiece() ? std::optional<double>(1.0)
                                                                      : parseMinQty(minQty);
    return {
        {kindKey(), kind},
        {categoryKey(), category},
        {nameKey(), name},
        {codeKey(), nullIfEmpty(code)},
        {colorsKey(), colors},
        {unitKey(), unit},
        {unitPriceKey(), price ? QVariant(*price) : QVariant::fromValue(nullptr)},
        {minQtyKey(), minimum ? QVariant(*minimum) : QVariant::fromValue(nullptr)},
        {supplierIdKey(), nullIfEmpty(supplierId)},
        {statusKey(), status},
        {memoKey(), memo},
    };
}

std::optional<qint64> parseUnitPrice(const QString &text)
{
    // Accepts either correctly grouped thousands or plain digits; "12,30" and "1,2345" are both
    // refused.
    static const QRegularExpression shape(u"^(\\d{1,3}(,\\d{3})*|\\d+)$"_s);
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    QString digits = trimmed;
    digits.remove(u',');
    // Longer than the largest price: refused before it could overflow.
    if (digits.size() > 12)
        return std::nullopt;
    const qint64 value = digits.toLongLong();
    if (value < 0 || value > Product::maxUnitPrice)
        return std::nullopt;
    return value;
}

QString groupedPrice(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Leading zeros would read as another number than the one grouped.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    // Commas go in from the right, so earlier positions stay valid: "1234567" gets a comma at 4,
    // then at 1, giving "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

std::optional<double> parseMinQty(const QString &text)
{
    // Allows up to five whole digits and at most one decimal: "12.5" passes, while "12.55" and
    // ".5" do not.
    static const QRegularExpression shape(u"^\\d{1,5}(\\.\\d)?$"_s);
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    const double value = trimmed.toDouble();
    // "0" and "0.0" match the shape but are refused here.
    if (value <= 0 || value > Product::maxMinQty)
        return std::nullopt;
    return value;
}

QString priceLabel(qint64 price)
{
    return groupedPrice(QString::number(price)) + u"원"_s;
}
