/*
 * Converts order records between variant maps (rows as read from or written to JSON) and the
 * Order, OrderLine, OrderCustomer and OrderDelivery structs. Measurements are kept as whole tenths
 * and money and counts as rounded whole numbers. Missing or unreadable values fall back to
 * defaults instead of failing. Lines pass their figures to orderFigures for totals, and
 * OrderLine::toRow also writes the line's billed quantity and amount.
 */
#include "screens/order/record/order.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A number stored as a JSON number or text; nothing for anything else.
std::optional<qint64> tenthsAt(const QVariantMap &row, const QString &key)
{
    // Null, invalid, non-numeric, infinite, negative and values above 1e9 all give nothing. The
    // bound keeps the value times ten well inside qint64.
    const QVariant value = row.value(key);
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    // Text is trimmed first, so " 3.5 " still reads as 3.5.
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                               : value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < 0 || number > 1e9)
        return std::nullopt;
    // Half tenths round away from zero: 7.25 becomes 72.5 and then 73.
    return std::llround(number * 10);
}

qint64 wholeAt(const QVariantMap &row, const QString &key, qint64 fallback = 0)
{
    const std::optional<qint64> tenths = tenthsAt(row, key);
    // Rounds half up through the tenths: 2.5 gives 25 and then 3, while 2.4 gives 24 and then 2.
    // Values are never negative here, so integer division rounds the right way.
    return tenths ? (*tenths + 5) / 10 : fallback;
}

QVariant tenthsValue(const std::optional<qint64> &tenths)
{
    // An empty tenths value is written as a null, not as 0.
    return tenths ? QVariant(*tenths / 10.0) : QVariant();
}

} // namespace

// Square-metre and metre units take a width, and only square metres also take a height.
bool OrderLine::asksWidth() const
{
    return unit == u"sqm"_s || unit == u"m"_s;
}

bool OrderLine::asksHeight() const
{
    return unit == u"sqm"_s;
}

// A dimension the unit does not use counts as 0 even if one is stored, and a missing one also
// counts as 0.
orderFigures::Line OrderLine::figures() const
{
    return {.unit = unit,
            .widthTenths = asksWidth() ? widthTenths.value_or(0) : 0,
            .heightTenths = asksHeight() ? heightTenths.value_or(0) : 0,
            .minTenths = minTenths,
            .unitPrice = unitPrice,
            .qty = qty};
}

OrderLine OrderLine::fromRow(const QVariantMap &row)
{
    OrderLine line;
    // A blank product id leaves productId as an empty QVariant.
    if (!isBlankValue(row.value(u"product_id"_s)))
        line.productId = row.value(u"product_id"_s);
    line.kind = rowText(row, u"kind"_s);
    line.category = rowText(row, u"category"_s);
    line.name = rowText(row, u"name"_s);
    line.code = rowText(row, u"code"_s);
    line.unit = rowText(row, u"unit"_s);
    // A missing minimum means one whole unit, stored as 10 tenths.
    line.minTenths = tenthsAt(row, u"min_qty"_s).value_or(10);
    line.color = rowText(row, u"color"_s);
    line.widthTenths = tenthsAt(row, u"width_cm"_s);
    line.heightTenths = tenthsAt(row, u"height_cm"_s);
    line.qty = wholeAt(row, u"qty"_s);
    line.option = rowText(row, u"option"_s);
    line.unitPrice = wholeAt(row, u"unit_price"_s);
    return line;
}

// Dimensions the unit does not use are written as null. Billed and amount are derived on writing,
// and fromRow never reads them back.
QVariantMap OrderLine::toRow() const
{
    return {{u"product_id"_s, productId},
            {u"kind"_s, kind},
            {u"category"_s, category},
            {u"name"_s, name},
            {u"code"_s, code},
            {u"unit"_s, unit},
            {u"min_qty"_s, minTenths / 10.0},
            {u"color"_s, color},
            {u"width_cm"_s, asksWidth() ? tenthsValue(widthTenths) : QVariant()},
            {u"height_cm"_s, asksHeight() ? tenthsValue(heightTenths) : QVariant()},
            {u"qty"_s, qty},
            {u"option"_s, option},
            {u"unit_price"_s, unitPrice},
            {u"billed"_s, billedTenths() / 10.0},
            {u"amount"_s, amount()}};
}

OrderCustomer OrderCustomer::fromRow(const QVariantMap &row)
{
    return {.name = rowText(row, u"name"_s),
            .bizNo = rowText(row, u"biz_no"_s),
            .rep = rowText(row, u"rep"_s),
            .tel = rowText(row, u"tel"_s),
            .managerName = rowText(row, u"manager_name"_s),
            .managerContact = rowText(row, u"manager_contact"_s)};
}

QVariantMap OrderCustomer::toRow() const
{
    return {{u"name"_s, name}, {u"biz_no"_s, bizNo}, {u"rep"_s, rep}, {u"tel"_s, tel},
            {u"manager_name"_s, managerName}, {u"manager_contact"_s, managerContact}};
}

OrderDelivery OrderDelivery::fromRow(const QVariantMap &row)
{
    // The freight branch and the parcel address are both read whatever the delivery type is, and
    // toRow writes both back the same way.
    const QVariantMap freight = rowObject(row, u"daesin_freight"_s);
    const QVariantMap parcel = rowObject(row, u"parcel"_s);
    return {.type = rowText(row, u"type"_s),
            .branchId = rowText(freight, u"id"_s),
            .branchCode = rowText(freight, u"code"_s),
            .branch = rowText(freight, u"branch"_s),
            .postCode = rowText(parcel, u"post_code"_s),
            .roadAddress = rowText(parcel, u"road_address"_s),
            .detailAddress = rowText(parcel, u"detail_address"_s),
            .receiverName = rowText(row, u"receiver_name"_s),
            .receiverContact = rowText(row, u"receiver_contact"_s)};
}

QVariantMap OrderDelivery::toRow() const
{
    return {{u"type"_s, type},
            {u"daesin_freight"_s, QVariantMap{{u"id"_s, branchId}, {u"code"_s, branchCode}, {u"branch"_s, branch}}},
            {u"parcel"_s, QVariantMap{{u"post_code"_s, postCode},
                                      {u"road_address"_s, roadAddress},
                                      {u"detail_address"_s, detailAddress}}},
            {u"receiver_name"_s, receiverName},
            {u"receiver_contact"_s, receiverContact}};
}

orderFigures::Totals Order::totals() const
{
    QList<orderFigures::Line> figures;
    figures.reserve(lines.size());
    for (const OrderLine &line : lines)
        figures.append(line.figures());
    return orderFigures::totals(figures);
}

Order Order::fromRow(const QVariantMap &row)
{
    Order order;
    // The id is copied only when the row carries a record id.
    if (hasRecordId(row))
        order.id = row.value(u"id"_s);
    order.orderNo = rowText(row, orderNoKey());
    // Text that does not parse leaves an invalid time, which toRow then omits.
    order.orderedAt = QDateTime::fromString(rowText(row, orderedAtKey()), Qt::ISODateWithMs);
    if (!isBlankValue(row.value(guestIdKey())))
        order.guestId = row.value(guestIdKey());
    order.customer = OrderCustomer::fromRow(rowObject(row, u"customer"_s));
    order.delivery = OrderDelivery::fromRow(rowObject(row, u"delivery"_s));
    order.dueDate = QDate::fromString(rowText(row, dueDateKey()), Qt::ISODate);
    const QString status = rowText(row, statusKey());
    // An empty status keeps the struct's default.
    if (!status.isEmpty())
        order.status = status;
    const QVariant items = row.value(u"items"_s);
    // Anything other than a list of maps gives no lines; items in the list that are not maps are
    // skipped.
    if (items.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : items.toList()) {
            if (item.typeId() == QMetaType::QVariantMap)
                order.lines.append(OrderLine::fromRow(item.toMap()));
        }
    }
    order.memo = rowText(row, u"memo"_s);
    const QVariantMap summary = rowObject(row, u"summary"_s);
    order.summaryText = rowText(summary, u"text"_s);
    order.pieces = wholeAt(summary, u"pieces"_s);
    order.supplyAmount = wholeAt(row, u"supply_amount"_s);
    order.vatAmount = wholeAt(row, u"vat_amount"_s);
    order.totalAmount = wholeAt(row, u"total_amount"_s);
    return order;
}

QVariantMap Order::toRow() const
{
    QVariantList items;
    items.reserve(lines.size());
    for (const OrderLine &line : lines)
        items.append(line.toRow());
    // Id, order number, summary and the three amounts are read by fromRow but not written here. An
    // invalid due date is written as null.
    QVariantMap row{{guestIdKey(), guestId},
                    {u"customer"_s, customer.toRow()},
                    {u"delivery"_s, delivery.toRow()},
                    {dueDateKey(), dueDate.isValid() ? QVariant(dueDate.toString(Qt::ISODate)) : QVariant()},
                    {statusKey(), status},
                    {u"items"_s, items},
                    {u"memo"_s, memo}};
    if (orderedAt.isValid())
        row.insert(orderedAtKey(), orderedAt.toString(Qt::ISODateWithMs));
    return row;
}
