#include "screens/board/faq/faq.h"

#include <QTest>

using namespace Qt::StringLiterals;

// FAQ rows as other tools may have written them: every row still reads (the card shows it, the
// dialog opens it), a stored sort number comes back in decimal, and a save writes only the four
// columns with the sort number as a 64-bit number.
class FaqRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromRowReadsWhatIsStored_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariant>("id");
        // visibility, order, question, answer as read.
        QTest::addColumn<QStringList>("values");
        // The order column a save of the read record writes.
        QTest::addColumn<QVariant>("writtenOrder");
        const QVariant null = QVariant::fromValue(nullptr);

        QTest::newRow("complete")
            << QVariantMap{{u"id"_s, 7}, {u"visibility"_s, u"member"_s}, {u"order"_s, qint64(3)},
                           {u"question"_s, u"배송은?"_s}, {u"answer"_s, u"3일"_s}, {u"created_by"_s, u"x"_s}}
            << QVariant(7) << QStringList{u"member"_s, u"3"_s, u"배송은?"_s, u"3일"_s} << QVariant(qint64(3));
        QTest::newRow("beyond 32 bits")
            << QVariantMap{{u"id"_s, u"9"_s}, {u"visibility"_s, u"private"_s}, {u"order"_s, qint64(3000000000LL)},
                           {u"question"_s, u"q"_s}, {u"answer"_s, u"a"_s}}
            << QVariant(u"9"_s) << QStringList{u"private"_s, u"3000000000"_s, u"q"_s, u"a"_s}
            << QVariant(qint64(3000000000LL));
        QTest::newRow("whole number stored as a double")
            << QVariantMap{{u"id"_s, 1}, {u"order"_s, 3000000000.0}} << QVariant(1)
            << QStringList{QString(), u"3000000000"_s, QString(), QString()} << QVariant(qint64(3000000000LL));
        QTest::newRow("negative") << QVariantMap{{u"id"_s, 1}, {u"order"_s, -7}} << QVariant(1)
                                  << QStringList{QString(), u"-7"_s, QString(), QString()} << QVariant(qint64(-7));
        QTest::newRow("nothing stored") << QVariantMap{} << QVariant()
                                        << QStringList{QString(), QString(), QString(), QString()} << null;
        QTest::newRow("nulls")
            << QVariantMap{{u"id"_s, null}, {u"visibility"_s, null}, {u"order"_s, null}, {u"question"_s, null},
                           {u"answer"_s, null}}
            << QVariant() << QStringList{QString(), QString(), QString(), QString()} << null;
        QTest::newRow("empty id") << QVariantMap{{u"id"_s, u""_s}, {u"question"_s, u"q"_s}} << QVariant()
                                  << QStringList{QString(), QString(), u"q"_s, QString()} << null;
        // Kept as stored: the card shows no label for it, the dialog opens it as "public".
        QTest::newRow("code outside the list") << QVariantMap{{u"id"_s, 2}, {u"visibility"_s, u"everyone"_s}}
                                               << QVariant(2) << QStringList{u"everyone"_s, QString(), QString(), QString()}
                                               << null;
        QTest::newRow("numbers and objects as text")
            << QVariantMap{{u"id"_s, 4}, {u"question"_s, 3.0}, {u"answer"_s, QVariantMap{{u"a"_s, 1}}}}
            << QVariant(4) << QStringList{QString(), QString(), u"3"_s, QString()} << null;
    }

    void fromRowReadsWhatIsStored()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QVariant, id);
        QFETCH(QStringList, values);
        QFETCH(QVariant, writtenOrder);
        const Faq faq = Faq::fromRow(row);
        QCOMPARE(faq.id.isValid(), id.isValid());
        if (id.isValid())
            QCOMPARE(faq.id, id);
        QCOMPARE((QStringList{faq.visibility, faq.order, faq.question, faq.answer}), values);
        // What a save writes: the four columns only, never the id or audit fields.
        const QVariantMap written = faq.toRow();
        QCOMPARE(written.keys(), (QStringList{u"answer"_s, u"order"_s, u"question"_s, u"visibility"_s}));
        QCOMPARE(written.value(u"visibility"_s).toString(), values.at(0));
        QCOMPARE(written.value(u"question"_s).toString(), values.at(2));
        QCOMPARE(written.value(u"answer"_s).toString(), values.at(3));
        const QVariant order = written.value(u"order"_s);
        QCOMPARE(order.typeId(), writtenOrder.typeId());
        if (writtenOrder.typeId() == QMetaType::LongLong)
            QCOMPARE(order.toLongLong(), writtenOrder.toLongLong());
    }
};

QTEST_GUILESS_MAIN(FaqRecordTest)
#include "tst_faq_record.moc"
