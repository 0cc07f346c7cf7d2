#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One order or deposit of a customer as its ledger lists it.
struct LedgerItem
{
    QDate day;
    // Orders and deposits of one day follow in the order they were taken.
    QDateTime at;
    bool isOrder = false;
    // The order number, or the deposit's method.
    QString reference;
    // The order's summary, or the deposit's memo (with the order it pays).
    QString detail;
    qint64 amount = 0;
};

struct LedgerLine
{
    LedgerItem item;
    qint64 ordered = 0;
    qint64 deposited = 0;
    // What the customer owes after this line.
    qint64 balance = 0;
};

// A customer's ledger over a span of days: what was owed before it, each line in date order with
// the balance after it, and the totals of the span.
struct Ledger
{
    qint64 opening = 0;
    QList<LedgerLine> lines;
    qint64 orderedTotal = 0;
    qint64 depositedTotal = 0;
    qint64 closing = 0;
};

// The ledger of the items between first and last (both days included; an invalid day leaves
// that side open). Items before first make the opening balance; items after last are left out.
Ledger buildLedger(QList<LedgerItem> items, const QDate &first, const QDate &last);

// The items of stored rows: orders (cancelled ones are no debt) and deposits. An order's day is
// its day in Korea, as the database counts it.
QList<LedgerItem> ledgerItems(const QList<QVariantMap> &orders, const QList<QVariantMap> &deposits);

// 일자, 구분, 내용, 주문금액, 입금액, 잔액: the ledger's columns on screen, in the spreadsheet and on paper.
QStringList ledgerHeaders();
// The cells of each line as shown (amounts grouped, without "원"), after an "이월" line with the
// opening balance when withOpening.
QList<QStringList> ledgerTexts(const Ledger &ledger, bool withOpening);
