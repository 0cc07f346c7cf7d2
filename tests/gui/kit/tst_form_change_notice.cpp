#include "gate.h"
#include "key_typing.h"
#include "realtime_stand_in.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "kit/state/controller.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/form_change_notice.h"
#include "kit/widgets/form_scaffold.h"
#include "kit/state/text_field_state.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The realtime table the form joins; every change the tests send targets it.
const QString kTable = u"faqs"_s;
// The updated_at value the controller's record was loaded with; a change carrying the same instant
// counts as no change.
const QString kLoadedStamp = u"2026-12-15T09:00:00.123456+00:00"_s;

class EditController : public Controller
{
    Q_OBJECT

public:
    TextFieldState *const questionInput = field<TextFieldState>();
    // What the form's record callback returns: id 7 is the record being edited, so changes to
    // other ids are ignored.
    QVariantMap record{
        {u"id"_s, 7}, {u"question"_s, u"배송은 언제?"_s}, {u"updated_at"_s, kLoadedStamp}};
};

} // namespace

// The line above an edit form's fields when a colleague changes or deletes its record.
class TestFormChangeNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void colleaguesChangeIsShown_data();
    void colleaguesChangeIsShown();
    void changeDuringOwnWrite_data();
    void changeDuringOwnWrite();
    void controllerGoneBeforeTheForm();

private:
    void send(const QString &type, int id, const QString &stamp);

    // The server lives for the whole run; init rebuilds the controller and the form for each row.
    std::unique_ptr<RealtimeStandIn> m_server;
    std::unique_ptr<EditController> m_controller;
    std::unique_ptr<FormScaffold> m_form;
    // Shared by all rows, so changeDuringOwnWrite sets ends back to 0 after use.
    Gate m_gate;
    // The result the next save reports once the gate opens.
    bool m_writeResult = false;
    QLineEdit *m_question = nullptr;
};

void TestFormChangeNotice::initTestCase()
{
    m_server = std::make_unique<RealtimeStandIn>();
    QVERIFY(m_server->listen());
    SupabaseClient::instance().initialize(m_server->backendUrl(), u"anon"_s);
    SupabaseClient::instance().setSessionToken(u"token"_s);
}

void TestFormChangeNotice::cleanupTestCase()
{
    SupabaseClient::instance().setSessionToken(QString());
    m_server.reset();
}

void TestFormChangeNotice::init()
{
    m_controller = std::make_unique<EditController>();
    m_controller->questionInput->load(m_controller->record.value(u"question"_s).toString());
    m_form = std::make_unique<FormScaffold>(FormScaffold::Dialog, u"faq"_s, true, u"FAQ 수정"_s);
    m_question = m_form->body()->addLineEdit(u"Question"_s, u" 질문"_s, m_controller->questionInput,
                                             u"질문"_s);
    EditController *c = m_controller.get();
    m_form->setActions({
        .owner = c,
        .submit = [this] { return m_gate.wait(m_writeResult); },
        .remove = {},
        .refresh = {},
        .table = kTable,
        .record = [c] { return c->record; },
    });
    m_form->show();
    // Waits for the join, so the changes each test sends reach the form.
    QTRY_VERIFY(RealtimeClient::instance().isJoined(kTable));
    // What the user typed before the change arrives.
    TestGui::replaceByKeys(m_question, u"수정 중인 질문"_s);
}

void TestFormChangeNotice::cleanup()
{
    // The form goes before the controller it was built on.
    m_form.reset();
    m_controller.reset();
}

void TestFormChangeNotice::send(const QString &type, int id, const QString &stamp)
{
    // A delete carries only the id, in its own argument next to an empty row; an update carries a
    // full row with a new question and the given stamp.
    if (type == u"DELETE"_s)
        m_server->sendChange(kTable, type, {}, {{u"id"_s, id}});
    else
        m_server->sendChange(
            kTable, type,
            {{u"id"_s, id}, {u"question"_s, u"다른 질문"_s}, {u"updated_at"_s, stamp}});
}

void TestFormChangeNotice::colleaguesChangeIsShown_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("shown"); // empty: the line stays hidden

    // The update stamp 09:05:00.5 at +00:00 is later than the loaded 09:00:00.123456, so the
    // notice shows; the same-stamp row's 18:00:00.123456 at +09:00 is 09:00:00.123456 at +00:00,
    // the loaded instant.
    QTest::newRow("changed") << u"UPDATE"_s << 7 << u"2026-12-15T09:05:00.5+00:00"_s
                             << FormChangeNotice::changedText();
    QTest::newRow("deleted") << u"DELETE"_s << 7 << QString() << FormChangeNotice::deletedText();
    // The stamp it loaded, written another way: nothing changed.
    QTest::newRow("same stamp") << u"UPDATE"_s << 7 << u"2026-12-15T18:00:00.123456+09:00"_s
                                << QString();
    // Id 8 is not the loaded id 7, so the notice stays hidden whether that record is updated or
    // deleted.
    QTest::newRow("another record")
        << u"UPDATE"_s << 8 << u"2026-12-15T09:05:00+00:00"_s << QString();
    QTest::newRow("another record deleted") << u"DELETE"_s << 8 << QString() << QString();
}

void TestFormChangeNotice::colleaguesChangeIsShown()
{
    QFETCH(QString, type);
    QFETCH(int, id);
    QFETCH(QString, stamp);
    QFETCH(QString, shown);

    FormChangeNotice *notice = m_form->changeNotice();
    QVERIFY(notice);
    QCOMPARE(notice->objectName(), u"faqChangeNoticeLabel"_s);
    QVERIFY(!notice->isVisible());
    send(type, id, stamp);
    // A marker change after it: once that arrived, the first one has been handled.
    send(u"UPDATE"_s, 99, stamp);
    // Leaves time for both changes to be delivered and handled.
    QTest::qWait(100);
    QCOMPARE(notice->isVisible(), !shown.isEmpty());
    if (!shown.isEmpty()) {
        QCOMPARE(notice->text(), shown);
        QCOMPARE(notice->accessibleName(), shown);
        // Above the fields.
        QVERIFY(notice->mapTo(m_form.get(), QPoint()).y()
                < m_question->mapTo(m_form.get(), QPoint()).y());
    }
    // The notice only informs: the user's typing stays in both the widget and the controller.
    QCOMPARE(m_question->text(), u"수정 중인 질문"_s);
    QCOMPARE(m_controller->questionInput->text.value(), u"수정 중인 질문"_s);
}

void TestFormChangeNotice::changeDuringOwnWrite_data()
{
    QTest::addColumn<bool>("writeSucceeds");
    QTest::addColumn<bool>("shownAfter");

    // The change was the form's own save, which closes it.
    QTest::newRow("own save") << true << false;
    // The save was refused (a colleague's change came first): now it is news.
    QTest::newRow("save refused") << false << true;
}

void TestFormChangeNotice::changeDuringOwnWrite()
{
    QFETCH(bool, writeSucceeds);
    QFETCH(bool, shownAfter);

    m_writeResult = writeSucceeds;
    // Starts the save, which parks in the gate holding m_writeResult, so the change below arrives
    // in the middle of the write.
    m_form->submit();
    send(u"UPDATE"_s, 7, u"2026-12-15T09:05:00+00:00"_s);
    QTest::qWait(150);
    // While the form's own write is pending, a change to its record is not shown.
    QVERIFY(!m_form->changeNotice()->isVisible());
    m_gate.open();
    QTRY_COMPARE(m_gate.ends, 1);
    // Lets the form act on the write's result before the notice is checked.
    QTest::qWait(50);
    QCOMPARE(m_form->changeNotice()->isVisible(), shownAfter);
    m_gate.ends = 0;
}

void TestFormChangeNotice::controllerGoneBeforeTheForm()
{
    // Pages let their controllers go while the form's widgets still stand: a change arriving
    // then must not read the record through the controller that is gone.
    FormChangeNotice *notice = m_form->changeNotice();
    // Only the controller goes; the form and its notice remain.
    m_controller.reset();
    send(u"UPDATE"_s, 7, u"2026-12-15T09:05:00+00:00"_s);
    send(u"DELETE"_s, 7, QString());
    // Marker change: once it is handled, the two changes before it have been handled too.
    send(u"UPDATE"_s, 99, QString());
    QTest::qWait(100);
    QVERIFY(!notice->isVisible());
    QCOMPARE(m_question->text(), u"수정 중인 질문"_s);
}

QTEST_MAIN(TestFormChangeNotice)
#include "tst_form_change_notice.moc"
