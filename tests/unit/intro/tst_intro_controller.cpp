/*
 * Drives IntroController directly against a LocalStore rooted in a temporary folder, with no
 * backend involved. initTestCase points the store at that folder and opens the setting box once.
 * cleanup deletes the remembered ID after every test, so a stored value never reaches the next
 * row. Each test builds its own controller, usually calls onInit to load stored state, then sets
 * field text and reads back the error texts, toggles and field values. The last test checks
 * Session::adminRecordFrom, which turns a login answer into the record kept for the session.
 */
#include "kit/state/text_field_state.h"
#include "kit/state/registry.h"
#include "pages/intro/controller/intro_controller.h"
#include "session/session.h"
#include "store/local_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The login form's own logic: validation, toggles and the remembered ID, with real boxes in a
// temporary folder and no backend.
class TestIntroController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void isLoginValid_data();
    void isLoginValid();
    void validationClearsTheOtherError();
    void toggles();
    void onInitRestoresRememberedId_data();
    void onInitRestoresRememberedId();
    void disposalReleasesFields();
    void adminRecordKeepsOnlyItsColumns();

private:
    // Lives for the whole run; the folder and the box files written into it are removed when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

void TestIntroController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LocalStore::instance().setDirectory(m_dir.path());
    // Opened here so that the later box() calls in cleanup and in the restore test find it.
    LocalStore::instance().openBox(u"setting"_s);
}

void TestIntroController::cleanup()
{
    // Runs after every test function and every data row, so each onInitRestoresRememberedId row
    // starts with no saved ID, including the row that stores nothing.
    LocalStore::instance().box(u"setting"_s)->remove(u"saved_admin_id"_s);
}

void TestIntroController::isLoginValid_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("idError");
    QTest::addColumn<QString>("pwdError");

    const QString needId = u"아이디를 입력해주세요"_s;
    const QString needPwd = u"비밀번호를 입력해주세요."_s;
    // The ID is checked first. With both fields empty, only the ID error is set and the password
    // error stays empty, so one message shows at a time.
    QTest::newRow("both empty") << QString() << QString() << false << needId << QString();
    QTest::newRow("id empty") << QString() << u"secret"_s << false << needId << QString();
    // Text made only of blanks counts as empty, while padded text with other characters passes, as
    // the last row shows.
    QTest::newRow("id only blanks") << u"   "_s << u"secret"_s << false << needId << QString();
    QTest::newRow("password empty") << u"solmaru"_s << QString() << false << QString() << needPwd;
    QTest::newRow("password only blanks") << u"solmaru"_s << u" \t"_s << false << QString() << needPwd;
    QTest::newRow("both given") << u"solmaru"_s << u"secret"_s << true << QString() << QString();
    QTest::newRow("both given with blanks") << u" solmaru "_s << u" secret "_s << true << QString()
                                            << QString();
}

void TestIntroController::isLoginValid()
{
    QFETCH(QString, id);
    QFETCH(QString, pwd);
    QFETCH(bool, valid);
    QFETCH(QString, idError);
    QFETCH(QString, pwdError);

    IntroController controller;
    // onInit runs before the old errors are seeded, so clearing them has to be done by
    // isLoginValid itself.
    controller.onInit();
    // Errors of an earlier attempt must not survive this one.
    controller.adminIdErrorText() = u"old"_s;
    controller.adminPwdErrorText() = u"old"_s;
    controller.adminIdField()->text = id;
    controller.adminPwdField()->text = pwd;

    QCOMPARE(controller.isLoginValid(), valid);
    QCOMPARE(controller.adminIdErrorText().value(), idError);
    QCOMPARE(controller.adminPwdErrorText().value(), pwdError);
    // Validation never changes what was typed.
    QCOMPARE(controller.adminIdField()->text.value(), id);
    QCOMPARE(controller.adminPwdField()->text.value(), pwd);
}

void TestIntroController::validationClearsTheOtherError()
{
    // No onInit here: the fields and error texts are usable on a fresh controller. The second call
    // must clear the password error that the first call set.
    IntroController controller;
    controller.adminIdField()->text = u"solmaru"_s;
    QVERIFY(!controller.isLoginValid());
    QCOMPARE(controller.adminPwdErrorText().value(), u"비밀번호를 입력해주세요."_s);

    controller.adminIdField()->text = QString();
    controller.adminPwdField()->text = u"secret"_s;
    QVERIFY(!controller.isLoginValid());
    QCOMPARE(controller.adminIdErrorText().value(), u"아이디를 입력해주세요"_s);
    QVERIFY(controller.adminPwdErrorText().value().isEmpty());
}

void TestIntroController::toggles()
{
    IntroController controller;
    controller.onInit();
    // With no saved ID in the box, the ID starts unmarked and the password starts hidden.
    QCOMPARE(controller.isAdminIdSaved.value(), false);
    QCOMPARE(controller.isPwdHidden.value(), true);

    controller.toggleIsAdminIdSaved();
    controller.toggleIsPwdHidden();
    QCOMPARE(controller.isAdminIdSaved.value(), true);
    QCOMPARE(controller.isPwdHidden.value(), false);

    controller.toggleIsAdminIdSaved();
    controller.toggleIsPwdHidden();
    QCOMPARE(controller.isAdminIdSaved.value(), false);
    QCOMPARE(controller.isPwdHidden.value(), true);
}

void TestIntroController::onInitRestoresRememberedId_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expectedId");
    QTest::addColumn<bool>("expectedSaved");
    QTest::newRow("nothing stored") << QVariant() << QString() << false;
    QTest::newRow("an ID") << QVariant(u"solmaru"_s) << u"solmaru"_s << true;
    // A stored empty string counts as no remembered ID: the field stays empty and the save toggle
    // stays off.
    QTest::newRow("the empty text") << QVariant(QString()) << QString() << false;
}

void TestIntroController::onInitRestoresRememberedId()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expectedId);
    QFETCH(bool, expectedSaved);
    // An invalid QVariant means nothing is written, so the box stays as cleanup left it.
    if (stored.isValid())
        LocalStore::instance().box(u"setting"_s)->put(u"saved_admin_id"_s, stored);

    IntroController controller;
    controller.onInit();
    QCOMPARE(controller.adminIdField()->text.value(), expectedId);
    QCOMPARE(controller.isAdminIdSaved.value(), expectedSaved);
    QVERIFY(controller.adminPwdField()->text.value().isEmpty());
}

void TestIntroController::disposalReleasesFields()
{
    Registry::instance().lazyPut<IntroController>();
    auto *controller = Registry::instance().find<IntroController>();
    QPointer<TextFieldState> id = controller->adminIdField();
    QPointer<TextFieldState> pwd = controller->adminPwdField();
    // Removing the controller from the registry must delete both field states with it; the
    // QPointers turn null once their objects are gone.
    Registry::instance().remove<IntroController>();
    QVERIFY(id.isNull());
    QVERIFY(pwd.isNull());
    Registry::instance().reset();
}

void TestIntroController::adminRecordKeepsOnlyItsColumns()
{
    const QJsonObject answer = QJsonDocument::fromJson(R"({
        "status": "ok", "id": "8f0c2a52-3c38-4c5e-9d5e-0f6f3b7b1c11",
        "created_at": "2024-03-05T09:00:00+00:00", "deleted_at": null, "admin_id": "solmaru",
        "personal": {"name": "김솔마", "email": "a@example.com"},
        "company": {"position": "실장", "tel": "0212345678"},
        "token": "header.payload.signature", "admin_pwd": "must not be kept"})").object();

    // The answer also carries status, token and admin_pwd, and none of these may reach the kept
    // record.
    const QVariantMap record = Session::adminRecordFrom(answer);
    // QVariantMap keeps its keys sorted, so the expected list is in alphabetical order rather than
    // the JSON order.
    QCOMPARE(QStringList(record.keys()),
             (QStringList{u"admin_id"_s, u"company"_s, u"created_at"_s, u"deleted_at"_s, u"id"_s,
                          u"personal"_s}));
    QCOMPARE(record.value(u"admin_id"_s).toString(), u"solmaru"_s);
    // A JSON null stays as a null value rather than a missing key, since deleted_at is among the
    // keys above.
    QVERIFY(record.value(u"deleted_at"_s).isNull());
    QCOMPARE(record.value(u"company"_s).toMap().value(u"tel"_s).toString(), u"0212345678"_s);
    QCOMPARE(record.value(u"personal"_s).toMap().value(u"name"_s).toString(), u"김솔마"_s);
}

QTEST_MAIN(TestIntroController)
#include "tst_intro_controller.moc"
