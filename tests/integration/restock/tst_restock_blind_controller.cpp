#include "kit/state/record_id.h"
#include "restock_backend.h"
#include "gui_support.h"
#include "test_window.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "ui/snackbar_presenter.h"
#include "kit/state/text_field_state.h"

#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Title expected on every snackbar this controller shows.
const QString feature = u"블라인드 재입고일정"_s;

// Lets data-driven tests pick which controller operation to run.
enum class Op { Fetch, Insert, Update, Delete };

// Reduces a list to its names so an order can be compared in one statement.
QStringList names(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows)
        out << row.value(u"name"_s).toString();
    return out;
}

} // namespace

// The blind restock operations against the local backend: rows written, overlay texts,
// snackbars, results and what stays put when something fails.
class RestockBlindControllerTest : public QObject
{
    Q_OBJECT

private:
    RestockBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    RestockBlindController *m_controller = nullptr;

    // Maps each Op to the controller coroutine that performs it; the switch covers every
    // enumerator.
    QCoro::Task<bool> start(Op op)
    {
        switch (op) {
        case Op::Fetch:
            return m_controller->fetchRestockBlindList();
        case Op::Insert:
            return m_controller->insertRestockBlind();
        case Op::Update:
            return m_controller->updateRestockBlind();
        case Op::Delete:
            return m_controller->deleteRestockBlind();
        }
        Q_UNREACHABLE();
    }

    // Clears the recorded snackbars and overlay texts so they hold only this operation's output,
    // then blocks until the coroutine finishes.
    bool run(Op op)
    {
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        const bool result = QCoro::waitFor(start(op));
        // QVERIFY2 returns from the function it is in, so it sits in a void lambda: a failure is
        // recorded and run still returns the operation's result.
        [] { QVERIFY2(!Overlay::isShowing(), "the overlay outlived the operation"); }();
        return result;
    }

    // The dialog the write operations close when they succeed.
    void openForm()
    {
        // Waits for any dialog still closing from an earlier test, so the count of one below
        // belongs to this test.
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        Navigator::instance().showDialog([] { return new QWidget; }, false);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
    }

    void fill(const QString &category, const QString &name, const QString &date)
    {
        // Writes the controller's form state directly, as typing in the dialog would.
        m_controller->selectedCategory->value = category;
        m_controller->nameInput->text = name;
        m_controller->dateInput->text = date;
    }

    // Finds the row as the controller's list holds it, with the fields the list carries. Returns
    // an empty map if the id is not listed.
    QVariantMap listed(qint64 id) const
    {
        for (const QVariantMap &row : m_controller->restockBlindList.value())
            if (row.value(u"id"_s).toLongLong() == id)
                return row;
        return {};
    }

    // Reads the row back from the database, bypassing the controller. Returns an empty map if the
    // id is absent.
    QVariantMap stored(qint64 id) const
    {
        for (const QVariantMap &row : m_backend.rows())
            if (row.value(u"id"_s).toLongLong() == id)
                return row;
        return {};
    }

    void expectSnack(const QString &message)
    {
        // Exactly one snackbar: a second or missing one fails as well as a wrong message.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, message}}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The table is saved only after the backend is set up, and cleanupTestCase puts it back.
        SET_UP_BACKEND(m_backend);
        m_backend.saveRestocks();
        // Registers the controller type so a lookup creates it on demand.
        Registry::instance().lazyPut<RestockBlindController>();
        // Created last, so a non-null window shows the setup above finished.
        m_window = std::make_unique<TestWindow>();
    }

    void init()
    {
        m_backend.restoreSession();
        // Every test starts with an empty table and the stored session, whatever the previous test
        // changed.
        m_backend.clearRestocks();
        // The first lookup started a fetch of its own; it has finished.
        m_controller = TestGui::freshController<RestockBlindController>();
        QVERIFY(!Overlay::isShowing());
    }

    void firstLookupFetchesTheList()
    {
        m_backend.insertRow(u"blind"_s, u"roll"_s, u"롤스크린"_s, u"01.02(금)"_s);
        // Removing the instance makes the next lookup build a new controller, whose own fetch must
        // load the seeded row without a call from the test.
        Registry::instance().remove<RestockBlindController>();
        m_controller = Registry::instance().find<RestockBlindController>();
        QTRY_COMPARE(names(m_controller->restockBlindList.value()), QStringList{u"롤스크린"_s});
    }

    void fetchReadsBlindRowsInRestockOrderAndClearsForm()
    {
        // Seeds rows dated with words, with dates in several months, with two rows sharing a date,
        // with a null date, and one curtain row that must not be listed.
        m_backend.insertRow(u"blind"_s, u"combi"_s, u"품절 콤비"_s, u"품절"_s);
        m_backend.insertRow(u"blind"_s, u"roll"_s, u"우드 0115"_s, u"01.15(목)"_s);
        m_backend.insertRow(u"blind"_s, u"wood"_s, u"단종 우드"_s, u"단종"_s);
        m_backend.insertRow(u"curtain"_s, u"plain"_s, u"암막커튼"_s, u"01.01(수)"_s);
        m_backend.insertRow(u"blind"_s, u"roman"_s, u"로만 1201"_s, u"12.01(월)"_s);
        m_backend.insertRow(u"blind"_s, u"arad"_s, u"우 0102"_s, u"01.02(금)"_s);
        m_backend.insertRow(u"blind"_s, u"arad"_s, u"롤 0102"_s, u"01.02(금)"_s);
        // A null QString leaves the date column null.
        m_backend.insertRow(u"blind"_s, u"combi"_s, u"날짜 없음"_s, QString());
        // Leftovers of an edit that the fetch must clear.
        m_controller->fetchRestockBlind({{u"id"_s, 999}, {u"category"_s, u"wood"_s},
                                         {u"name"_s, u"x"_s}, {u"date"_s, u"y"_s}});
        // The error fields are set directly so the test can see that fetch clears them.
        m_controller->categoryError() = u"남은 오류"_s;
        m_controller->nameInput->setError(u"남은 오류"_s);

        QVERIFY(run(Op::Fetch));
        QCOMPARE(m_window->overlayTexts, QStringList{u"블라인드 재입고일정 데이터 가져오기..."_s});
        QVERIFY(m_window->snacks.isEmpty());
        // Expected order: the null-dated row first, then the two rows dated with words, then the
        // dated rows, with 12.01 after 01.15. The two rows dated 01.02 appear by name, not by
        // insertion order. The curtain row is absent.
        QCOMPARE(names(m_controller->restockBlindList.value()),
                 (QStringList{u"날짜 없음"_s, u"단종 우드"_s, u"품절 콤비"_s, u"롤 0102"_s,
                              u"우 0102"_s, u"우드 0115"_s, u"로만 1201"_s}));
        QVERIFY(!m_controller->isEditing());
        QCOMPARE(m_controller->restockBlind.value(), QVariantMap());
        // After a fetch the category is combi, not blank.
        QCOMPARE(m_controller->selectedCategory->value.value(), u"combi"_s);
        QCOMPARE(m_controller->categoryError().value(), QString());
        QCOMPARE(m_controller->nameInput->text.value(), QString());
        QCOMPARE(m_controller->nameInput->errorText.value(), QString());
        QCOMPARE(m_controller->dateInput->text.value(), QString());
    }

    void insertWritesTrimmedBlindRow()
    {
        openForm();
        // Leading and trailing spaces and a tab must be stripped before the row is written.
        fill(u"leather"_s, u"  가죽 우드 브라운 "_s, u"\t01.15(목) "_s);
        QVERIFY(run(Op::Insert));
        QCOMPARE(m_window->overlayTexts, QStringList{u"블라인드 재입고일정 등록중..."_s});
        expectSnack(u"성공적으로 등록했습니다."_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        const QList<QVariantMap> rows = m_backend.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"type"_s).toString(), u"blind"_s);
        QCOMPARE(rows[0].value(u"category"_s).toString(), u"leather"_s);
        QCOMPARE(rows[0].value(u"name"_s).toString(), u"가죽 우드 브라운"_s);
        QCOMPARE(rows[0].value(u"date"_s).toString(), u"01.15(목)"_s);
        // created_by holds the signed-in administrator's id; the update columns stay empty because
        // nothing was updated.
        QCOMPARE(rows[0].value(u"created_by"_s).toString(), m_backend.adminId());
        QCOMPARE(rows[0].value(u"updated_by"_s).toString(), QString());
        QCOMPARE(rows[0].value(u"has_updated_at"_s).toBool(), false);
        // Refreshing is the dialog's job, not the operation's (no list overlay above). Only the
        // live change of the new row may have reached the list meanwhile.
        const QList<QVariantMap> listed = m_controller->restockBlindList.value();
        QVERIFY(listed.size() <= 1);
        if (!listed.isEmpty())
            QCOMPARE(recordId(listed.first()), recordId(rows[0]));
    }

    void incompleteInputRunsNoQuery_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        // Expected error texts in the order category, name, date; an empty entry means no error on
        // that field.
        QTest::addColumn<QStringList>("errors"); // category, name, date

        const QString cat = u"카테고리를 선택해주세요"_s;
        const QString name = u"제품명을 입력해주세요"_s;
        const QString date = u"재입고일정을 입력해주세요"_s;
        // With the name and date both blank only the name error shows: the fields are checked in
        // order and the first missing one is reported. With the name given, the blank date is then
        // reported.
        QTest::newRow("insert, empty form") << false << u"combi"_s << u""_s << u""_s
                                            << QStringList{{}, name, {}};
        QTest::newRow("insert, name only") << false << u"combi"_s << u"콤비"_s << u"  "_s
                                           << QStringList{{}, {}, date};
        // venetian is not among the offered categories, so a row loaded with it cannot be saved
        // until another is chosen.
        QTest::newRow("update, unlisted category of an old row")
            << true << u"venetian"_s << u"콤비"_s << u"품절"_s << QStringList{cat, {}, {}};
        QTest::newRow("update, blank name") << true << u"roll"_s << u"   "_s << u"품절"_s
                                            << QStringList{{}, name, {}};
    }

    void incompleteInputRunsNoQuery()
    {
        QFETCH(bool, update);
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QStringList, errors);
        // Gives the update cases a stored row to load; the insert cases check that no second row
        // appears.
        const qint64 id = m_backend.insertRow(u"blind"_s, u"roll"_s, u"원래"_s, u"확인중"_s);
        if (update) {
            QVERIFY(run(Op::Fetch));
            m_controller->fetchRestockBlind(listed(id));
        }
        openForm();
        fill(category, name, date);

        // Validation fails before any query: no overlay text is recorded, the dialog stays open
        // and the stored row keeps its name.
        QVERIFY(!run(update ? Op::Update : Op::Insert));
        expectSnack(u"필수 입력값을 채워주세요."_s);
        QVERIFY(m_window->overlayTexts.isEmpty());
        QCOMPARE((QStringList{m_controller->categoryError().value(),
                              m_controller->nameInput->errorText.value(),
                              m_controller->dateInput->errorText.value()}),
                 errors);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        const QList<QVariantMap> rows = m_backend.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"name"_s).toString(), u"원래"_s);
    }

    void updateWritesFormAndAuditFields()
    {
        // A second row shows that the update is limited to the edited id.
        const qint64 keep = m_backend.insertRow(u"blind"_s, u"combi"_s, u"그대로"_s, u"품절"_s);
        const qint64 id = m_backend.insertRow(u"blind"_s, u"roll"_s, u"이전 이름"_s, u"확인중"_s);
        QVERIFY(run(Op::Fetch));
        m_controller->fetchRestockBlind(listed(id));
        // Loading a record with an id puts the controller in editing mode and copies its fields
        // into the form.
        QVERIFY(m_controller->isEditing());
        QCOMPARE(m_controller->selectedCategory->value.value(), u"roll"_s);
        QCOMPARE(m_controller->nameInput->text.value(), u"이전 이름"_s);
        QCOMPARE(m_controller->dateInput->text.value(), u"확인중"_s);

        openForm();
        // The name's surrounding spaces must be trimmed in the stored row.
        fill(u"honeycomb"_s, u" 새 이름 "_s, u"02.03(화)"_s);
        QVERIFY(run(Op::Update));
        QCOMPARE(m_window->overlayTexts, QStringList{u"블라인드 재입고일정 수정중..."_s});
        expectSnack(u"성공적으로 수정했습니다."_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);

        const QVariantMap changed = stored(id);
        QCOMPARE(changed.value(u"type"_s).toString(), u"blind"_s);
        QCOMPARE(changed.value(u"category"_s).toString(), u"honeycomb"_s);
        QCOMPARE(changed.value(u"name"_s).toString(), u"새 이름"_s);
        QCOMPARE(changed.value(u"date"_s).toString(), u"02.03(화)"_s);
        // An update fills updated_by and updated_at. created_by stays empty because insertRow
        // never sets it.
        QCOMPARE(changed.value(u"updated_by"_s).toString(), m_backend.adminId());
        QCOMPARE(changed.value(u"has_updated_at"_s).toBool(), true);
        QCOMPARE(changed.value(u"created_by"_s).toString(), QString());
        const QVariantMap untouched = stored(keep);
        QCOMPARE(untouched.value(u"name"_s).toString(), u"그대로"_s);
        QCOMPARE(untouched.value(u"has_updated_at"_s).toBool(), false);
    }

    void deleteRemovesOnlyThatRow()
    {
        const qint64 keep = m_backend.insertRow(u"blind"_s, u"combi"_s, u"남김"_s, u"품절"_s);
        const qint64 id = m_backend.insertRow(u"blind"_s, u"roll"_s, u"지움"_s, u"단종"_s);
        QVERIFY(run(Op::Fetch));
        m_controller->fetchRestockBlind(listed(id));
        // Deleting does not look at the form.
        fill(QString(), QString(), QString());
        openForm();
        QVERIFY(run(Op::Delete));
        QCOMPARE(m_window->overlayTexts, QStringList{u"블라인드 재입고일정 삭제중..."_s});
        expectSnack(u"성공적으로 삭제했습니다."_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        const QList<QVariantMap> rows = m_backend.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"id"_s).toLongLong(), keep);
    }

    void writesTouchOnlyBlindRows_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("update") << true;
        QTest::newRow("delete") << false;
    }

    // A record naming another type's row (never listed here) leaves that row alone.
    void writesTouchOnlyBlindRows()
    {
        QFETCH(bool, update);
        // A curtain row's id placed in the form, as if it were a blind row.
        const qint64 curtain = m_backend.insertRow(u"curtain"_s, u"plain"_s, u"암막커튼"_s, u"01.20(화)"_s);
        m_controller->fetchRestockBlind({{u"id"_s, curtain}, {u"category"_s, u"roll"_s},
                                         {u"name"_s, u"바꿈"_s}, {u"date"_s, u"품절"_s}});
        openForm();
        // The result is not checked; only the curtain row's state matters. An update would have
        // set has_updated_at, and a delete would have removed the row.
        run(update ? Op::Update : Op::Delete);
        const QVariantMap row = stored(curtain);
        QCOMPARE(row.value(u"type"_s).toString(), u"curtain"_s);
        QCOMPARE(row.value(u"name"_s).toString(), u"암막커튼"_s);
        QCOMPARE(row.value(u"has_updated_at"_s).toBool(), false);
    }

    // Writes that cannot name their row or their administrator fail like server errors.
    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<Op>("op");
        // An invalid QVariant keeps the listed record's id; otherwise this value replaces it,
        // either as a null or as an empty string.
        QTest::addColumn<QVariant>("id"); // invalid: the stored id
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        const QString insertFailed = u"서버 오류로 등록을 실패했습니다."_s;
        const QString updateFailed = u"서버 오류로 수정을 실패했습니다."_s;
        const QString deleteFailed = u"서버 오류로 삭제를 실패했습니다."_s;
        // A variant that holds nullptr is valid but null, so it replaces the id instead of being
        // skipped as an invalid one would be.
        const QVariant none = QVariant::fromValue(nullptr);
        QTest::newRow("update, null id") << Op::Update << none << true << updateFailed;
        QTest::newRow("update, empty id") << Op::Update << QVariant(u""_s) << true << updateFailed;
        QTest::newRow("delete, null id") << Op::Delete << none << true << deleteFailed;
        QTest::newRow("delete, empty id") << Op::Delete << QVariant(u""_s) << true << deleteFailed;
        QTest::newRow("insert, no admin record") << Op::Insert << QVariant() << false << insertFailed;
        QTest::newRow("update, no admin record") << Op::Update << QVariant() << false << updateFailed;
    }

    void refusedWritesChangeNothing()
    {
        QFETCH(Op, op);
        QFETCH(QVariant, id);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        // The row that must survive every case unchanged.
        const qint64 stored = m_backend.insertRow(u"blind"_s, u"roll"_s, u"그대로"_s, u"품절"_s);
        QVERIFY(run(Op::Fetch));
        QVariantMap record = listed(stored);
        if (id.isValid())
            record.insert(u"id"_s, id);
        // Insert ignores the record, so only update and delete load one.
        if (op != Op::Insert)
            m_controller->fetchRestockBlind(record);
        // Drops the stored administrator so the write has no user to record.
        if (!signedIn)
            m_backend.forgetAdmin();
        openForm();
        fill(u"roll"_s, u"바꿈"_s, u"단종"_s);
        QVERIFY(!run(op));
        expectSnack(message);
        // On failure the dialog stays open, so the user can retry.
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        const QList<QVariantMap> rows = m_backend.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"name"_s).toString(), u"그대로"_s);
    }

    void deadNetwork_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("message");
        QTest::newRow("fetch") << Op::Fetch << u"서버 오류로 데이터 가져오기를 실패했습니다."_s;
        QTest::newRow("insert") << Op::Insert << u"서버 오류로 등록을 실패했습니다."_s;
        QTest::newRow("update") << Op::Update << u"서버 오류로 수정을 실패했습니다."_s;
        QTest::newRow("delete") << Op::Delete << u"서버 오류로 삭제를 실패했습니다."_s;
    }

    void deadNetwork()
    {
        QFETCH(Op, op);
        QFETCH(QString, message);
        const qint64 id = m_backend.insertRow(u"blind"_s, u"roll"_s, u"그대로"_s, u"품절"_s);
        QVERIFY(run(Op::Fetch));
        // Taken after the fetch, so any change to the list during the failed operation shows up
        // below.
        const QList<QVariantMap> listBefore = m_controller->restockBlindList.value();
        m_controller->fetchRestockBlind(listed(id));
        openForm();
        fill(u"wood"_s, u"바꿈"_s, u"단종"_s);

        // Breaks the connection after the form is filled, so only the operation under test meets
        // the failure.
        m_backend.breakConnection();
        QVERIFY(!run(op));
        expectSnack(message);
        // Nothing is lost: the list, the open form and what was typed stay.
        QCOMPARE(m_controller->restockBlindList.value(), listBefore);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QVERIFY(m_controller->isEditing());
        QCOMPARE(m_controller->selectedCategory->value.value(), u"wood"_s);
        QCOMPARE(m_controller->nameInput->text.value(), u"바꿈"_s);
        // Restored before the stored rows are read back.
        m_backend.restoreConnection();
        const QList<QVariantMap> rows = m_backend.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"name"_s).toString(), u"그대로"_s);
    }

    void fetchRestockBlindFillsFormFromRecord_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("form"); // category, name, date
        QTest::addColumn<bool>("editing");
        QTest::newRow("complete") << QVariantMap{{u"id"_s, 7}, {u"category"_s, u"arad"_s},
                                                 {u"name"_s, u"아라드"_s}, {u"date"_s, u"단종"_s}}
                                  << QStringList{u"arad"_s, u"아라드"_s, u"단종"_s} << true;
        // Missing or null columns show blank; validation then asks for them.
        QTest::newRow("missing columns") << QVariantMap{{u"id"_s, 8}, {u"date"_s, QVariant()}}
                                         << QStringList{u""_s, u""_s, u""_s} << true;
        QTest::newRow("no id") << QVariantMap{{u"category"_s, u"roll"_s}, {u"name"_s, u"a"_s},
                                              {u"date"_s, u"b"_s}}
                               << QStringList{u"roll"_s, u"a"_s, u"b"_s} << false;
    }

    void fetchRestockBlindFillsFormFromRecord()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, form);
        QFETCH(bool, editing);
        // Errors are set first so the test can see that loading a record clears them.
        m_controller->categoryError() = u"오류"_s;
        m_controller->nameInput->setError(u"오류"_s);
        m_controller->dateInput->setError(u"오류"_s);
        m_window->snacks.clear();
        m_controller->fetchRestockBlind(record);
        // The record is kept exactly as given, including an id that the list never had.
        QCOMPARE(m_controller->restockBlind.value(), record);
        QCOMPARE((QStringList{m_controller->selectedCategory->value.value(),
                              m_controller->nameInput->text.value(),
                              m_controller->dateInput->text.value()}),
                 form);
        QCOMPARE(m_controller->isEditing(), editing);
        QCOMPARE(m_controller->categoryError().value(), QString());
        QCOMPARE(m_controller->nameInput->errorText.value(), QString());
        QCOMPARE(m_controller->dateInput->errorText.value(), QString());
        // No backend call, no overlay, no snackbar.
        QVERIFY(!Overlay::isShowing());
        QVERIFY(m_window->snacks.isEmpty());
    }

    // A save puts the row the backend stored into the list before the success snackbar shows and
    // before any read: in restock order, a blind row with its id and audit fields. The read the
    // dialog starts afterwards keeps it once.
    void saveListsStoredRowBeforeAnyRead_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("listedNames");
        // Each row lists the expected names at the moment the success snackbar appears. A status
        // word sorts before the dates, 01.15 falls between 01.10 and 01.20, and editing 0110 to
        // 12.01 moves it after 01.20.
        QTest::newRow("insert, status word first") << false << u"품절"_s
                                                   << QStringList{u"새 제품"_s, u"0110"_s, u"0120"_s};
        QTest::newRow("insert, between two") << false << u"01.15(목)"_s
                                             << QStringList{u"0110"_s, u"새 제품"_s, u"0120"_s};
        QTest::newRow("update, moved last") << true << u"12.01(월)"_s << QStringList{u"0120"_s, u"새 제품"_s};
    }
    void saveListsStoredRowBeforeAnyRead()
    {
        QFETCH(bool, update);
        QFETCH(QString, date);
        QFETCH(QStringList, listedNames);
        // Only the first row is edited in the update case.
        const qint64 edited = m_backend.insertRow(u"blind"_s, u"roll"_s, u"0110"_s, u"01.10(토)"_s);
        m_backend.insertRow(u"blind"_s, u"roll"_s, u"0120"_s, u"01.20(화)"_s);
        QVERIFY(run(Op::Fetch));
        if (update) {
            m_controller->fetchRestockBlind(listed(edited));
            QVERIFY(m_controller->isEditing());
        }
        openForm();
        fill(u"wood"_s, u"새 제품"_s, date);
        QList<QVariantMap> listedAtSuccess;
        // The list is read at the moment the snackbar shows, so it proves the saved row was placed
        // before success was announced and before any refresh.
        QMetaObject::Connection atSuccess =
            connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
                    [&] { listedAtSuccess = m_controller->restockBlindList.value(); });
        const bool saved = run(update ? Op::Update : Op::Insert);
        // Disconnected before the fetch below, whose snackbars would otherwise overwrite the
        // capture.
        disconnect(atSuccess);
        QVERIFY(saved);
        QCOMPARE(names(listedAtSuccess), listedNames);
        QVariantMap savedRow;
        for (const QVariantMap &row : listedAtSuccess)
            if (row.value(u"name"_s).toString() == u"새 제품"_s)
                savedRow = row;
        // Rows come back ordered by id, so the insert's new row is the last one.
        const qint64 id = update ? edited : m_backend.rows().last().value(u"id"_s).toLongLong();
        QCOMPARE(savedRow.value(u"id"_s).toLongLong(), id);
        QCOMPARE(savedRow.value(u"type"_s).toString(), u"blind"_s);
        QCOMPARE(savedRow.value(u"date"_s).toString(), date);
        // The audit id in the list must match the stored one and must not be empty.
        QCOMPARE(savedRow.value(update ? u"updated_by"_s : u"created_by"_s).toString(),
                 stored(id).value(update ? u"updated_by"_s : u"created_by"_s).toString());
        QVERIFY(!savedRow.value(update ? u"updated_by"_s : u"created_by"_s).toString().isEmpty());
        // The follow-up read must give the same names, so the saved row is not listed twice.
        QVERIFY(run(Op::Fetch));
        QCOMPARE(names(m_controller->restockBlindList.value()), listedNames);
    }

    void cleanupTestCase()
    {
        // Restores only if setup got as far as creating the window, which also means the table was
        // saved.
        if (m_window)
            m_backend.restoreRestocks();
        m_window.reset();
    }
};

// Generates main and runs every private slot above as a test.
QTEST_MAIN(RestockBlindControllerTest)
#include "tst_restock_blind_controller.moc"
