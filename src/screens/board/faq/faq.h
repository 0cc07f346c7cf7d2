#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The sort number of a FAQ as typed: white space around it, an optional sign, decimal digits,
// within the 64-bit range. Nothing for anything else ("", "7a", "3.5", "1e3", "0x10").
std::optional<qint64> parseFaqOrder(const QString &text);

// One row of table "faqs". Its stored keys are named here and nowhere else.
struct Faq
{
    // Null while the dialog adds a new FAQ.
    QVariant id;
    // The code as stored ("public", "member", "private"; anything another tool wrote otherwise).
    QString visibility;
    // The sort number as the dialog shows and takes it: decimal text, "" when none is stored.
    QString order;
    QString question;
    QString answer;

    static QString table() { return QStringLiteral("faqs"); }
    static QString visibilityKey() { return QStringLiteral("visibility"); }
    static QString orderKey() { return QStringLiteral("order"); }
    static QString questionKey() { return QStringLiteral("question"); }
    static QString answerKey() { return QStringLiteral("answer"); }

    // The sort number, when the text reads as one.
    std::optional<qint64> orderNumber() const { return parseFaqOrder(order); }

    // A missing or null value reads as empty text; a stored sort number in decimal (a whole
    // number stored as a double too, so it survives a re-save).
    static Faq fromRow(const QVariantMap &row);
    // The columns a save writes: visibility, order (a 64-bit number; null when the text is not
    // one), question, answer. The id selects the row, never written.
    QVariantMap toRow() const;
};
