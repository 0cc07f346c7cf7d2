#include "utils/clock.h"
#include "utils/format_biz_no.h"
#include "utils/format_contact.h"
#include "utils/format_date.h"
#include "utils/format_relative_date.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

class TestFormatDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Korean local time, so showing UTC and converting to local time give different days.
        qputenv("TZ", "Asia/Seoul");
        tzset();
        QCOMPARE(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC).toLocalTime().time(), QTime(9, 0));
    }

    void cleanup() { Clock::reset(); }

    void bizNo_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ten digits") << QVariant(u"1234567890"_s) << u"123-45-67890"_s;
        QTest::newRow("already formatted") << QVariant(u"123-45-67890"_s) << u"123-45-67890"_s;
        QTest::newRow("nine digits stay bare") << QVariant(u"123-45-6789"_s) << u"123456789"_s;
        QTest::newRow("eleven digits stay bare") << QVariant(u"12345678901"_s) << u"12345678901"_s;
        QTest::newRow("spaces and letters dropped") << QVariant(u" 123 45 abc 67890 "_s) << u"123-45-67890"_s;
        QTest::newRow("a number") << QVariant(qint64(1234567890)) << u"123-45-67890"_s;
        QTest::newRow("nothing") << QVariant() << QString();
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("no digits") << QVariant(u"없음"_s) << QString();
    }

    void bizNo()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QCOMPARE(formatBizNo(input), expected);
    }

    void contact_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("mobile") << QVariant(u"01012345678"_s) << u"010-1234-5678"_s;
        QTest::newRow("mobile formatted") << QVariant(u"010-1234-5678"_s) << u"010-1234-5678"_s;
        QTest::newRow("mobile ten digits") << QVariant(u"0101234567"_s) << u"0101234567"_s;
        QTest::newRow("mobile eight digits") << QVariant(u"01012345"_s) << u"01012345"_s;
        QTest::newRow("seoul nine") << QVariant(u"021234567"_s) << u"02-123-4567"_s;
        QTest::newRow("seoul ten") << QVariant(u"0212345678"_s) << u"02-1234-5678"_s;
        QTest::newRow("seoul eight") << QVariant(u"02123456"_s) << u"02123456"_s;
        QTest::newRow("seoul eleven") << QVariant(u"02123456789"_s) << u"02123456789"_s;
        QTest::newRow("area ten") << QVariant(u"0311234567"_s) << u"031-123-4567"_s;
        QTest::newRow("area eleven") << QVariant(u"07012345678"_s) << u"070-1234-5678"_s;
        QTest::newRow("area eight") << QVariant(u"01234567"_s) << u"0123-4567"_s;
        QTest::newRow("area nine") << QVariant(u"031123456"_s) << u"031123456"_s;
        QTest::newRow("representative number") << QVariant(u"15881234"_s) << u"1588-1234"_s;
        QTest::newRow("representative formatted") << QVariant(u"1588-1234"_s) << u"1588-1234"_s;
        QTest::newRow("seven digits") << QVariant(u"1234567"_s) << u"1234567"_s;
        QTest::newRow("brackets and spaces") << QVariant(u"(02) 123 4567"_s) << u"02-123-4567"_s;
        QTest::newRow("nothing") << QVariant() << QString();
        QTest::newRow("empty") << QVariant(QString()) << QString();
    }

    void contact()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QCOMPARE(formatContact(input), expected);
    }

    void date_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("local time") << QVariant(u"2024-03-05T10:00:00"_s) << u"24-03-05"_s;
        QTest::newRow("backend timestamp") << QVariant(u"2024-03-05T10:00:00.123456+00:00"_s) << u"24-03-05"_s;
        QTest::newRow("offset shown in UTC, not local") << QVariant(u"2024-03-05T01:00:00+09:00"_s) << u"24-03-04"_s;
        QTest::newRow("negative offset") << QVariant(u"2024-03-04T20:00:00-05:00"_s) << u"24-03-05"_s;
        QTest::newRow("Z late in the day") << QVariant(u"2024-03-05T23:59:59.999Z"_s) << u"24-03-05"_s;
        QTest::newRow("space instead of T") << QVariant(u"2024-03-05 10:00:00+00"_s) << u"24-03-05"_s;
        QTest::newRow("date only") << QVariant(u"2024-03-05"_s) << u"24-03-05"_s;
        QTest::newRow("basic form") << QVariant(u"20240305T100000"_s) << u"24-03-05"_s;
        QTest::newRow("nothing") << QVariant() << QString();
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("not a timestamp") << QVariant(u"어제"_s) << QString();
        QTest::newRow("no such month") << QVariant(u"2024-13-01T00:00:00"_s) << QString();
        QTest::newRow("no such day") << QVariant(u"2023-02-29T00:00:00Z"_s) << QString();
        QTest::newRow("no such hour") << QVariant(u"2024-03-05T25:00:00"_s) << QString();
        QTest::newRow("trailing text") << QVariant(u"2024-03-05T10:00:00 tomorrow"_s) << QString();
    }

    void date()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QCOMPARE(formatDate(input), expected);
    }

    void relative_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");

        // Now is 2024-03-05 12:00:00 UTC, 21:00 in Seoul.
        QTest::newRow("59 seconds ago") << QVariant(u"2024-03-05T11:59:01Z"_s) << u"방금"_s;
        QTest::newRow("a minute ago") << QVariant(u"2024-03-05T11:59:00+00:00"_s) << u"1분 전"_s;
        QTest::newRow("59 minutes ago") << QVariant(u"2024-03-05T11:01:00Z"_s) << u"59분 전"_s;
        QTest::newRow("just under an hour") << QVariant(u"2024-03-05T11:00:00.001Z"_s) << u"59분 전"_s;
        QTest::newRow("an hour ago") << QVariant(u"2024-03-05T11:00:00Z"_s) << u"1시간 전"_s;
        QTest::newRow("23 hours 59 minutes ago") << QVariant(u"2024-03-04T12:01:00Z"_s) << u"23시간 전"_s;
        QTest::newRow("24 hours ago") << QVariant(u"2024-03-04T12:00:00Z"_s) << u"24-03-04\n12:00:00"_s;
        QTest::newRow("offset, minutes ago") << QVariant(u"2024-03-05T20:30:00+09:00"_s) << u"30분 전"_s;
        QTest::newRow("offset, shown in UTC") << QVariant(u"2024-03-03T08:15:30.5+09:00"_s)
                                              << u"24-03-02\n23:15:30"_s;
        QTest::newRow("no offset is local time") << QVariant(u"2024-03-05T20:00:00"_s) << u"1시간 전"_s;
        QTest::newRow("no offset, shown as written") << QVariant(u"2024-03-01T09:30:00"_s) << u"24-03-01\n09:30:00"_s;
        QTest::newRow("in the future") << QVariant(u"2024-03-06T12:00:00Z"_s) << u"방금"_s;
        QTest::newRow("nothing") << QVariant() << QString();
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("not a timestamp") << QVariant(u"2024/03/05"_s) << QString();
    }

    void relative()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
        QCOMPARE(formatRelativeDateTime(input), expected);
    }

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
