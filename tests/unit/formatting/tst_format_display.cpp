/*
 * Tests the display formatters for business numbers, contacts, dates and relative times, plus the
 * `Clock` they read "now" from. Rows store a function pointer, so one `display` slot checks every
 * formatter. The local zone is set to Asia/Seoul and the clock is fixed before each test function,
 * so results are repeatable. `followsTheComputersZone` switches the zone per row to show that
 * dates follow the computer's zone.
 */
#include "utils/clock.h"
#include "utils/format_biz_no.h"
#include "utils/format_contact.h"
#include "utils/format_date.h"
#include "utils/format_relative_date.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

using Display = QString (*)(const QVariant &);
// Registers the function pointer type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Display)

namespace {

void row(const char *name, Display display, const QVariant &input, const QString &expected)
{
    QTest::newRow(name) << display << input << expected;
}

} // namespace

class TestFormatDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Korean local time, so showing UTC and converting to local time give different days.
        qputenv("TZ", "Asia/Seoul");
        // `tzset` makes the C library reread TZ. The check confirms the zone took effect: midnight
        // UTC shows as 09:00.
        tzset();
        QCOMPARE(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC).toLocalTime().time(), QTime(9, 0));
    }

    // Runs before every test function so each row sees the same "now", and `cleanup` restores the
    // real clock afterwards.
    void init()
    {
        // 2024-03-05 21:00 in Seoul.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
    }

    void cleanup() { Clock::reset(); }

    void display_data()
    {
        QTest::addColumn<Display>("display");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");

        // Only digits are kept. They are grouped 3-2-5 only when there are exactly ten, otherwise
        // returned bare, and with no digits the result is empty. A number input is handled the
        // same way.
        const Display biz = &formatBizNo;
        row("biz: ten digits", biz, u"1234567890"_s, u"123-45-67890"_s);
        row("biz: already formatted", biz, u"123-45-67890"_s, u"123-45-67890"_s);
        row("biz: nine digits stay bare", biz, u"123-45-6789"_s, u"123456789"_s);
        row("biz: eleven digits stay bare", biz, u"12345678901"_s, u"12345678901"_s);
        row("biz: spaces and letters dropped", biz, u" 123 45 abc 67890 "_s, u"123-45-67890"_s);
        row("biz: a number", biz, qint64(1234567890), u"123-45-67890"_s);
        row("biz: nothing", biz, QVariant(), QString());
        row("biz: empty", biz, QString(), QString());
        row("biz: no digits", biz, u"없음"_s, QString());

        // Non-digits are dropped, then the grouping is chosen by prefix and length. 010 needs 11
        // digits (3-4-4), 02 takes 9 (2-3-4) or 10 (2-4-4), and other area codes take 10 (3-3-4)
        // or 11 (3-4-4). Other lengths stay bare digits, although the shown eight-digit numbers
        // not starting with 010 or 02 are split 4-4.
        const Display tel = &formatContact;
        row("tel: mobile", tel, u"01012345678"_s, u"010-1234-5678"_s);
        row("tel: mobile formatted", tel, u"010-1234-5678"_s, u"010-1234-5678"_s);
        row("tel: mobile ten digits", tel, u"0101234567"_s, u"0101234567"_s);
        row("tel: mobile eight digits", tel, u"01012345"_s, u"01012345"_s);
        row("tel: seoul nine", tel, u"021234567"_s, u"02-123-4567"_s);
        row("tel: seoul ten", tel, u"0212345678"_s, u"02-1234-5678"_s);
        row("tel: seoul eight", tel, u"02123456"_s, u"02123456"_s);
        row("tel: seoul eleven", tel, u"02123456789"_s, u"02123456789"_s);
        row("tel: area ten", tel, u"0311234567"_s, u"031-123-4567"_s);
        row("tel: area eleven", tel, u"07012345678"_s, u"070-1234-5678"_s);
        row("tel: area eight", tel, u"01234567"_s, u"0123-4567"_s);
        row("tel: area nine", tel, u"031123456"_s, u"031123456"_s);
        row("tel: representative number", tel, u"15881234"_s, u"1588-1234"_s);
        row("tel: representative formatted", tel, u"1588-1234"_s, u"1588-1234"_s);
        row("tel: seven digits", tel, u"1234567"_s, u"1234567"_s);
        row("tel: brackets and spaces", tel, u"(02) 123 4567"_s, u"02-123-4567"_s);
        row("tel: nothing", tel, QVariant(), QString());
        row("tel: empty", tel, QString(), QString());

        // Shows the local calendar day as yy-MM-dd. Timestamps with an offset are converted to
        // Seoul time: 2026-12-14T23:30Z plus 9 hours is 12-15 08:30, so 26-12-15. A bare date
        // keeps its day, and anything that does not parse fully gives an empty string.
        const Display date = &formatDate;
        row("date: local time", date, u"2024-03-05T10:00:00"_s, u"24-03-05"_s);
        row("date: backend timestamp", date, u"2024-03-05T10:00:00.123456+00:00"_s, u"24-03-05"_s);
        row("date: Seoul offset is the day written", date, u"2024-03-05T01:00:00+09:00"_s, u"24-03-05"_s);
        row("date: made before 09:00 in Seoul", date, u"2026-12-14T23:30:00+00:00"_s, u"26-12-15"_s);
        row("date: UTC afternoon, same day here", date, u"2024-03-05T14:59:59Z"_s, u"24-03-05"_s);
        row("date: UTC 15:00 is the next day here", date, u"2024-03-05T15:00:00Z"_s, u"24-03-06"_s);
        row("date: negative offset", date, u"2024-03-04T20:00:00-05:00"_s, u"24-03-05"_s);
        row("date: Z late in the day", date, u"2024-03-05T23:59:59.999Z"_s, u"24-03-06"_s);
        row("date: space instead of T", date, u"2024-03-05 10:00:00+00"_s, u"24-03-05"_s);
        row("date: date only stays that day", date, u"2024-03-05"_s, u"24-03-05"_s);
        row("date: date only, first of a year", date, u"2025-01-01"_s, u"25-01-01"_s);
        row("date: basic form", date, u"20240305T100000"_s, u"24-03-05"_s);
        row("date: nothing", date, QVariant(), QString());
        row("date: empty", date, QString(), QString());
        row("date: not a timestamp", date, u"어제"_s, QString());
        row("date: no such month", date, u"2024-13-01T00:00:00"_s, QString());
        row("date: no such day", date, u"2023-02-29T00:00:00Z"_s, QString());
        row("date: no such hour", date, u"2024-03-05T25:00:00"_s, QString());
        row("date: trailing text", date, u"2024-03-05T10:00:00 tomorrow"_s, QString());

        // Now is 2024-03-05 12:00:00 UTC (see init).
        const Display ago = &formatRelativeDateTime;
        // Under 60 seconds, or in the future, shows 방금. Under an hour shows whole minutes rounded
        // down, so 11:00:00.001Z is 59 min 59.999 s before now and shows 59분 전. Under 24 hours
        // shows whole hours. From 24 hours on, the local date and time are shown on two lines.
        row("ago: 59 seconds", ago, u"2024-03-05T11:59:01Z"_s, u"방금"_s);
        row("ago: a minute", ago, u"2024-03-05T11:59:00+00:00"_s, u"1분 전"_s);
        row("ago: 59 minutes", ago, u"2024-03-05T11:01:00Z"_s, u"59분 전"_s);
        row("ago: just under an hour", ago, u"2024-03-05T11:00:00.001Z"_s, u"59분 전"_s);
        row("ago: an hour", ago, u"2024-03-05T11:00:00Z"_s, u"1시간 전"_s);
        row("ago: 23 hours 59 minutes", ago, u"2024-03-04T12:01:00Z"_s, u"23시간 전"_s);
        row("ago: 24 hours, in local time", ago, u"2024-03-04T12:00:00Z"_s, u"24-03-04\n21:00:00"_s);
        row("ago: offset, minutes", ago, u"2024-03-05T20:30:00+09:00"_s, u"30분 전"_s);
        row("ago: Seoul offset as written", ago, u"2024-03-03T08:15:30.5+09:00"_s, u"24-03-03\n08:15:30"_s);
        row("ago: UTC evening is the next morning here", ago, u"2024-03-01T23:30:00+00:00"_s, u"24-03-02\n08:30:00"_s);
        row("ago: other offset, in local time", ago, u"2024-03-01T10:00:00-05:00"_s, u"24-03-02\n00:00:00"_s);
        // A timestamp with no offset counts as local time, so 20:00 Seoul is 11:00 UTC, one hour
        // before now.
        row("ago: no offset is local time", ago, u"2024-03-05T20:00:00"_s, u"1시간 전"_s);
        row("ago: no offset, shown as written", ago, u"2024-03-01T09:30:00"_s, u"24-03-01\n09:30:00"_s);
        row("ago: in the future", ago, u"2024-03-06T12:00:00Z"_s, u"방금"_s);
        row("ago: nothing", ago, QVariant(), QString());
        row("ago: empty", ago, QString(), QString());
        row("ago: not a timestamp", ago, u"2024/03/05"_s, QString());
    }

    void display()
    {
        QFETCH(Display, display);
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QCOMPARE(display(input), expected);
    }

    // The zone is the computer's, whichever it is; a bare date never moves.
    void followsTheComputersZone_data()
    {
        // Each row names a zone. The expected strings are what `formatDate` on the timestamp,
        // `formatDate` on a bare date, and `formatRelativeDateTime` show in that zone.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateOnly");
        QTest::addColumn<QString>("dayOld");
        // Made at 2026-12-14T23:30:00Z; shown 2026-12-16 12:00 UTC.
        QTest::newRow("Seoul") << QByteArray("Asia/Seoul") << u"26-12-15"_s << u"26-12-14"_s
                               << u"26-12-15\n08:30:00"_s;
        QTest::newRow("UTC") << QByteArray("UTC") << u"26-12-14"_s << u"26-12-14"_s
                             << u"26-12-14\n23:30:00"_s;
        QTest::newRow("New York") << QByteArray("America/New_York") << u"26-12-14"_s
                                  << u"26-12-14"_s << u"26-12-14\n18:30:00"_s;
    }

    // This row's clock replaces the one set in `init`. The outputs are computed first and the
    // Seoul zone restored before comparing, so a failing compare cannot leave another zone for
    // later tests.
    void followsTheComputersZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, dateOnly);
        QFETCH(QString, dayOld);
        qputenv("TZ", zone);
        tzset();
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC));
        const QString made = u"2026-12-14T23:30:00+00:00"_s;
        const QString shownDate = formatDate(made);
        const QString shownDateOnly = formatDate(u"2026-12-14"_s);
        const QString shownAgo = formatRelativeDateTime(made);
        qputenv("TZ", "Asia/Seoul");
        tzset();
        QCOMPARE(shownDate, date);
        QCOMPARE(shownDateOnly, dateOnly);
        QCOMPARE(shownAgo, dayOld);
    }

    // After `reset`, `now` must track real time again, within a 60-second tolerance.
    void clockFollowsTheRealTimeOnceReset()
    {
        const QDateTime fixed(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        Clock::setFixed(fixed);
        QCOMPARE(Clock::now(), fixed);
        Clock::reset();
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 60);
    }
};

QTEST_GUILESS_MAIN(TestFormatDisplay)
#include "tst_format_display.moc"
