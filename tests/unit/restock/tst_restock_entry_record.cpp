#include "screens/restock/blind/restock_blind_entry.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Restock rows as other tools may have written them: every row still reads (the table shows it,
// the dialog opens it), and a save writes only the category, the name and the date.
class RestockEntryRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromRowReadsWhatIsStored_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariant>("id");
        // type, category, name, date as read.
        QTest::addColumn<QStringList>("values");
        const QVariant null = QVariant::fromValue(nullptr);

        QTest::newRow("complete")
            << QVariantMap{{u"id"_s, 7}, {u"type"_s, u"blind"_s}, {u"category"_s, u"roll"_s},
                           {u"name"_s, u"롤스크린 화이트"_s}, {u"date"_s, u"01.15(목)"_s}, {u"created_by"_s, u"x"_s}}
            << QVariant(7) << QStringList{u"blind"_s, u"roll"_s, u"롤스크린 화이트"_s, u"01.15(목)"_s};
        QTest::newRow("status word date")
            << QVariantMap{{u"id"_s, u"8"_s}, {u"type"_s, u"blind"_s}, {u"category"_s, u"leather"_s},
                           {u"name"_s, u"가죽"_s}, {u"date"_s, u"단종"_s}}
            << QVariant(u"8"_s) << QStringList{u"blind"_s, u"leather"_s, u"가죽"_s, u"단종"_s};
        QTest::newRow("nothing stored") << QVariantMap{} << QVariant()
                                        << QStringList{QString(), QString(), QString(), QString()};
        QTest::newRow("nulls")
            << QVariantMap{{u"id"_s, null}, {u"type"_s, null}, {u"category"_s, null}, {u"name"_s, null},
                           {u"date"_s, null}}
            << QVariant() << QStringList{QString(), QString(), QString(), QString()};
        QTest::newRow("empty id") << QVariantMap{{u"id"_s, u""_s}, {u"name"_s, u"a"_s}} << QVariant()
                                  << QStringList{QString(), QString(), u"a"_s, QString()};
        // Kept as stored: the dialog then shows no category chosen.
        QTest::newRow("category outside the list")
            << QVariantMap{{u"id"_s, 2}, {u"category"_s, u"curtain"_s}} << QVariant(2)
            << QStringList{QString(), u"curtain"_s, QString(), QString()};
        QTest::newRow("numbers and objects as text")
            << QVariantMap{{u"id"_s, 4}, {u"name"_s, 3.0}, {u"date"_s, 115}, {u"category"_s, QVariantList{1}}}
            << QVariant(4) << QStringList{QString(), QString(), u"3"_s, u"115"_s};
    }

    void fromRowReadsWhatIsStored()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QVariant, id);
        QFETCH(QStringList, values);
        const RestockEntry entry = RestockEntry::fromRow(row);
        QCOMPARE(entry.id.isValid(), id.isValid());
        if (id.isValid())
            QCOMPARE(entry.id, id);
        QCOMPARE((QStringList{entry.type, entry.category, entry.name, entry.date}), values);
        // What a save writes: never the id, the type or audit fields.
        QCOMPARE(entry.toRow(), (QVariantMap{{u"category"_s, values.at(1)}, {u"name"_s, values.at(2)},
                                             {u"date"_s, values.at(3)}}));
    }
};

QTEST_GUILESS_MAIN(RestockEntryRecordTest)
#include "tst_restock_entry_record.moc"
