#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One row of table "products": the catalogue and price list. The stored keys are named here and
// nowhere else. Values are kept as the form shows them (the price with thousands separators,
// the minimum with one decimal) and converted in toRow.
struct Product
{
    // Null while the form adds a new product.
    QVariant id;
    QString kind;
    QString category;
    QString name;
    QString code;
    QString colors;
    QString unit;
    // "12,300"; whatever another tool stored when it is not a whole number.
    QString unitPrice;
    // "1.0"
    QString minQty;
    // A supplier's id; empty for none.
    QString supplierId;
    QString status;
    QString memo;

    static QString table() { return QStringLiteral("products"); }
    static QString idKey() { return QStringLiteral("id"); }
    static QString createdAtKey() { return QStringLiteral("created_at"); }
    static QString updatedAtKey() { return QStringLiteral("updated_at"); }
    static QString kindKey() { return QStringLiteral("kind"); }
    static QString categoryKey() { return QStringLiteral("category"); }
    static QString nameKey() { return QStringLiteral("name"); }
    static QString codeKey() { return QStringLiteral("code"); }
    static QString colorsKey() { return QStringLiteral("colors"); }
    static QString unitKey() { return QStringLiteral("unit"); }
    static QString unitPriceKey() { return QStringLiteral("unit_price"); }
    static QString minQtyKey() { return QStringLiteral("min_qty"); }
    static QString supplierIdKey() { return QStringLiteral("supplier_id"); }
    static QString statusKey() { return QStringLiteral("status"); }
    static QString memoKey() { return QStringLiteral("memo"); }
    // The unique indexes a save may run into (named in the backend's refusal).
    static QString nameIndex() { return QStringLiteral("products_name_key"); }
    static QString codeIndex() { return QStringLiteral("products_code_key"); }
    // Named in the database's refusal to delete a product an order uses.
    static QString usedByOrdersConstraint() { return QStringLiteral("orders_items_product_fkey"); }

    static constexpr qint64 maxUnitPrice = 100000000;
    // numeric(6, 1)
    static constexpr double maxMinQty = 99999.9;

    // A missing or null value reads as empty text; the price and the minimum as the form shows them.
    static Product fromRow(const QVariantMap &row);
    // The columns the form writes. An empty code or supplier is null (the code is unique only
    // when given); a piece ("ea") is always billed from 1.
    QVariantMap toRow() const;
};

// "12300", "12,300" -> 12300; nothing for anything else or a price outside 0..100,000,000.
std::optional<qint64> parseUnitPrice(const QString &text);
// The digits of text, grouped by thousands ("1234a5" -> "12,345"); "" without digits.
QString groupedPrice(const QString &text);
// "1", "1.5", "0.5" -> the value; nothing for more than one decimal, 0 or less, or too large.
std::optional<double> parseMinQty(const QString &text);
// 12300 -> "12,300원"
QString priceLabel(qint64 price);
