/*
 * Tests the opening-hours rules: `checkIsOpen` decides whether the office is open at a given
 * moment, and `openingList` builds a seven-day schedule. Both take a holiday map that `holidayMap`
 * builds from raw rows. Holiday rows are keyed by their exact `yyyy-MM-dd` date text, and rows
 * without such a date are dropped. Every moment is built with `at`, in local time and in 2025, so
 * each weekday named in a test follows from the calendar note below.
 */
#include "screens/company/opening/controller/opening_schedule.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// 2025-03-03 is a Monday, 2025-03-07 a Friday, 2025-03-08 a Saturday.
QDateTime at(int month, int day, int hour, int minute = 0, int second = 0)
{
    // Uses the default local time spec, so no zone conversion happens between the test and the
    // schedule code.
    return QDateTime(QDate(2025, month, day), QTime(hour, minute, second));
}

// Leaves a field out when its QVariant is invalid, so rows with no date or no content can be
// modelled. Every row shares id 1, so these tests can only depend on date and content.
QVariantMap row(const QVariant &date, const QVariant &content)
{
    QVariantMap map{{u"id"_s, 1}};
    if (date.isValid())
        map.insert(u"date"_s, date);
    if (content.isValid())
        map.insert(u"content"_s, content);
    return map;
}

// Collects titles in list order so a whole week can be compared in one QCOMPARE.
QStringList titles(const QList<CompanyOpeningDay> &days)
{
    QStringList out;
    for (const auto &day : days)
        out << day.title;
    return out;
}

} // namespace

class CompanyOpeningScheduleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The edges show the open window is 09:00:00 inclusive to 18:00:00 exclusive, Monday to
    // Friday. The lunch hour and the 15:50 order cut-off do not close it.
    void openRule_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QStringList>("holidayDates");
        QTest::addColumn<bool>("open");

        const QStringList none;
        QTest::newRow("monday 08:59:59") << at(3, 3, 8, 59, 59) << none << false;
        QTest::newRow("monday 09:00") << at(3, 3, 9, 0) << none << true;
        QTest::newRow("monday 12:30 lunch still counts") << at(3, 3, 12, 30) << none << true;
        QTest::newRow("monday 15:51 after cut-off") << at(3, 3, 15, 51) << none << true;
        QTest::newRow("monday 17:59:59") << at(3, 3, 17, 59, 59) << none << true;
        QTest::newRow("monday 18:00") << at(3, 3, 18, 0) << none << false;
        QTest::newRow("monday 00:00") << at(3, 3, 0, 0) << none << false;
        QTest::newRow("friday 10:00") << at(3, 7, 10, 0) << none << true;
        QTest::newRow("saturday 10:00") << at(3, 8, 10, 0) << none << false;
        QTest::newRow("sunday 10:00") << at(3, 9, 10, 0) << none << false;
        // A holiday closes only the day whose date text matches exactly. On a Saturday it changes
        // nothing, since that day is already closed.
        QTest::newRow("holiday on a weekday") << at(3, 4, 10, 0) << QStringList{u"2025-03-04"_s} << false;
        QTest::newRow("holiday on another day") << at(3, 4, 10, 0) << QStringList{u"2025-03-05"_s} << true;
        QTest::newRow("holiday on a saturday") << at(3, 8, 10, 0) << QStringList{u"2025-03-08"_s} << false;
        // Only the zero-padded `yyyy-MM-dd` form matches. Dotted, unpadded or timestamped text
        // leaves Tuesday 03-04 open.
        QTest::newRow("other date format never matches")
            << at(3, 4, 10, 0) << QStringList{u"2025.03.04"_s, u"2025-3-4"_s, u"2025-03-04T00:00:00"_s} << true;
    }

    void openRule()
    {
        QFETCH(QDateTime, time);
        QFETCH(QStringList, holidayDates);
        QFETCH(bool, open);

        // Each date becomes a row with the same content, so `holidayMap` and `checkIsOpen` are
        // exercised together.
        QList<QVariantMap> rows;
        for (const QString &date : holidayDates)
            rows << row(date, u"임시"_s);
        QCOMPARE(companyOpening::checkIsOpen(time, companyOpening::holidayMap(rows)), open);
    }

    // The list starts on the given day, not on a Monday. Here it runs Friday to Thursday, and the
    // first day stays open at 10:00 even though it is the current day.
    void weekFromFriday()
    {
        const auto days = companyOpening::openingList(at(3, 7, 10, 0), {});
        QCOMPARE(days.size(), 7);
        QCOMPARE(titles(days),
                 (QStringList{u"03.07(금)"_s, u"03.08(토)"_s, u"03.09(일)"_s, u"03.10(월)"_s,
                              u"03.11(화)"_s, u"03.12(수)"_s, u"03.13(목)"_s}));
        // The same three-line hours text is shown for every weekday, whatever the time of the
        // request.
        const QString hours = u"09:00 ~ 17:00\n12:00 ~ 13:00 점심시간\n15:50 주문마감"_s;
        QCOMPARE(days[0], (CompanyOpeningDay{u"03.07(금)"_s, hours, false}));
        QCOMPARE(days[1], (CompanyOpeningDay{u"03.08(토)"_s, u"정기휴무"_s, true}));
        QCOMPARE(days[2], (CompanyOpeningDay{u"03.09(일)"_s, u"정기휴무"_s, true}));
        for (int i = 3; i < 7; ++i) {
            QCOMPARE(days[i].content, hours);
            QVERIFY(!days[i].isClosed);
        }
    }

    // Starting Monday 03-03 at 08:00 puts index 1 on 03-04 and index 5 on Saturday 03-08. A
    // holiday's content is shown followed by " 휴무", and a row with no content shows just "휴무".
    void holidaysInSchedule()
    {
        const QList<QVariantMap> rows{
            row(u"2025-03-04"_s, u"창립기념일"_s),
            row(u"2025-03-08"_s, u"워크숍"_s),     // a Saturday: its own text wins over 정기휴무
            row(u"2025-03-05"_s, u"먼저"_s),
            row(u"2025-03-05"_s, u"나중"_s),       // same date twice: the later row wins
            row(u"2025-03-06"_s, QVariant()),       // no content: still a day off
        };
        const auto days = companyOpening::openingList(at(3, 3, 8, 0), companyOpening::holidayMap(rows));
        QCOMPARE(days[1], (CompanyOpeningDay{u"03.04(화)"_s, u"창립기념일 휴무"_s, true}));
        QCOMPARE(days[2], (CompanyOpeningDay{u"03.05(수)"_s, u"나중 휴무"_s, true}));
        QCOMPARE(days[3], (CompanyOpeningDay{u"03.06(목)"_s, u"휴무"_s, true}));
        QCOMPARE(days[5], (CompanyOpeningDay{u"03.08(토)"_s, u"워크숍 휴무"_s, true}));
        QCOMPARE(days[6], (CompanyOpeningDay{u"03.09(일)"_s, u"정기휴무"_s, true}));
        QVERIFY(!days[0].isClosed);
        QVERIFY(!days[4].isClosed);
    }

    // Each row lacks a date string in the `yyyy-MM-dd` form, whether the key is missing, null, of
    // another type, empty or slash-separated.
    void malformedRowsAreIgnored_data()
    {
        QTest::addColumn<QVariantMap>("holiday");
        QTest::newRow("no date") << row(QVariant(), u"휴가"_s);
        QTest::newRow("null date") << row(QVariant::fromValue(nullptr), u"휴가"_s);
        QTest::newRow("number date") << row(20250304, u"휴가"_s);
        QTest::newRow("map date") << row(QVariantMap{{u"d"_s, u"2025-03-04"_s}}, u"휴가"_s);
        QTest::newRow("empty date") << row(u""_s, u"휴가"_s);
        QTest::newRow("slash date") << row(u"2025/03/04"_s, u"휴가"_s);
        QTest::newRow("empty row") << QVariantMap();
    }

    // The bad row is paired with a valid 03-05 row, so the test also shows that skipping one row
    // keeps the rest. On 03-04 the office stays open and the day shows `regularHoursText()`.
    void malformedRowsAreIgnored()
    {
        QFETCH(QVariantMap, holiday);
        const auto map = companyOpening::holidayMap({holiday, row(u"2025-03-05"_s, u"정상"_s)});
        QVERIFY(companyOpening::checkIsOpen(at(3, 4, 10, 0), map));
        const auto days = companyOpening::openingList(at(3, 4, 10, 0), map);
        QCOMPARE(days[0].content, companyOpening::regularHoursText());
        QCOMPARE(days[1].content, u"정상 휴무"_s);
    }

    // One second before midnight the list starts on Sunday, and at midnight on Monday. The six
    // days the two lists share compare equal, so each entry depends on its date alone, not on the
    // time of day.
    void rollsOverAtMidnight()
    {
        const auto before = companyOpening::openingList(at(3, 9, 23, 59, 59), {});
        const auto after = companyOpening::openingList(at(3, 10, 0, 0), {});
        QCOMPARE(before.first().title, u"03.09(일)"_s);
        QCOMPARE(after.first().title, u"03.10(월)"_s);
        QCOMPARE(after.last().title, u"03.16(일)"_s);
        QCOMPARE(before.mid(1), after.mid(0, 6));
    }

    // Titles carry only month and day, so 01.01 follows 12.31 with no year shown. Weekdays are
    // still computed from the full date.
    void acrossMonthAndYear()
    {
        const auto days = companyOpening::openingList(QDateTime(QDate(2025, 12, 29), QTime(9, 0)), {});
        QCOMPARE(titles(days),
                 (QStringList{u"12.29(월)"_s, u"12.30(화)"_s, u"12.31(수)"_s, u"01.01(목)"_s,
                              u"01.02(금)"_s, u"01.03(토)"_s, u"01.04(일)"_s}));
    }
};

// Runs on a QCoreApplication, since no widgets are involved.
QTEST_GUILESS_MAIN(CompanyOpeningScheduleTest)
#include "tst_company_opening_schedule.moc"
