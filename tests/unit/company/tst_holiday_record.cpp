/*
 * Tests `Holiday::fromRow`, `isPastOn` and `toRow` on rows whose fields may be missing, null or of
 * any type. The id is kept exactly as stored, including its type. Date and content are turned into
 * text, and anything that cannot become text becomes empty. A row counts as past only when its
 * date is a valid `yyyy-MM-dd` day strictly before the reference day. Writing back always yields
 * exactly the date and content keys.
 */
#include "screens/company/holiday/holiday.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Holiday rows as other tools may have written them: every row still reads (the card shows it,
// the form opens it), and a save writes only the date and the content.
class HolidayRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromRowReadsWhatIsStored_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("content");
        // Against 2025-03-05.
        QTest::addColumn<bool>("past");
        // A QVariant holding nullptr is distinct from an invalid QVariant, and both must read as
        // absent.
        const QVariant null = QVariant::fromValue(nullptr);

        // The extra created_by field is read past and never written back by `toRow`.
        QTest::newRow("complete, past") << QVariantMap{{u"id"_s, 7}, {u"date"_s, u"2025-03-04"_s}, {u"content"_s, u"창립기념일"_s}, {u"created_by"_s, 1}}
                                        << QVariant(7) << u"2025-03-04"_s << u"창립기념일"_s << true;
        // A string id stays a string. A date equal to the reference day is not past, so the
        // comparison is strictly earlier.
        QTest::newRow("today is not past") << QVariantMap{{u"id"_s, u"8"_s}, {u"date"_s, u"2025-03-05"_s}, {u"content"_s, u"오늘"_s}}
                                           << QVariant(u"8"_s) << u"2025-03-05"_s << u"오늘"_s << false;
        QTest::newRow("nothing stored") << QVariantMap{} << QVariant() << QString() << QString() << false;
        QTest::newRow("nulls") << QVariantMap{{u"id"_s, null}, {u"date"_s, null}, {u"content"_s, null}}
                               << QVariant() << QString() << QString() << false;
        // An empty-string id reads as no id at all. The valid 2024 date still counts as past.
        QTest::newRow("empty id") << QVariantMap{{u"id"_s, u""_s}, {u"date"_s, u"2024-01-01"_s}, {u"content"_s, u"신정"_s}}
                                  << QVariant() << u"2024-01-01"_s << u"신정"_s << true;
        // Dates in any other form are kept verbatim but never count as past, even when the day
        // they name is earlier.
        QTest::newRow("date in another format") << QVariantMap{{u"id"_s, 3}, {u"date"_s, u"07/01/2024"_s}, {u"content"_s, u"여름휴가"_s}}
                                                << QVariant(3) << u"07/01/2024"_s << u"여름휴가"_s << false;
        QTest::newRow("date with a time") << QVariantMap{{u"id"_s, 3}, {u"date"_s, u"2024-07-01T00:00:00"_s}, {u"content"_s, u"x"_s}}
                                          << QVariant(3) << u"2024-07-01T00:00:00"_s << u"x"_s << false;
        // A calendar-invalid date is kept as text but fails the date check, so it is not past.
        QTest::newRow("impossible date") << QVariantMap{{u"id"_s, 3}, {u"date"_s, u"2025-02-30"_s}, {u"content"_s, u"x"_s}}
                                         << QVariant(3) << u"2025-02-30"_s << u"x"_s << false;
        // Numbers are turned into their text: 20250101 becomes "20250101" and 3.0 becomes "3". The
        // number date is not in dash form, so it is not past.
        QTest::newRow("numbers as written") << QVariantMap{{u"id"_s, 4}, {u"date"_s, 20250101}, {u"content"_s, 3.0}}
                                            << QVariant(4) << u"20250101"_s << u"3"_s << false;
        // List and map values cannot become plain text, so both fields read as empty strings.
        QTest::newRow("object and list content") << QVariantMap{{u"id"_s, 5}, {u"date"_s, QVariantList{1}}, {u"content"_s, QVariantMap{{u"a"_s, 1}}}}
                                                 << QVariant(5) << QString() << QString() << false;
    }

    void fromRowReadsWhatIsStored()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QVariant, id);
        QFETCH(QString, date);
        QFETCH(QString, content);
        QFETCH(bool, past);
        const Holiday holiday = Holiday::fromRow(row);
        // Validity is compared first, so an invalid expected id accepts any invalid stored id
        // without comparing values.
        QCOMPARE(holiday.id.isValid(), id.isValid());
        if (id.isValid())
            QCOMPARE(holiday.id, id);
        QCOMPARE(holiday.date, date);
        QCOMPARE(holiday.content, content);
        QCOMPARE(holiday.isPastOn(QDate(2025, 3, 5)), past);
        // What a save writes: the date and the content only, never the id or audit fields.
        QCOMPARE(holiday.toRow(), (QVariantMap{{u"date"_s, date}, {u"content"_s, content}}));
    }
};

QTEST_GUILESS_MAIN(HolidayRecordTest)
#include "tst_holiday_record.moc"
