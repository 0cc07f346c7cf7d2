/*
 * Tests CompanyOpeningController as the registry provides it: it evaluates the week at creation
 * from Clock, evaluates again at once when the holiday controller's list is replaced, skips
 * malformed holiday rows, evaluates again each time its one-minute timer fires, and loses that
 * timer when it is removed. init registers both controllers and cleanup resets the registry and
 * the clock, so each test starts with fresh controllers and a clock it fixed itself.
 */
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/opening/controller/company_opening_controller.h"
#include "kit/state/registry.h"
#include "utils/clock.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The monitor as a live controller: when it evaluates and what it reads.
class CompanyOpeningControllerTest : public QObject
{
    Q_OBJECT

private:
    // Tests fix the Clock before calling this, since the controller evaluates the week as soon as
    // it is created.
    CompanyOpeningController *build()
    {
        auto *controller = Registry::instance().find<CompanyOpeningController>();
        // The holiday controller's own first fetch has no backend here and changes nothing.
        return controller;
    }

    // A holiday row in the stored shape, with the date as yyyy-MM-dd text.
    static QVariantMap holiday(const QString &date, const QString &content)
    {
        return {{u"id"_s, 1}, {u"date"_s, date}, {u"content"_s, content}};
    }

private Q_SLOTS:
    void init()
    {
        Registry::instance().reset();
        Registry::instance().lazyPut<CompanyHolidayController>();
        Registry::instance().lazyPut<CompanyOpeningController>();
    }

    void cleanup()
    {
        Registry::instance().reset();
        Clock::reset();
    }

    // At 12:30 on Monday 2025-03-03 the company is open; the list covers seven days from today,
    // titled "MM.dd(day)".
    void evaluatesAtCreation()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(12, 30))); // Monday
        auto *controller = build();
        QVERIFY(controller->holidayController);
        QCOMPARE(controller->holidayController.data(), Registry::instance().find<CompanyHolidayController>());
        QVERIFY(controller->isOpen.value());
        QCOMPARE(controller->openingList.value().size(), 7);
        QCOMPARE(controller->openingList.value().first().title, u"03.03(월)"_s);
    }

    // Assigning the list triggers evaluation with no timer involved: 03-03 becomes closed with "임시
    // 휴무", and day 5, 03-08, shows "워크숍 휴무". An empty list restores regular hours.
    void replacedHolidayListReevaluatesAtOnce()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
        auto *controller = build();
        QVERIFY(controller->isOpen.value());

        controller->holidayController->holidayList = {holiday(u"2025-03-03"_s, u"임시"_s),
                                                      holiday(u"2025-03-08"_s, u"워크숍"_s)};
        QVERIFY(!controller->isOpen.value());
        const auto days = controller->openingList.value();
        QCOMPARE(days[0], (CompanyOpeningDay{u"03.03(월)"_s, u"임시 휴무"_s, true}));
        QCOMPARE(days[5].content, u"워크숍 휴무"_s);

        controller->holidayController->holidayList = QList<QVariantMap>();
        QVERIFY(controller->isOpen.value());
        QCOMPARE(controller->openingList.value()[0].content, companyOpening::regularHoursText());
    }

    // Only the last row has a readable date; with no content it marks 03-04 closed as plain "휴무",
    // and today stays open.
    void malformedHolidayRowsNeverBreakTheMonitor()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
        auto *controller = build();
        controller->holidayController->holidayList = {
            QVariantMap(),
            {{u"id"_s, 2}, {u"date"_s, QVariant::fromValue(nullptr)}, {u"content"_s, u"x"_s}},
            {{u"id"_s, 3}, {u"date"_s, 3}, {u"content"_s, QVariantList{1, 2}}},
            {{u"id"_s, 4}, {u"date"_s, u"2025-03-04"_s}},
        };
        QVERIFY(controller->isOpen.value());
        QCOMPARE(controller->openingList.value()[1], (CompanyOpeningDay{u"03.04(화)"_s, u"휴무"_s, true}));
    }

    // On Sunday night the first title is 03.09 and the company is closed. Shrinking the interval
    // to 10 ms lets QTRY_COMPARE wait for the timer to fire.
    void ticksEveryMinuteAndRollsOverMidnight()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(23, 59, 30))); // Sunday night
        auto *controller = build();
        QVERIFY(controller->monitorTimer);
        QVERIFY(controller->monitorTimer->isActive());
        QCOMPARE(controller->monitorTimer->interval(), 60 * 1000);
        QCOMPARE(controller->openingList.value().first().title, u"03.09(일)"_s);

        // The clock moves on; nothing changes until the timer fires.
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0, 10)));
        QCOMPARE(controller->openingList.value().first().title, u"03.09(일)"_s);
        QVERIFY(!controller->isOpen.value());
        controller->monitorTimer->setInterval(10);
        QTRY_COMPARE(controller->openingList.value().first().title, u"03.10(월)"_s);
        QVERIFY(controller->isOpen.value());
    }

    // Removing the controller deletes its timer, so the QPointer turns null; the list change
    // afterwards must reach nothing that was deleted.
    void closeStopsTheTimer()
    {
        auto *controller = build();
        QPointer<QTimer> timer = controller->monitorTimer.data();
        QVERIFY(timer);
        Registry::instance().remove<CompanyOpeningController>();
        QVERIFY(!timer);
        // The holiday list can still change without reaching the discarded monitor.
        Registry::instance().find<CompanyHolidayController>()->holidayList = {
            holiday(u"2025-03-03"_s, u"x"_s)};
    }
};

QTEST_MAIN(CompanyOpeningControllerTest)
#include "tst_company_opening_controller.moc"
