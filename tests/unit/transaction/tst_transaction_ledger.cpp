/*
 * Tests the customer ledger without a backend. buildLedger's ordering, opening balance and totals
 * are checked on a table of cases built from short text lines. ledgerItems and ledgerTexts are
 * checked on stored order and deposit rows. LedgerPrint is checked by saving a PDF and reading it
 * back through the external pdftotext tool. The same buildLedger result feeds both the text cells
 * and the printed pages, so a balance is checked the same way in each.
 */
#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_ledger.h"
#include "screens/transaction/transaction_ledger_print.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "o 2026-12-01 100000": an order; "d 2026-12-02 30000": a deposit; optional time "09:00" last.
QList<LedgerItem> items(const QStringList &lines)
{
    // Each line reads "kind date amount [time]". For example, "d 2026-12-02 30000" becomes a
    // deposit of 30000 on 2 December with no time set. The whole line is kept as the reference so
    // that the items stay told apart.
    QList<LedgerItem> out;
    for (const QString &line : lines) {
        const QStringList fields = line.split(u' ');
        LedgerItem item;
        // Any first field other than "o" becomes a deposit.
        item.isOrder = fields.at(0) == u"o"_s;
        item.day = QDate::fromString(fields.at(1), Qt::ISODate);
        item.amount = fields.at(2).toLongLong();
        // With no fourth field, the item's time is left at its default and only the day orders it.
        if (fields.size() > 3)
            item.at = QDateTime(item.day, QTime::fromString(fields.at(3), u"HH:mm"_s));
        item.reference = line;
        out.append(item);
    }
    return out;
}

} // namespace

// The ledger's running balance: date order, the opening balance of a period, what falls after it,
// and the totals, on a table of cases.
class TransactionLedgerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runningBalance_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<QList<qint64>>("balances");
        QTest::addColumn<qint64>("closing");
        // A null date is used as both first and last; every row that uses it expects an opening
        // balance of 0.
        const QDate open;
        QTest::newRow("nothing") << QStringList() << open << open << qint64(0) << QList<qint64>() << qint64(0);
        QTest::newRow("paid in full")
            << QStringList{u"o 2026-12-01 100000"_s, u"d 2026-12-05 100000"_s} << open << open << qint64(0)
            << QList<qint64>{100000, 0} << qint64(0);
        // Sorted, this gives: 1 December order 100000 → 100000, 9 December deposit 30000 → 70000,
        // 10 December order 50000 → 120000.
        QTest::newRow("part paid, given out of order")
            << QStringList{u"d 2026-12-09 30000"_s, u"o 2026-12-01 100000"_s, u"o 2026-12-10 50000"_s} << open
            << open << qint64(0) << QList<qint64>{100000, 70000, 120000} << qint64(120000);
        QTest::newRow("overpaid goes below zero")
            << QStringList{u"o 2026-12-01 100000"_s, u"d 2026-12-02 150000"_s} << open << open << qint64(0)
            << QList<qint64>{100000, -50000} << qint64(-50000);
        QTest::newRow("a deposit before any order")
            << QStringList{u"d 2026-11-30 20000"_s, u"o 2026-12-01 100000"_s} << open << open << qint64(0)
            << QList<qint64>{-20000, 80000} << qint64(80000);
        // On 1 December the 10:00 order comes before the 11:00 deposit (100000, then 60000). On 2
        // December neither item has a time, so the order goes first: +5000 → 65000, then −10000 →
        // 55000.
        QTest::newRow("same day: by time, then the order first")
            << QStringList{u"d 2026-12-01 40000 11:00"_s, u"o 2026-12-01 100000 10:00"_s,
                           u"d 2026-12-02 10000"_s, u"o 2026-12-02 5000"_s}
            << open << open << qint64(0) << QList<qint64>{100000, 60000, 65000, 55000} << qint64(55000);
        // Opening = 200000 − 50000 = 150000. The 1 December order brings the balance to 250000,
        // and the deposit on 31 December, the last day, still counts, bringing it to 150000. The
        // entry of 2 January is left out.
        QTest::newRow("period: earlier entries open it, later ones are left out")
            << QStringList{u"o 2026-11-10 200000"_s, u"d 2026-11-20 50000"_s, u"o 2026-12-01 100000"_s,
                           u"d 2026-12-31 100000"_s, u"o 2027-01-02 70000"_s}
            << QDate(2026, 12, 1) << QDate(2026, 12, 31) << qint64(150000) << QList<qint64>{250000, 150000}
            << qint64(150000);
        QTest::newRow("period with nothing inside keeps the opening")
            << QStringList{u"o 2026-11-10 200000"_s} << QDate(2026, 12, 1) << QDate(2026, 12, 31) << qint64(200000)
            << QList<qint64>() << qint64(200000);
    }
    void runningBalance()
    {
        QFETCH(QStringList, entries);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(qint64, opening);
        QFETCH(QList<qint64>, balances);
        QFETCH(qint64, closing);
        const Ledger ledger = buildLedger(items(entries), first, last);
        QCOMPARE(ledger.opening, opening);
        QList<qint64> shown;
        for (const LedgerLine &line : ledger.lines)
            shown << line.balance;
        QCOMPARE(shown, balances);
        QCOMPARE(ledger.closing, closing);
        // This identity must hold on every row. For example, in the period row: 150000 + 100000 −
        // 100000 = 150000.
        QCOMPARE(ledger.opening + ledger.orderedTotal - ledger.depositedTotal, closing);
    }

    // From stored rows: a cancelled order owes nothing, a withdrawal is no deposit, a deposit names
    // the order it pays, and an order's day is its day in Korea.
    void itemsFromRows()
    {
        // Only the first order and the deposit survive: the cancelled order and the withdrawal are
        // dropped, which gives the size of 2 checked below.
        const QList<QVariantMap> orders{
            {{u"id"_s, 1}, {u"order_no"_s, u"261201-001"_s}, {u"status"_s, u"received"_s},
             {u"ordered_at"_s, u"2026-11-30T16:30:00Z"_s}, {u"total_amount"_s, 110000},
             {u"summary"_s, QVariantMap{{u"text"_s, u"콤비블라인드 외 1건"_s}}}},
            {{u"id"_s, 2}, {u"order_no"_s, u"261202-001"_s}, {u"status"_s, u"cancelled"_s},
             {u"ordered_at"_s, u"2026-12-02T01:00:00Z"_s}, {u"total_amount"_s, 990000}},
        };
        const QList<QVariantMap> deposits{
            {{u"kind"_s, u"deposit"_s}, {u"occurred_on"_s, u"2026-12-03"_s}, {u"amount"_s, 60000},
             {u"method"_s, u"cash"_s}, {u"order_id"_s, 1}, {u"memo"_s, u"선금"_s}},
            {{u"kind"_s, u"withdrawal"_s}, {u"occurred_on"_s, u"2026-12-03"_s}, {u"amount"_s, 5000}},
        };
        const QList<LedgerItem> found = ledgerItems(orders, deposits);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).day, QDate(2026, 12, 1)); // 01:30 on 1 December in Seoul
        QCOMPARE(found.at(0).reference, u"261201-001"_s);
        // The deposit's detail joins the order number of its order_id with its memo, and its
        // reference becomes the label for its method.
        QCOMPARE(found.at(1).detail, u"주문 261201-001 · 선금"_s);
        QCOMPARE(found.at(1).reference, u"현금"_s);

        const Ledger ledger = buildLedger(found, QDate(), QDate());
        // The columns are day, kind, content, ordered, deposited and balance. The second row's
        // balance is 110,000 − 60,000.
        const QList<QStringList> texts = ledgerTexts(ledger, false);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), (QStringList{u"2026-12-01"_s, u"주문"_s, u"261201-001 · 콤비블라인드 외 1건"_s,
                                           u"110,000"_s, QString(), u"110,000"_s}));
        QCOMPARE(texts.at(1).at(5), u"50,000"_s);
        // Starting on 2 December, the 1 December order becomes the opening balance. Passing true
        // adds an opening row with no day and no amounts at the top.
        const QList<QStringList> opened = ledgerTexts(buildLedger(found, QDate(2026, 12, 2), QDate()), true);
        QCOMPARE(opened.at(0), (QStringList{QString(), u"이월"_s, u"기간 전 잔액"_s, QString(), QString(), u"110,000"_s}));
    }

    // A long ledger flows over pages: the table header on every page, each page numbered "n/N",
    // every line printed once with its balance, the opening line first.
    void printsOverPages()
    {
        QList<LedgerItem> many;
        // Every third item (i % 3 == 2) is a deposit of 150000, the others are orders of 100000.
        // Item 0 falls on 1 January, before the period, so it becomes the opening balance of
        // 100,000.
        for (int i = 0; i < 90; ++i) {
            LedgerItem item;
            item.isOrder = i % 3 != 2;
            item.day = QDate(2026, 1, 1).addDays(i);
            // For example, i = 5 gives the order number "260105-001".
            item.reference = item.isOrder ? u"2601%1-001"_s.arg(i, 2, 10, QChar(u'0')) : u"계좌이체"_s;
            item.amount = item.isOrder ? 100000 : 150000;
            many.append(item);
        }
        LedgerDocument document;
        document.customer = u"한빛/인테리어"_s;
        document.periodText = u"2026-01-02 ~ 2026-12-31"_s;
        document.ledger = buildLedger(many, QDate(2026, 1, 2), QDate(2026, 12, 31));
        document.withOpening = true;
        document.printedOn = QDate(2026, 12, 18);
        // The "/" in the customer name becomes "_" in the file name.
        QCOMPARE(LedgerPrint::suggestedFileName(document), u"거래처원장_한빛_인테리어.pdf"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(LedgerPrint::suggestedFileName(document));
        // The test takes an empty string as success.
        QCOMPARE(LedgerPrint::savePdf(document, path), QString());
        QProcess reader;
        // "-" sends the text to standard output; a form feed separates the pages.
        reader.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        QVERIFY2(reader.waitForFinished(30000) && reader.exitCode() == 0,
                 "pdftotext failed (scripts/install-deps.sh installs poppler-utils)");
        QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\f');
        // The output ends with a form feed, which leaves an empty last piece to drop.
        if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
            pages.removeLast();
        QVERIFY(pages.size() >= 2);
        // Only lines that start with a date count as ledger lines. The opening row has no date, so
        // the count can equal ledger.lines.
        static const QRegularExpression dated(u"^\\s*\\d{4}-\\d{2}-\\d{2}\\s"_s);
        QStringList balances;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QString page = pages.at(p).simplified();
            QVERIFY2(page.contains(u"일자 구분 내용 주문금액 입금액 잔액"_s), qPrintable(QString::number(p + 1)));
            // Every page must carry its own number and the page count.
            QVERIFY(page.contains(u"%1/%2"_s.arg(p + 1).arg(pages.size())));
            for (const QString &line : pages.at(p).split(u'\n'))
                if (dated.match(line).hasMatch())
                    balances << line.simplified().section(u' ', -1);
        }
        QVERIFY(pages.first().simplified().startsWith(u"거래처 원장"_s));
        QVERIFY(pages.first().simplified().contains(u"이월 기간 전 잔액 100,000"_s));
        QCOMPARE(balances.size(), document.ledger.lines.size());
        for (qsizetype i = 0; i < balances.size(); ++i)
            QCOMPARE(balances.at(i), groupedAmount(QString::number(document.ledger.lines.at(i).balance)));
    }
};

QTEST_MAIN(TransactionLedgerTest)
#include "tst_transaction_ledger.moc"
