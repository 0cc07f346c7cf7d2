/*
 * Checks the deposit and withdrawal rules directly on their functions and on a
 * TransactionController whose field states are set by hand, with no backend and no widgets. The
 * field states are read and written through their value members, so the checks see exactly what
 * the form would show. One slot fixes Clock, and cleanup resets it after every slot.
 */
#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_labels.h"
#include "screens/transaction/transaction_list_tab.h"
#include "screens/transaction/transaction_period.h"
#include "screens/transaction/controller/transaction_controller.h"

#include "utils/clock.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The deposit and withdrawal rules without a backend: the amount as typed, the row a save
// writes, the periods, the form's checks in their order and the sums of the tab.
class TransactionRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Undoes the fixed time set in clearedFormIsTodaysDeposit so that it cannot affect later
    // slots.
    void cleanup() { Clock::reset(); }

    void parsesAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("expected"); // -1: refused
        QTest::newRow("plain") << u"1234000"_s << qint64(1234000);
        QTest::newRow("grouped") << u"1,234,000"_s << qint64(1234000);
        QTest::newRow("spaces around") << u"  5,000 "_s << qint64(5000);
        QTest::newRow("smallest") << u"1"_s << qint64(1);
        // The accepted range is 1 to 10,000,000,000 inclusive; both ends are checked here.
        QTest::newRow("largest") << u"10,000,000,000"_s << qint64(10000000000);
        QTest::newRow("zero") << u"0"_s << qint64(-1);
        QTest::newRow("one past the largest") << u"10000000001"_s << qint64(-1);
        QTest::newRow("far too long") << u"99999999999999999999999"_s << qint64(-1);
        // Commas must split the digits into groups of three, so "12,34" is refused while
        // "1,234,000" is accepted.
        QTest::newRow("misplaced comma") << u"12,34"_s << qint64(-1);
        QTest::newRow("negative") << u"-5000"_s << qint64(-1);
        QTest::newRow("decimal") << u"1000.5"_s << qint64(-1);
        QTest::newRow("letters") << u"천원"_s << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void parsesAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, expected);
        const std::optional<qint64> parsed = parseAmount(typed);
        // value_or(-1) maps a refusal to -1, which no accepted amount can equal because the
        // smallest is 1.
        QCOMPARE(parsed.value_or(-1), expected);
    }

    void groupsWhileTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thousands") << u"1234000"_s << u"1,234,000"_s;
        // Every non-digit is dropped before regrouping: "1,23,000" becomes the digits 123000,
        // shown as "123,000".
        QTest::newRow("regrouped after a deletion") << u"1,23,000"_s << u"123,000"_s;
        QTest::newRow("letters dropped") << u"12a34"_s << u"1,234"_s;
        QTest::newRow("leading zeros") << u"0005000"_s << u"5,000"_s;
        // With no digits at all, the result is empty rather than "0".
        QTest::newRow("nothing") << u"원"_s << QString();
    }
    void groupsWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(groupedAmount(typed), shown);
    }

    void showsWon()
    {
        QCOMPARE(wonText(1234000), u"1,234,000원"_s);
        QCOMPARE(wonText(0), u"0원"_s);
        // The minus sign stays in front of the grouped digits.
        QCOMPARE(wonText(-52000), u"-52,000원"_s);
    }

    void rowRoundTrip()
    {
        const QVariantMap stored{{u"id"_s, 7},
                                 {u"occurred_on"_s, u"2026-12-03"_s},
                                 {u"kind"_s, u"deposit"_s},
                                 {u"partner_type"_s, u"guest"_s},
                                 {u"partner_id"_s, u"6f1c0e52-0000-4000-8000-000000000001"_s},
                                 {u"partner_name"_s, u"한빛인테리어"_s},
                                 {u"amount"_s, 1500000},
                                 {u"method"_s, u"transfer"_s},
                                 {u"order_id"_s, 42},
                                 {u"memo"_s, u"12월분"_s}};
        // fromRow turns the stored numbers into form text: the amount is grouped and the order id
        // becomes a string.
        const Transaction entry = Transaction::fromRow(stored);
        QCOMPARE(entry.amount, u"1,500,000"_s);
        QCOMPARE(entry.orderId, u"42"_s);
        // toRow turns the text back into numbers and leaves out the id.
        const QVariantMap row = entry.toRow();
        QCOMPARE(row.value(u"amount"_s).toLongLong(), 1500000);
        QCOMPARE(row.value(u"order_id"_s).toLongLong(), 42);
        QCOMPARE(row.value(u"occurred_on"_s).toString(), u"2026-12-03"_s);
        QVERIFY(!row.contains(u"id"_s));

        // A free name: no partner, no order, stored as null (not as empty text).
        Transaction free = entry;
        // Cleared fields must come out as null in the row, not as empty strings.
        free.partnerType.clear();
        free.partnerId.clear();
        free.orderId.clear();
        const QVariantMap freeRow = free.toRow();
        QVERIFY(freeRow.value(u"partner_type"_s).isNull());
        QVERIFY(freeRow.value(u"partner_id"_s).isNull());
        QVERIFY(freeRow.value(u"order_id"_s).isNull());

        // Written by another tool: odd values open as stored, so the form can name them.
        const Transaction odd = Transaction::fromRow({{u"amount"_s, u"12.5"_s}, {u"occurred_on"_s, QVariant()}});
        QCOMPARE(odd.amount, u"12.5"_s);
        QCOMPARE(odd.occurredOn, QString());
    }

    void periods_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate none;
        // Every row is computed from 10 February 2026, the day passed to days() below.
        QTest::newRow("today") << int(TransactionPeriod::Today) << none << none << QDate(2026, 2, 10) << QDate(2026, 2, 10);
        QTest::newRow("last 7 days across a month")
            << int(TransactionPeriod::LastWeek) << none << none << QDate(2026, 2, 4) << QDate(2026, 2, 10);
        QTest::newRow("this month (February)")
            << int(TransactionPeriod::ThisMonth) << none << none << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("custom") << int(TransactionPeriod::Custom) << QDate(2026, 1, 5) << QDate(2026, 1, 20)
                                << QDate(2026, 1, 5) << QDate(2026, 1, 20);
        // A custom range given end first comes back in order.
        QTest::newRow("custom the wrong way round") << int(TransactionPeriod::Custom) << QDate(2026, 1, 20)
                                                    << QDate(2026, 1, 5) << QDate(2026, 1, 5) << QDate(2026, 1, 20);
        QTest::newRow("all") << int(TransactionPeriod::All) << none << none << none << none;
    }
    void periods()
    {
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // The kind is stored as an int in the data table and cast back here.
        const TransactionPeriod period{TransactionPeriod::Kind(kind), from, to};
        const auto [a, b] = period.days(QDate(2026, 2, 10));
        QCOMPARE(a, first);
        QCOMPARE(b, last);
    }

    // The form's checks run in the order of the fields and show the first failure only.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("failing"); // the field showing the error; empty: passes
        QTest::addColumn<QString>("error");
        QTest::newRow("no day, nothing else either") << QString() << QString() << QString() << u"transfer"_s
                                                     << u"day"_s << u"거래일을 선택해주세요"_s;
        // A partner of only spaces counts as empty.
        QTest::newRow("no partner") << u"2026-12-03"_s << u"  "_s << QString() << u"transfer"_s << u"partner"_s
                                    << u"거래처를 입력해주세요"_s;
        QTest::newRow("no amount") << u"2026-12-03"_s << u"임대료"_s << QString() << u"transfer"_s << u"amount"_s
                                   << u"금액을 입력해주세요"_s;
        // A zero amount gets a different message from an empty one.
        QTest::newRow("zero amount") << u"2026-12-03"_s << u"임대료"_s << u"0"_s << u"transfer"_s << u"amount"_s
                                     << u"금액이 올바르지 않습니다"_s;
        QTest::newRow("amount too large") << u"2026-12-03"_s << u"임대료"_s << u"10,000,000,001"_s << u"transfer"_s
                                          << u"amount"_s << u"금액이 올바르지 않습니다"_s;
        QTest::newRow("no method") << u"2026-12-03"_s << u"임대료"_s << u"500,000"_s << QString() << u"method"_s
                                   << u"방법을 선택해주세요"_s;
        QTest::newRow("complete") << u"2026-12-03"_s << u"임대료"_s << u"500,000"_s << u"cash"_s << QString()
                                  << QString();
    }
    void checksInOrder()
    {
        QFETCH(QString, day);
        QFETCH(QString, partner);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, failing);
        QFETCH(QString, error);
        // Each row starts from a cleared form, then sets every field directly. The kind is
        // withdrawal, so no partner gets linked.
        TransactionController c;
        c.clearTransaction();
        c.occurredOnInput->load(day);
        c.kindInput->value = u"withdrawal"_s;
        c.partnerInput->text = partner;
        c.amountInput->text = amount;
        c.methodInput->value = method;
        // Returns the row to save, or nothing; on failure, the failing field's errorText is set.
        const std::optional<QVariantMap> row = c.checkInputData();
        const QMap<QString, FieldState *> fields{{u"day"_s, c.occurredOnInput},
                                                 {u"partner"_s, c.partnerInput},
                                                 {u"amount"_s, c.amountInput},
                                                 {u"method"_s, c.methodInput}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            QCOMPARE(it.value()->errorText.value(), it.key() == failing ? error : QString());
        QCOMPARE(row.has_value(), failing.isEmpty());
        if (row) {
            // The grouped text "500,000" becomes a number, and a typed name leaves both partner
            // columns null.
            QCOMPARE(row->value(u"amount"_s).toLongLong(), 500000);
            QVERIFY(row->value(u"partner_id"_s).isNull());
            QVERIFY(row->value(u"partner_type"_s).isNull());
        }
    }

    // A picked partner links the entry while its name stays in the field and the kind deals
    // with its kind of partner; the order goes with a deposit from a listed customer only.
    void linksPickedPartners()
    {
        TransactionController c;
        c.clearTransaction();
        // The day and method keep the defaults from clearTransaction, so the amount is the only
        // field that needs filling in.
        c.amountInput->text = u"300,000"_s;
        const PartnerOption guest{u"guest"_s, u"6f1c0e52-0000-4000-8000-000000000001"_s, u"한빛인테리어"_s};
        // Sets the partner's name as the field text and links the entry to the partner.
        c.choosePartner(guest);
        c.orderInput->value = u"42"_s;
        std::optional<QVariantMap> row = c.checkInputData();
        QVERIFY(row);
        QCOMPARE(row->value(u"partner_type"_s).toString(), u"guest"_s);
        QCOMPARE(row->value(u"partner_id"_s).toString(), guest.id);
        QCOMPARE(row->value(u"partner_name"_s).toString(), u"한빛인테리어"_s);
        QCOMPARE(row->value(u"order_id"_s).toLongLong(), 42);

        // Typing another name makes it a free name, and the order goes with the link.
        c.partnerInput->text = u"한빛인테리어 본점"_s;
        row = c.checkInputData();
        QVERIFY(row);
        QVERIFY(row->value(u"partner_id"_s).isNull());
        QVERIFY(row->value(u"order_id"_s).isNull());
        QCOMPARE(c.orderInput->value.value(), QString());

        // A customer is no partner of a withdrawal.
        c.choosePartner(guest);
        c.kindInput->value = u"withdrawal"_s;
        row = c.checkInputData();
        QVERIFY(row);
        // The guest is not linked to a withdrawal, but its name still goes into the row.
        QVERIFY(row->value(u"partner_id"_s).isNull());
        QCOMPARE(row->value(u"partner_name"_s).toString(), u"한빛인테리어"_s);
    }

    // An entry of a customer deleted since keeps its name and type (so it stays with that
    // customer's balance) until another name is typed.
    void deletedPartnerKeepsItsKind()
    {
        TransactionController c;
        // A stored deposit whose partner id is null but whose partner type is still guest.
        c.fetchTransaction({{u"id"_s, 5}, {u"occurred_on"_s, u"2026-11-02"_s}, {u"kind"_s, u"deposit"_s},
                            {u"partner_type"_s, u"guest"_s}, {u"partner_id"_s, QVariant()},
                            {u"partner_name"_s, u"떠난 고객"_s}, {u"amount"_s, 7000}, {u"method"_s, u"cash"_s}});
        // A freshly loaded row counts as saved.
        QVERIFY(!c.hasUnsavedChanges());
        std::optional<QVariantMap> row = c.checkInputData();
        QVERIFY(row);
        QCOMPARE(row->value(u"partner_type"_s).toString(), u"guest"_s);
        QVERIFY(row->value(u"partner_id"_s).isNull());
        c.partnerInput->text = u"다른 이름"_s;
        row = c.checkInputData();
        QVERIFY(row);
        // Typing another name drops the kept type, so the entry no longer belongs to any customer.
        QVERIFY(row->value(u"partner_type"_s).isNull());
    }

    void clearedFormIsTodaysDeposit()
    {
        // Fixes the clock at 09:30 on 3 December 2026; the cleared form takes its day from this
        // time.
        Clock::setFixed(QDateTime(QDate(2026, 12, 3), QTime(9, 30)));
        TransactionController c;
        c.clearTransaction();
        QCOMPARE(c.occurredOnInput->text.value(), u"2026-12-03"_s);
        QCOMPARE(c.kindInput->value.value(), u"deposit"_s);
        QCOMPARE(c.methodInput->value.value(), u"transfer"_s);
        QVERIFY(!c.hasUnsavedChanges());
        c.amountInput->text = u"1,000"_s;
        QVERIFY(c.hasUnsavedChanges());
        c.amountInput->text = QString();
        // Clearing the amount returns the form to its cleared state, so there are no unsaved
        // changes again.
        QVERIFY(!c.hasUnsavedChanges());
        // Choosing a partner counts as a change even though no text was typed.
        c.choosePartner({u"guest"_s, u"6f1c0e52-0000-4000-8000-000000000001"_s, u"한빛"_s});
        QVERIFY(c.hasUnsavedChanges());
    }

    void sumsOfShownRows()
    {
        const QList<QVariantMap> rows{
            {{u"kind"_s, u"deposit"_s}, {u"amount"_s, 1000000}},
            {{u"kind"_s, u"deposit"_s}, {u"amount"_s, u"250000"_s}},
            {{u"kind"_s, u"withdrawal"_s}, {u"amount"_s, 1500000}},
            // Written by another tool: counted nowhere rather than guessed.
            {{u"kind"_s, u"refund"_s}, {u"amount"_s, 999}},
            {{u"kind"_s, u"deposit"_s}, {u"amount"_s, QVariant()}},
        };
        const TransactionListTab::Sums sums = TransactionListTab::sumsOf(rows);
        // 1,000,000 plus the string amount 250,000; the refund row and the row with a null amount
        // are left out.
        QCOMPARE(sums.deposits, 1250000);
        QCOMPARE(sums.withdrawals, 1500000);
        // The difference is deposits minus withdrawals: 1,250,000 − 1,500,000.
        QCOMPARE(sums.difference(), -250000);
    }
};

QTEST_MAIN(TransactionRulesTest)
#include "tst_transaction_rules.moc"
