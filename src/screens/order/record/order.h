#pragma once

#include "screens/order/rules/order_figures.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One line of an order: copies of its product as it was when the line was added, the size the
// customer asked for, and the figures (which the database computes again at every write).
struct OrderLine
{
    QVariant productId; // null once chosen freely or for a row written elsewhere
    QString kind;
    QString category;
    QString name;
    QString code;
    QString unit;            // "sqm", "m" or "ea"
    qint64 minTenths = 10;   // the product's minimum per piece
    QString color;
    std::optional<qint64> widthTenths;  // cm × 10; none where not asked
    std::optional<qint64> heightTenths; // only for "sqm"
    qint64 qty = 1;
    QString option;
    qint64 unitPrice = 0;

    bool asksWidth() const;
    bool asksHeight() const;
    orderFigures::Line figures() const;
    qint64 billedTenths() const { return orderFigures::billedTenths(figures()); }
    qint64 amount() const { return orderFigures::amount(figures()); }

    static OrderLine fromRow(const QVariantMap &row);
    QVariantMap toRow() const;
};

// Whom the order is for, copied when the customer was chosen.
struct OrderCustomer
{
    QString name;
    QString bizNo;
    QString rep;
    QString tel;
    QString managerName;
    QString managerContact;

    static OrderCustomer fromRow(const QVariantMap &row);
    QVariantMap toRow() const;
};

struct OrderDelivery
{
    QString type; // "daesin_freight", "parcel" or "pickup"
    QString branchId;
    QString branchCode;
    QString branch;
    QString postCode;
    QString roadAddress;
    QString detailAddress;
    QString receiverName;
    QString receiverContact;

    static OrderDelivery fromRow(const QVariantMap &row);
    QVariantMap toRow() const;
};

// One row of table "orders". Its stored keys are named here and nowhere else.
struct Order
{
    QVariant id;    // null while the form adds a new order
    QString orderNo; // the database's; empty before the first save
    QDateTime orderedAt;
    QVariant guestId;
    OrderCustomer customer;
    OrderDelivery delivery;
    QDate dueDate;
    QString status = QStringLiteral("received");
    QList<OrderLine> lines;
    QString memo;
    // As stored (the list shows them without computing): the summary and the amounts.
    QString summaryText;
    qint64 pieces = 0;
    qint64 supplyAmount = 0;
    qint64 vatAmount = 0;
    qint64 totalAmount = 0;

    static QString table() { return QStringLiteral("orders"); }
    static QString orderNoKey() { return QStringLiteral("order_no"); }
    static QString orderedAtKey() { return QStringLiteral("ordered_at"); }
    static QString guestIdKey() { return QStringLiteral("guest_id"); }
    static QString statusKey() { return QStringLiteral("status"); }
    static QString dueDateKey() { return QStringLiteral("due_date"); }

    // The figures of the lines as they are now (what the form shows while the user types).
    orderFigures::Totals totals() const;

    // A missing, null or odd value reads as empty or zero, so the row still opens.
    static Order fromRow(const QVariantMap &row);
    // The columns a save writes; number, summary and amounts are the database's and not sent.
    QVariantMap toRow() const;
};
