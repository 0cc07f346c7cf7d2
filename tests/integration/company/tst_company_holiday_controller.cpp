/*
 * Integration tests of CompanyHolidayController against the local backend. Before every test, the
 * session is restored, the holidays table is emptied and a fresh controller is made. A test seeds
 * rows directly through psql, drives the controller's fetch, insert, update or delete coroutine
 * through run, and then checks three things: the snackbars and overlay texts that TestWindow
 * recorded, the controller's list and form state, and the rows the database holds as read back by
 * rowsById. openForm stands in for the form dialog, so a test can see whether a write closes it.
 * breakConnection and forgetAdmin produce the failure cases.
 */
#include "kit/state/record_id.h"
#include "company_backend.h"
#include "gui_support.h"
#include "test_window.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "ui/snackbar_presenter.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// The holiday operations against the local backend: rows, overlay texts, snackbars, results.
class CompanyHolidayControllerTest : public QObject
{
    Q_OBJECT

private:
    // Set up once in initTestCase and shared by every test; its psql access works whatever state
    // the API client is in.
    CompanyBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    // Replaced in every init by TestGui::freshController; this class never deletes it.
    CompanyHolidayController *m_controller = nullptr;

    // A page that owns the controller, and a dialog on top as the form that writes close.
    void openForm()
    {
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        Navigator::instance().showDialog([] { return new QWidget; }, false);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
    }

    void fill(const QString &date, const QString &content)
    {
        // Writes the text states directly, with no widgets involved.
        m_controller->dateInput->text = date;
        m_controller->contentInput->text = content;
    }

    // Starts the operation with fresh records of snackbars and overlay texts and waits for it.
    bool run(const std::function<QCoro::Task<bool>()> &operation)
    {
        // Clearing first makes later assertions see only what this operation showed; waitFor
        // blocks until the task ends and gives its bool.
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        return QCoro::waitFor(operation());
    }

    QList<QVariantMap> rowsById() const
    {
        QList<QVariantMap> rows;
        // With psql's unaligned output, a row with null audit ids and no updated_at reads
        // "7|2025-05-05|x|||f" and splits into six fields, with f[3] and f[4] empty and
        // has_updated_at false.
        const QString out = m_backend.sql(
            u"select id, date, content, coalesce(created_by::text, ''), coalesce(updated_by::text, ''),"
            " updated_at is not null from public.holidays order by id"_s);
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'|');
            rows.append({{u"id"_s, f[0]}, {u"date"_s, f[1]}, {u"content"_s, f[2]},
                         {u"created_by"_s, f[3]}, {u"updated_by"_s, f[4]},
                         {u"has_updated_at"_s, f[5] == u"t"_s}});
        }
        return rows;
    }

    void expectSnack(const QString &message)
    {
        // Exactly one snackbar, under the holiday title, with the given message.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"휴무일"_s, message}}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_window = std::make_unique<TestWindow>();
        SET_UP_BACKEND(m_backend);
        Registry::instance().lazyPut<CompanyHolidayController>();
    }

    void init()
    {
        // Both calls run before every test, so each test starts from restoreSession's session and
        // an empty table, whatever the previous test changed.
        m_backend.restoreSession();
        m_backend.clearHolidays();
        // Built without onInit's fetch racing the test: the first lookup starts it, we wait.
        m_controller = TestGui::freshController<CompanyHolidayController>();
        // The initial fetch that freshController starts has finished, and its overlay is gone.
        QVERIFY(!Overlay::isShowing());
        m_window->clearRecords();
    }

    void cleanup()
    {
        // The overlay never outlives an operation.
        QVERIFY(!Overlay::isShowing());
    }

    void fetchListsLatestFirstAndClearsForm()
    {
        // Seeded out of date order, plus one row with no date, to show that the order comes from
        // the fetch and not from insertion.
        m_backend.insertRow(u"2025-03-04"_s, u"가운데"_s);
        m_backend.insertRow(u"2025-12-25"_s, u"성탄절"_s);
        m_backend.insertRow(u"2024-01-01"_s, u"신정"_s);
        m_backend.sql(u"insert into public.holidays (date, content) values (null, '날짜 없음')"_s);
        // Puts the controller into editing mode and leaves an error on the date field, so the test
        // can check that fetchHolidayList resets both.
        m_controller->fetchHoliday({{u"id"_s, 1}, {u"date"_s, u"2025-01-01"_s}, {u"content"_s, u"x"_s}});
        m_controller->dateInput->setError(u"남은 오류"_s);

        QVERIFY(run([this] { return m_controller->fetchHolidayList(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"휴무일 데이터 가져오기..."_s});
        QVERIFY(m_window->snacks.isEmpty());
        QStringList dates;
        for (const auto &row : m_controller->holidayList.value())
            dates << row.value(u"date"_s).toString();
        // Latest date first and the dateless row last; its null date reads back as a null QString.
        QCOMPARE(dates, (QStringList{u"2025-12-25"_s, u"2025-03-04"_s, u"2024-01-01"_s, QString()}));
        // Back in adding mode with an empty form.
        QVERIFY(!m_controller->isEditing());
        QCOMPARE(m_controller->dateInput->text.value(), QString());
        QCOMPARE(m_controller->contentInput->text.value(), QString());
        QCOMPARE(m_controller->dateInput->errorText.value(), QString());
    }

    void insertWritesTrimmedRowAndClosesForm()
    {
        openForm();
        // The padded content checks that the stored value is trimmed.
        fill(u"2025-05-05"_s, u"  어린이날  "_s);
        QVERIFY(run([this] { return m_controller->insertHoliday(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"휴무일 등록중..."_s});
        expectSnack(u"성공적으로 등록했습니다."_s);
        // The form closes asynchronously, so this waits for it.
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        const auto rows = rowsById();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"date"_s).toString(), u"2025-05-05"_s);
        QCOMPARE(rows[0].value(u"content"_s).toString(), u"어린이날"_s);
        // created_by is filled with the signed-in admin's id, read from the setUp sign-in.
        QCOMPARE(rows[0].value(u"created_by"_s).toString(), m_backend.adminId());
        // The operation itself does not refetch (no list overlay above); the dialog's handler
        // does. Only the live change of the new row may have reached the list meanwhile.
        const QList<QVariantMap> listed = m_controller->holidayList.value();
        QVERIFY(listed.size() <= 1);
        if (!listed.isEmpty())
            QCOMPARE(recordId(listed.first()), recordId(rows[0]));
    }

    // A save puts the row the backend stored into the list before the success snackbar shows,
    // before any read and whether or not its live change has come: in its place by date, with
    // what only the stored row has (its id, audit fields, the database's stamp).
    void saveListsStoredRowBeforeAnyRead_data()
    {
        // Existing rows are 삼월 on 2025-03-03 and 이월 on 2025-02-02. Inserting 2025-02-15 lands
        // between them, 2025-04-01 goes first, and moving 이월 to 2025-01-10 keeps two entries with
        // the edited one last.
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("listedContents");
        QTest::newRow("insert, between two") << false << u"2025-02-15"_s
                                             << QStringList{u"삼월"_s, u"새 휴무"_s, u"이월"_s};
        QTest::newRow("insert, latest") << false << u"2025-04-01"_s
                                        << QStringList{u"새 휴무"_s, u"삼월"_s, u"이월"_s};
        QTest::newRow("update, moved last") << true << u"2025-01-10"_s
                                            << QStringList{u"삼월"_s, u"새 휴무"_s};
    }

    void saveListsStoredRowBeforeAnyRead()
    {
        QFETCH(bool, update);
        QFETCH(QString, date);
        QFETCH(QStringList, listedContents);
        m_backend.insertRow(u"2025-03-03"_s, u"삼월"_s);
        const QString edited = m_backend.insertRow(u"2025-02-02"_s, u"이월"_s);
        QVERIFY(run([this] { return m_controller->fetchHolidayList(); }));
        // fetchHoliday gets the row from the fetched list, so editing mode carries the stored id.
        if (update) {
            for (const auto &row : m_controller->holidayList.value())
                if (row.value(u"id"_s).toString() == edited)
                    m_controller->fetchHoliday(row);
            QVERIFY(m_controller->isEditing());
        }
        openForm();
        fill(date, u"새 휴무"_s);
        QList<QVariantMap> listedAtSuccess;
        // Captures the list at the moment the success snackbar is shown, which happens inside the
        // operation; it is disconnected right after, so later snackbars cannot overwrite it.
        QMetaObject::Connection atSuccess =
            connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
                    [&] { listedAtSuccess = m_controller->holidayList.value(); });
        const bool saved = run([&] { return update ? m_controller->updateHoliday() : m_controller->insertHoliday(); });
        disconnect(atSuccess);
        QVERIFY(saved);

        QStringList contents;
        QVariantMap savedRow;
        for (const auto &row : listedAtSuccess) {
            contents << row.value(u"content"_s).toString();
            if (row.value(u"content"_s).toString() == u"새 휴무"_s)
                savedRow = row;
        }
        QCOMPARE(contents, listedContents);
        const auto stored = rowsById();
        // An insert's row has the highest id, so it is last in rowsById's id order; an update
        // keeps the edited id.
        const QString id = update ? edited : stored.last().value(u"id"_s).toString();
        QCOMPARE(recordId(savedRow), id);
        QCOMPARE(savedRow.value(u"date"_s).toString(), date);
        const QString audit = update ? u"updated_by"_s : u"created_by"_s;
        QCOMPARE(savedRow.value(audit).toString(), m_backend.adminId());
        // updated_at stays blank after an insert and is set by an update.
        QCOMPARE(isBlankValue(savedRow.value(u"updated_at"_s)), !update);
        // The read the form starts after the save, and the live change of the same row, keep it
        // once and as stored.
        QVERIFY(run([this] { return m_controller->fetchHolidayList(); }));
        contents.clear();
        for (const auto &row : m_controller->holidayList.value())
            contents << row.value(u"content"_s).toString();
        QCOMPARE(contents, listedContents);
    }

    // A controller whose list is not watched (built without onInit) lists its save the same way.
    void saveListsStoredRowWithoutLiveList()
    {
        m_backend.insertRow(u"2025-03-03"_s, u"삼월"_s);
        // A local controller built without onInit has no live list, and it is destroyed at the end
        // of this test.
        CompanyHolidayController unwatched;
        QVERIFY(run([&] { return unwatched.fetchHolidayList(); }));
        QCOMPARE(unwatched.holidayList.value().size(), 1);
        openForm();
        unwatched.dateInput->text = u"2025-04-01"_s;
        unwatched.contentInput->text = u"사월"_s;
        QVERIFY(run([&] { return unwatched.insertHoliday(); }));
        const QList<QVariantMap> listed = unwatched.holidayList.value();
        QCOMPARE(listed.size(), 2);
        // The new row is first because 2025-04-01 is later than the existing 2025-03-03.
        QCOMPARE(listed.first().value(u"content"_s).toString(), u"사월"_s);
        QCOMPARE(listed.first().value(u"created_by"_s).toString(), m_backend.adminId());
        QCOMPARE(recordId(listed.first()), rowsById().last().value(u"id"_s).toString());
    }

    void incompleteInputRunsNoQuery_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("dateError");
        QTest::addColumn<QString>("contentError");
        // Whitespace-only values count as missing. When both fields are empty, only the date error
        // is set and the content error stays empty, as the "nothing" row shows.
        QTest::newRow("insert, nothing") << false << u""_s << u""_s << u"날짜를 선택해주세요"_s << u""_s;
        QTest::newRow("insert, no date") << false << u"  "_s << u"휴가"_s << u"날짜를 선택해주세요"_s << u""_s;
        QTest::newRow("insert, blank content") << false << u"2025-05-05"_s << u"   "_s << u""_s << u"내용을 입력해주세요"_s;
        QTest::newRow("update, blank content") << true << u"2025-05-05"_s << u" "_s << u""_s << u"내용을 입력해주세요"_s;
    }

    void incompleteInputRunsNoQuery()
    {
        QFETCH(bool, update);
        QFETCH(QString, date);
        QFETCH(QString, content);
        QFETCH(QString, dateError);
        QFETCH(QString, contentError);
        const QString id = m_backend.insertRow(u"2025-01-01"_s, u"원래"_s);
        if (update)
            m_controller->fetchHoliday({{u"id"_s, id.toLongLong()}, {u"date"_s, u"2025-01-01"_s}, {u"content"_s, u"원래"_s}});
        openForm();
        fill(date, content);
        // No request is made: the result is false, no overlay text appears, the form stays open
        // and the seeded row keeps its content.
        QVERIFY(!run([&] { return update ? m_controller->updateHoliday() : m_controller->insertHoliday(); }));
        expectSnack(u"필수 입력값을 채워주세요."_s);
        QVERIFY(m_window->overlayTexts.isEmpty());
        QCOMPARE(m_controller->dateInput->errorText.value(), dateError);
        QCOMPARE(m_controller->contentInput->errorText.value(), contentError);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        const auto rows = rowsById();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"content"_s).toString(), u"원래"_s);
    }

    void updateWritesAuditFields()
    {
        // The second row shows that the update touches only the edited id; rowsById sorts by id,
        // so it is rows[0].
        const QString keep = m_backend.insertRow(u"2025-02-02"_s, u"그대로"_s);
        const QString id = m_backend.insertRow(u"2025-03-03"_s, u"이전"_s);
        QVERIFY(run([this] { return m_controller->fetchHolidayList(); }));
        QVariantMap record;
        for (const auto &row : m_controller->holidayList.value())
            if (row.value(u"id"_s).toString() == id)
                record = row;
        m_controller->fetchHoliday(record);
        QVERIFY(m_controller->isEditing());
        QCOMPARE(m_controller->dateInput->text.value(), u"2025-03-03"_s);
        QCOMPARE(m_controller->contentInput->text.value(), u"이전"_s);

        openForm();
        fill(u"2025-03-10"_s, u" 바뀜 "_s);
        QVERIFY(run([this] { return m_controller->updateHoliday(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"휴무일 수정중..."_s});
        expectSnack(u"성공적으로 수정했습니다."_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        const auto rows = rowsById();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(u"id"_s).toString(), keep);
        QCOMPARE(rows[0].value(u"content"_s).toString(), u"그대로"_s);
        // The untouched row never gets updated_at.
        QCOMPARE(rows[0].value(u"has_updated_at"_s).toBool(), false);
        QCOMPARE(rows[1].value(u"date"_s).toString(), u"2025-03-10"_s);
        QCOMPARE(rows[1].value(u"content"_s).toString(), u"바뀜"_s);
        QCOMPARE(rows[1].value(u"updated_by"_s).toString(), m_backend.adminId());
        QCOMPARE(rows[1].value(u"has_updated_at"_s).toBool(), true);
        // The psql insert left created_by null, and the update does not fill it.
        QCOMPARE(rows[1].value(u"created_by"_s).toString(), QString());
    }

    void deleteRemovesOnlyThatRow()
    {
        const QString keep = m_backend.insertRow(u"2025-02-02"_s, u"남김"_s);
        const QString id = m_backend.insertRow(u"2025-03-03"_s, u"지움"_s);
        m_controller->fetchHoliday({{u"id"_s, id.toLongLong()}, {u"date"_s, u"2025-03-03"_s}, {u"content"_s, u"지움"_s}});
        // Deleting needs no valid form.
        m_controller->contentInput->text = QString();
        openForm();
        QVERIFY(run([this] { return m_controller->deleteHoliday(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"휴무일 삭제중..."_s});
        expectSnack(u"성공적으로 삭제했습니다."_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        const auto rows = rowsById();
        QCOMPARE(rows.size(), 1);
        // Only the row that was not selected remains.
        QCOMPARE(rows[0].value(u"id"_s).toString(), keep);
    }

    void writesWithoutIdFailLikeServerErrors_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("message");
        // A missing key, a null id and an empty id all give the operation's server-error message.
        // Insert is absent because it needs no id.
        QTest::newRow("update, no id") << true << QVariant() << u"서버 오류로 수정을 실패했습니다."_s;
        QTest::newRow("update, null id") << true << QVariant::fromValue(nullptr) << u"서버 오류로 수정을 실패했습니다."_s;
        QTest::newRow("delete, no id") << false << QVariant() << u"서버 오류로 삭제를 실패했습니다."_s;
        QTest::newRow("delete, empty id") << false << QVariant(u""_s) << u"서버 오류로 삭제를 실패했습니다."_s;
    }

    void writesWithoutIdFailLikeServerErrors()
    {
        QFETCH(bool, update);
        QFETCH(QVariant, id);
        QFETCH(QString, message);
        m_backend.insertRow(u"2025-03-03"_s, u"그대로"_s);
        QVariantMap record{{u"date"_s, u"2025-03-03"_s}, {u"content"_s, u"그대로"_s}};
        // An invalid QVariant leaves the id key out of the record altogether.
        if (id.isValid())
            record.insert(u"id"_s, id);
        m_controller->fetchHoliday(record);
        openForm();
        fill(u"2025-04-04"_s, u"바꿈"_s);
        QVERIFY(!run([&] { return update ? m_controller->updateHoliday() : m_controller->deleteHoliday(); }));
        expectSnack(message);
        // The form stays open and the stored row is unchanged.
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        const auto rows = rowsById();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"content"_s).toString(), u"그대로"_s);
    }

    void writesWithoutAdminRecordFail()
    {
        // With the stored admin record removed, the insert fails like a server error and writes no
        // row.
        m_backend.forgetAdmin();
        openForm();
        fill(u"2025-05-05"_s, u"어린이날"_s);
        QVERIFY(!run([this] { return m_controller->insertHoliday(); }));
        expectSnack(u"서버 오류로 등록을 실패했습니다."_s);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QVERIFY(rowsById().isEmpty());
    }

    void deadNetwork_data()
    {
        // kind picks the operation in deadNetwork: 0 fetch, 1 insert, 2 update, 3 delete.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("fetch") << 0 << u"서버 오류로 데이터 가져오기를 실패했습니다."_s;
        QTest::newRow("insert") << 1 << u"서버 오류로 등록을 실패했습니다."_s;
        QTest::newRow("update") << 2 << u"서버 오류로 수정을 실패했습니다."_s;
        QTest::newRow("delete") << 3 << u"서버 오류로 삭제를 실패했습니다."_s;
    }

    void deadNetwork()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        const QString id = m_backend.insertRow(u"2025-03-03"_s, u"그대로"_s);
        QVERIFY(run([this] { return m_controller->fetchHolidayList(); }));
        const auto listBefore = m_controller->holidayList.value();
        QCOMPARE(listBefore.size(), 1);
        // Editing the only stored row gives update and delete a real id; the filled form lets the
        // test check that its contents survive the failure.
        m_controller->fetchHoliday(listBefore.first());
        openForm();
        fill(u"2025-04-04"_s, u"바꿈"_s);

        // From here, every API request goes to a port with no listener.
        m_backend.breakConnection();
        QVERIFY(!run([&] {
            return kind == 0   ? m_controller->fetchHolidayList()
                   : kind == 1 ? m_controller->insertHoliday()
                   : kind == 2 ? m_controller->updateHoliday()
                               : m_controller->deleteHoliday();
        }));
        expectSnack(message);
        // Nothing is lost: the list, the open form and its contents stay as they were.
        QCOMPARE(m_controller->holidayList.value(), listBefore);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(m_controller->contentInput->text.value(), u"바꿈"_s);
        m_backend.restoreConnection();
        // psql does not go through the client, so these reads show that nothing reached the
        // database.
        QCOMPARE(rowsById().size(), 1);
        QCOMPARE(rowsById().first().value(u"content"_s).toString(), u"그대로"_s);
    }

    void cleanupTestCase()
    {
        // Leaves the table empty after the run when initTestCase got as far as making the window;
        // the window is released last.
        if (m_window)
            m_backend.clearHolidays();
        m_window.reset();
    }
};

QTEST_MAIN(CompanyHolidayControllerTest)
#include "tst_company_holiday_controller.moc"
