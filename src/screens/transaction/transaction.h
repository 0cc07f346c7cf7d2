#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One row of table "transactions": a deposit (money in, from a customer) or a withdrawal (money
// out, to a factory or anyone else). The stored keys are named here and nowhere else. Values are
// kept as the form shows them (the amount with thousands separators) and converted in toRow.
struct Transaction
{
    // Null while the form adds a new entry.
    QVariant id;
    // "yyyy-MM-dd"
    QString occurredOn;
    QString kind;
    // "guest" or "supplier" with its id; both empty for a free name. A deleted partner leaves
    // its type with no id.
    QString partnerType;
    QString partnerId;
    QString partnerName;
    // "1,234,000"; whatever another tool stored when it is not a whole number.
    QString amount;
    QString method;
    // An order's id; empty for none.
    QString orderId;
    QString memo;

    static QString table() { return QStringLiteral("transactions"); }
    static QString idKey() { return QStringLiteral("id"); }
    static QString createdAtKey() { return QStringLiteral("created_at"); }
    static QString createdByKey() { return QStringLiteral("created_by"); }
    static QString updatedAtKey() { return QStringLiteral("updated_at"); }
    static QString occurredOnKey() { return QStringLiteral("occurred_on"); }
    static QString kindKey() { return QStringLiteral("kind"); }
    static QString partnerTypeKey() { return QStringLiteral("partner_type"); }
    static QString partnerIdKey() { return QStringLiteral("partner_id"); }
    static QString partnerNameKey() { return QStringLiteral("partner_name"); }
    static QString amountKey() { return QStringLiteral("amount"); }
    static QString methodKey() { return QStringLiteral("method"); }
    static QString orderIdKey() { return QStringLiteral("order_id"); }
    static QString memoKey() { return QStringLiteral("memo"); }

    static constexpr qint64 minAmount = 1;
    static constexpr qint64 maxAmount = 10000000000;

    // A missing or null value reads as empty text; the amount as the form shows it.
    static Transaction fromRow(const QVariantMap &row);
    // The columns the form writes; an empty partner or order is null.
    QVariantMap toRow() const;
};

// "1234000", "1,234,000" -> 1234000; nothing for anything else or outside 1..10,000,000,000.
std::optional<qint64> parseAmount(const QString &text);
// The digits of text, grouped by thousands ("1234a5" -> "12,345"); "" without digits.
QString groupedAmount(const QString &text);
// 1234000 -> "1,234,000원"; negative amounts keep their sign ("-5,000원").
QString wonText(qint64 amount);
// The stored amount of a row as a number; nothing when it is not a whole number.
std::optional<qint64> rowAmount(const QVariantMap &row);
// A stored "yyyy-MM-dd" (or a time stamp's date part); invalid when it is neither.
QDate rowDay(const QVariantMap &row, const QString &key);
