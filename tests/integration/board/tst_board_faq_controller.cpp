/*
 * Tests BoardFaqController against the local backend without its screen. initTestCase saves the
 * faqs table and registers the controller lazily. init restores the session, empties faqs and
 * takes a fresh controller. Each operation runs through runOperation, which returns the
 * coroutine's bool while the TestWindow records overlay texts and snackbars. An empty QWidget
 * opened through the Navigator shows whether a save closes its dialog. Stored rows are read back
 * as JSON and compared with the controller's faqList.
 */
#include "screens/board/faq/controller/board_faq_controller.h"
#include "backend_fixture.h"
#include "gui_support.h"
#include "operation_run.h"
#include "test_window.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/record_id.h"
#include "kit/state/registry.h"
#include "ui/snackbar_presenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// The feature name every expected snackbar starts with.
const QString feature = u"자주묻는질문"_s;
}

// FAQs against the local backend: order, rows written, 64-bit sort numbers, vanished rows.
class BoardFaqControllerTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    BoardFaqController *m_controller = nullptr;

    bool run(const std::function<QCoro::Task<bool>()> &start) { return runOperation(*m_window, start); }
    void openDialog()
    {
        TestGui::closeDialogs();
        // Other dialogs are closed first, so dialogOpen() means exactly this one is still showing.
        Navigator::instance().showDialog([] { return new QWidget; }, false);
    }
    bool dialogOpen() const { return Navigator::instance().dialogCount() == 1; }
    void expectSnack(const QString &message)
    {
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, message}}));
    }
    QList<QVariantMap> rows() const
    {
        // json_agg gives null on an empty table and coalesce turns it into '[]', so an empty table
        // reads as an empty list. updated_at is reduced to a bool because only its presence is
        // checked.
        const QString json = m_backend.sql(
            u"select coalesce(json_agg(json_build_object('id', id, 'visibility', visibility, 'order', \"order\","
            " 'question', question, 'answer', answer, 'created_by', created_by, 'updated_by', updated_by,"
            " 'has_updated_at', updated_at is not null) order by id), '[]') from public.faqs;"_s);
        QList<QVariantMap> out;
        for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array())
            out << v.toObject().toVariantMap();
        return out;
    }
    void fill(const QString &order, const QString &question, const QString &answer)
    {
        // Visibility is always set to member, so inserts can check that the chosen value was
        // written.
        m_controller->visibility->value = u"member"_s;
        m_controller->orderInput->text = order;
        m_controller->questionInput->text = question;
        m_controller->answerInput->text = answer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        m_backend.saveTable(u"faqs"_s);
        Registry::instance().lazyPut<BoardFaqController>();
        m_window = std::make_unique<TestWindow>();
    }
    void cleanupTestCase()
    {
        // Restores only when initTestCase got as far as creating the window, which happens after
        // the table was saved.
        if (m_window)
            m_backend.restoreTable(u"faqs"_s);
        m_window.reset();
    }
    void init()
    {
        m_backend.restoreSession();
        m_backend.clearTable(u"faqs"_s);
        // A new controller per test keeps the form fields and list from leaking between tests.
        m_controller = TestGui::freshController<BoardFaqController>();
        QVERIFY(!Overlay::isShowing());
    }

    void listIsByOrderAndKeepsTheDialogState()
    {
        // Inserted out of order, with one null order. The list must read 10, 20, 30 with the null
        // last.
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer) values"
                      " ('public', 30, 'q30', 'a'), ('public', 10, 'q10', 'a'), ('public', 20, 'q20', 'a'),"
                      " ('public', null, 'qnull', 'a');"_s);
        fill(u"5"_s, u"쓰던 질문"_s, u"쓰던 답"_s);
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"자주묻는질문 데이터 가져오기..."_s});
        QStringList questions;
        for (const QVariantMap &row : m_controller->faqList.value())
            questions << row.value(u"question"_s).toString();
        QCOMPARE(questions, (QStringList{u"q10"_s, u"q20"_s, u"q30"_s, u"qnull"_s}));
        // Unlike the notice list, a load does not clear the dialog.
        QCOMPARE(m_controller->questionInput->text.value(), u"쓰던 질문"_s);
    }

    void insertWritesTheValidatedRow()
    {
        openDialog();
        // Padding is trimmed: "  -7 " is stored as -7, so negative orders are accepted, and the
        // text fields are trimmed too.
        fill(u"  -7 "_s, u" 질문 "_s, u" 답변 "_s);
        QVERIFY(run([&] { return m_controller->insertFaq(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"자주묻는질문 등록중..."_s});
        expectSnack(u"성공적으로 등록했습니다."_s);
        QVERIFY(!dialogOpen());
        const QList<QVariantMap> stored = rows();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].value(u"order"_s).toLongLong(), -7);
        QCOMPARE(stored[0].value(u"question"_s).toString(), u"질문"_s);
        QCOMPARE(stored[0].value(u"answer"_s).toString(), u"답변"_s);
        QCOMPARE(stored[0].value(u"visibility"_s).toString(), u"member"_s);
        QCOMPARE(stored[0].value(u"created_by"_s).toString(), m_backend.adminId());
    }

    void badOrderSendsNothing()
    {
        openDialog();
        // 3.5 is not a whole number. Nothing is inserted, the field gets its own error and the
        // dialog stays open.
        fill(u"3.5"_s, u"질문"_s, u"답변"_s);
        QVERIFY(!run([&] { return m_controller->insertFaq(); }));
        expectSnack(u"필수 입력값을 채워주세요."_s);
        QCOMPARE(m_controller->orderInput->errorText.value(), u"올바른 순서를 입력해주세요."_s);
        QVERIFY(dialogOpen());
        QVERIFY(rows().isEmpty());
    }

    void largeOrderSurvivesAReSave()
    {
        // 3,000,000,000 is above the 32-bit maximum of 2,147,483,647. Loading it into the form and
        // saving again must keep it whole.
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer)"
                      " values ('private', 3000000000, '큰 순서', '답');"_s);
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        m_controller->fetchFaq(m_controller->faqList.value().first());
        QCOMPARE(m_controller->orderInput->text.value(), u"3000000000"_s);
        QCOMPARE(m_controller->visibility->value.value(), u"private"_s);
        openDialog();
        m_controller->answerInput->text = u"새 답"_s;
        QVERIFY(run([&] { return m_controller->updateFaq(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"자주묻는질문 수정중..."_s});
        expectSnack(u"성공적으로 수정했습니다."_s);
        const QVariantMap row = rows().first();
        QCOMPARE(row.value(u"order"_s).toLongLong(), 3000000000LL);
        QCOMPARE(row.value(u"answer"_s).toString(), u"새 답"_s);
        QCOMPARE(row.value(u"updated_by"_s).toString(), m_backend.adminId());
        QVERIFY(row.value(u"has_updated_at"_s).toBool());
    }

    void deleteRemovesTheRow()
    {
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer)"
                      " values ('public', 1, '지울 질문', '답'), ('public', 2, '남을 질문', '답');"_s);
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        // The list is by order, so the first row is the one with order 1, the one to delete.
        m_controller->fetchFaq(m_controller->faqList.value().first());
        openDialog();
        QVERIFY(run([&] { return m_controller->deleteFaq(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"자주묻는질문 삭제중..."_s});
        expectSnack(u"성공적으로 삭제했습니다."_s);
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows().first().value(u"question"_s).toString(), u"남을 질문"_s);
    }

    void vanishedFaqIsNotReportedAsSaved()
    {
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer)"
                      " values ('public', 1, '사라질 질문', '답');"_s);
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        m_controller->fetchFaq(m_controller->faqList.value().first());
        // The row disappears after it was loaded into the form. Update and delete must both fail
        // with the not-found snackbar and leave the dialog open.
        m_backend.clearTable(u"faqs"_s);
        openDialog();
        QVERIFY(!run([&] { return m_controller->updateFaq(); }));
        expectSnack(u"존재하지않는 자주묻는질문입니다."_s);
        QVERIFY(dialogOpen());
        QVERIFY(!run([&] { return m_controller->deleteFaq(); }));
        expectSnack(u"존재하지않는 자주묻는질문입니다."_s);
        QVERIFY(rows().isEmpty());
    }

    // A save puts the row the backend stored into the list before the success snackbar shows and
    // before any read: in its place by sort number, with its id and audit fields. The read the
    // dialog starts afterwards keeps it once.
    void saveListsStoredRowBeforeAnyRead_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("listedQuestions");
        // 15 sorts between 10 and 20, and −1 before both. Updating q10 to 3,000,000,000 moves it
        // after q20, and its old place is gone.
        QTest::newRow("insert, between two") << false << u"15"_s << QStringList{u"q10"_s, u"새 질문"_s, u"q20"_s};
        QTest::newRow("insert, first") << false << u"-1"_s << QStringList{u"새 질문"_s, u"q10"_s, u"q20"_s};
        QTest::newRow("update, moved last") << true << u"3000000000"_s << QStringList{u"q20"_s, u"새 질문"_s};
    }
    void saveListsStoredRowBeforeAnyRead()
    {
        QFETCH(bool, update);
        QFETCH(QString, order);
        QFETCH(QStringList, listedQuestions);
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer) values"
                      " ('public', 10, 'q10', 'a'), ('public', 20, 'q20', 'a');"_s);
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        if (update) {
            m_controller->fetchFaq(m_controller->faqList.value().first());
            QVERIFY(m_controller->isEditing());
        } else {
            m_controller->clearFaq();
        }
        openDialog();
        fill(order, u"새 질문"_s, u"새 답"_s);
        QList<QVariantMap> listedAtSuccess;
        // Captures faqList at the moment the success snackbar shows, proving that the stored row
        // was listed before then. It is disconnected afterwards so later snackbars do not
        // overwrite it.
        QMetaObject::Connection atSuccess =
            connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
                    [&] { listedAtSuccess = m_controller->faqList.value(); });
        const bool saved = run([&] { return update ? m_controller->updateFaq() : m_controller->insertFaq(); });
        disconnect(atSuccess);
        QVERIFY(saved);

        QStringList questions;
        QVariantMap savedRow;
        for (const QVariantMap &row : listedAtSuccess) {
            questions << row.value(u"question"_s).toString();
            if (row.value(u"question"_s).toString() == u"새 질문"_s)
                savedRow = row;
        }
        QCOMPARE(questions, listedQuestions);
        const QList<QVariantMap> stored = rows();
        QVariantMap storedRow;
        for (const QVariantMap &row : stored)
            if (row.value(u"question"_s).toString() == u"새 질문"_s)
                storedRow = row;
        // The listed row carries the backend's id, not a local placeholder.
        QCOMPARE(recordId(savedRow), recordId(storedRow));
        QCOMPARE(savedRow.value(u"order"_s).toLongLong(), order.toLongLong());
        const QString audit = update ? u"updated_by"_s : u"created_by"_s;
        QCOMPARE(savedRow.value(audit).toString(), m_backend.adminId());
        // A fresh read gives the same list, so the saved row is neither duplicated nor moved.
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        questions.clear();
        for (const QVariantMap &row : m_controller->faqList.value())
            questions << row.value(u"question"_s).toString();
        QCOMPARE(questions, listedQuestions);
    }

    // A controller whose list is not watched (built without onInit) lists its save the same way.
    void saveListsStoredRowWithoutLiveList()
    {
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer)"
                      " values ('public', 1, '있던 질문', '답');"_s);
        // Built directly on the stack instead of through the registry, so no onInit ran for it.
        BoardFaqController unwatched;
        QVERIFY(run([&] { return unwatched.fetchFaqList(); }));
        QCOMPARE(unwatched.faqList.value().size(), 1);
        openDialog();
        unwatched.orderInput->text = u"2"_s;
        unwatched.questionInput->text = u"새 질문"_s;
        unwatched.answerInput->text = u"새 답"_s;
        QVERIFY(run([&] { return unwatched.insertFaq(); }));
        const QList<QVariantMap> listed = unwatched.faqList.value();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.last().value(u"question"_s).toString(), u"새 질문"_s);
        QCOMPARE(listed.last().value(u"created_by"_s).toString(), m_backend.adminId());
        // rows() sorts by id, so its last row is compared with the newest listed entry.
        QCOMPARE(recordId(listed.last()), rows().last().value(u"id"_s).toString());
    }

    void networkDownKeepsTheDialogOpen()
    {
        m_backend.sql(u"insert into public.faqs (visibility, \"order\", question, answer)"
                      " values ('public', 1, '질문', '답');"_s);
        QVERIFY(run([&] { return m_controller->fetchFaqList(); }));
        m_controller->fetchFaq(m_controller->faqList.value().first());
        openDialog();
        // With the connection broken, the delete fails with the server-error snackbar and keeps
        // the dialog open. The failed fetch that follows leaves the earlier one-row list in place.
        m_backend.breakConnection();
        QVERIFY(!run([&] { return m_controller->deleteFaq(); }));
        expectSnack(u"서버 오류로 삭제를 실패했습니다."_s);
        QVERIFY(dialogOpen());
        QVERIFY(!run([&] { return m_controller->fetchFaqList(); }));
        QCOMPARE(m_controller->faqList.value().size(), 1);
    }
};

QTEST_MAIN(BoardFaqControllerTest)
#include "tst_board_faq_controller.moc"
