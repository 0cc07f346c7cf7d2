/*
 * Checks ChoiceLabels against one fixed three-entry table built once in statuses. Lookups go both
 * ways: label for a code and code for a label. contains tests codes, and items or iteration give
 * the entries in table order. Text outside the table, in either direction, yields a null string.
 */
#include "kit/state/choice_labels.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const ChoiceLabels &statuses()
{
    // A function-local static, built on the first call and shared by every test.
    static const ChoiceLabels table{
        {u"active"_s, u"거래중"_s},
        {u"inactive"_s, u"거래중단"_s},
        {u"temporary"_s, u"일회성거래"_s},
    };
    return table;
}

} // namespace

// A choice list read both ways, and what a code or text outside it gives.
class TestChoiceLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersItemsInTableOrder()
    {
        QStringList shown;
        // A range-for over the table yields ChoiceItem values in the order they were written.
        for (const ChoiceItem &item : statuses())
            shown << item.code + u'=' + item.label;
        QCOMPARE(shown, (QStringList{u"active=거래중"_s, u"inactive=거래중단"_s,
                                     u"temporary=일회성거래"_s}));
        QCOMPARE(statuses().items().size(), 3);
        QCOMPARE(statuses().items().at(1).code, u"inactive"_s);
        QCOMPARE(statuses().items().at(1).label, u"거래중단"_s);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << u"active"_s << u"거래중"_s;
        QTest::newRow("middle") << u"inactive"_s << u"거래중단"_s;
        QTest::newRow("last") << u"temporary"_s << u"일회성거래"_s;
    }

    void roundTrip()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(statuses().label(code), label);
        QCOMPARE(statuses().code(label), code);
        // The round trip holds only because each label here belongs to a single code;
        // sharedTextReadsBackAsFirstCode shows what happens otherwise.
        QCOMPARE(statuses().code(statuses().label(code)), code);
        QVERIFY(statuses().contains(code));
    }

    // Outside the list is a null text (the lists show their own stand-in for it), never the
    // neighbour's entry nor a near match.
    void outsideTheList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("null") << QString();
        QTest::newRow("unknown") << u"closed"_s;
        QTest::newRow("wrong case") << u"Active"_s;
        QTest::newRow("padded") << u" active"_s;
        QTest::newRow("a prefix") << u"activ"_s;
        // label and contains take codes only, so a label passed where a code is due is outside the
        // list.
        QTest::newRow("a label where a code is due") << u"거래중"_s;
    }

    void outsideTheList()
    {
        QFETCH(QString, text);
        const QString label = statuses().label(text);
        // isNull rather than isEmpty: the result must be a null string, which an empty but
        // non-null string would fail.
        QVERIFY(label.isNull());
        QVERIFY(!statuses().contains(text));
    }

    void unknownLabelHasNoCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("a code where a label is due") << u"active"_s;
        QTest::newRow("a longer label") << u"거래중 "_s;
        QTest::newRow("another label's start") << u"거래"_s;
    }

    void unknownLabelHasNoCode()
    {
        QFETCH(QString, text);
        QVERIFY(statuses().code(text).isNull());
    }

    // Two codes may share a text (chip kinds); a text then reads back as the first code.
    void sharedTextReadsBackAsFirstCode()
    {
        const ChoiceLabels kinds{
            {u"active"_s, u"primary"_s},
            {u"inactive"_s, u"default"_s},
            {u"temporary"_s, u"default"_s},
        };
        QCOMPARE(kinds.label(u"temporary"_s), u"default"_s);
        // Both inactive and temporary map to default, and the reverse lookup returns inactive, the
        // earlier entry in table order.
        QCOMPARE(kinds.code(u"default"_s), u"inactive"_s);
    }

    void emptyList()
    {
        const ChoiceLabels none{};
        QVERIFY(none.items().isEmpty());
        QVERIFY(none.label(u"active"_s).isNull());
        QVERIFY(none.code(u"거래중"_s).isNull());
        // Even a null code is not contained in an empty list.
        QVERIFY(!none.contains(QString()));
    }
};

QTEST_GUILESS_MAIN(TestChoiceLabels)
#include "tst_choice_labels.moc"
