/*
 * Drives the sign-in page and the my page as a user would, with key presses, clicks and restarts.
 * The test environment is loaded once from SigninTestEnv, and SigninApp restarts the app between
 * tests. Each test starts signed out on the intro page in the light theme. cleanup stops the app
 * without the user's window close. Snackbars are recorded into m_snackbars for the whole run and
 * cleared in init, so a test can check that none appeared. The setting and secure boxes of the
 * local store are read directly to see what a sign-in, a restart or a closed window leaves behind.
 */
#include "signin_test_env.h"

#include "backend/supabase_client.h"
#include "kit/widgets/labeled_text_field.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "pages/intro/components/intro_body.h"
#include "pages/intro/components/intro_floating_action_button.h"
#include "pages/intro/controller/intro_controller.h"
#include "pages/intro/intro_page.h"
#include "pages/main/main_navigation_rail.h"
#include "pages/main/main_page.h"
#include "pages/my/my_company_tab.h"
#include "pages/my/my_page.h"
#include "pages/my/my_personal_tab.h"
#include "store/box.h"
#include "store/local_store.h"
#include "themes/theme_mode.h"
#include "ui/snackbar_presenter.h"
#include "utils/format_date.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The login page and the my-page driven as a user drives them: keys, clicks, restarts.
class TestSigninGui : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void whiteSpaceNeverReachesTheFields();
    void enterLogsInOnlyFromThePasswordField();
    void emptyIdShowsFieldErrorOnly();
    void eyeButtonShowsAndHidesThePassword();
    void rememberedIdAcrossRestart_data();
    void rememberedIdAcrossRestart();
    void personButtonOpensMyPageWithTheRecord();
    void labelCellsFollowTheTheme();
    void themeButtonAndLogo();
    void closedWindowOfTheProgramSignsOut();

private:
    // Returns the intro page's body, or null when the current page is not an IntroPage, for
    // example after sign-in has moved on to the main page.
    IntroBody *body() const;
    // Focuses the field first so the typed keys take the same path as a user's typing.
    void type(QLineEdit *edit, const QString &text);
    // Signs in with the demo credentials. The remember toggle is clicked only when its state
    // differs from the wanted one. The helper then waits until the main page shows and the overlay
    // is gone.
    void signInThroughThePage(bool remember);
    Box *setting() const { return LocalStore::instance().box(u"setting"_s); }
    Box *secure() const { return LocalStore::instance().box(u"secure"_s); }

    SigninTestEnv m_env;
    SigninApp m_app;
    // One entry per snackbar shown since the last init.
    QList<QStringList> m_snackbars;
};

void TestSigninGui::initTestCase()
{
    QString reason;
    // Without a loaded environment no test can run, so QFAIL here stops the whole case with the
    // reason.
    m_env = SigninTestEnv::load(&reason);
    if (!m_env.isValid())
        QFAIL(qPrintable(reason));
    recordSnackbars(this, &m_snackbars);
}

void TestSigninGui::init()
{
    // Each test gets a freshly started app, signed out, from the same env file.
    const QString error = m_app.startSignedOut(m_env.envFile);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The theme mode is shared across tests, so it is set back to light before the window is
    // checked.
    ThemeMode::instance().setMode(u"light"_s);
    QVERIFY(QTest::qWaitForWindowExposed(m_app.window()));
    m_snackbars.clear();
}

void TestSigninGui::cleanup()
{
    // false stops without the user's close of the window; rememberedIdAcrossRestart passes true
    // when it needs that path.
    m_app.stop(false);
}

IntroBody *TestSigninGui::body() const
{
    auto *page = qobject_cast<IntroPage *>(Navigator::instance().currentPage());
    return page ? page->body() : nullptr;
}

void TestSigninGui::type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void TestSigninGui::signInThroughThePage(bool remember)
{
    IntroBody *b = body();
    QVERIFY(b);
    if (b->rememberButton()->isChecked() != remember)
        QTest::mouseClick(b->rememberButton(), Qt::LeftButton);
    QCOMPARE(b->rememberButton()->isChecked(), remember);
    // The field may already hold a remembered id, so it is cleared before typing.
    b->adminIdField()->lineEdit()->clear();
    type(b->adminIdField()->lineEdit(), m_env.demoId);
    type(b->adminPwdField()->lineEdit(), m_env.demoPwd);
    QTest::mouseClick(b->loginButton(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<MainPage *>(Navigator::instance().currentPage()));
    QTRY_VERIFY(!Overlay::isShowing());
}

void TestSigninGui::whiteSpaceNeverReachesTheFields()
{
    IntroBody *b = body();
    QVERIFY(b);
    auto *controller = Registry::instance().find<IntroController>();
    // Spaces and tabs are dropped as they are typed, so the visible field and the controller's
    // bound value both end up as solmaru.
    type(b->adminIdField()->lineEdit(), u" sol maru\t"_s);
    QCOMPARE(b->adminIdField()->lineEdit()->text(), u"solmaru"_s);
    QCOMPARE(controller->adminIdField()->text.value(), u"solmaru"_s);
    type(b->adminPwdField()->lineEdit(), u"pw d "_s);
    QCOMPARE(b->adminPwdField()->lineEdit()->text(), u"pwd"_s);
    QCOMPARE(controller->adminPwdField()->text.value(), u"pwd"_s);
}

void TestSigninGui::enterLogsInOnlyFromThePasswordField()
{
    IntroBody *b = body();
    QVERIFY(b);
    type(b->adminIdField()->lineEdit(), m_env.demoId);
    type(b->adminPwdField()->lineEdit(), m_env.demoPwd);

    // Return in the id field must not submit. The fixed wait gives a sign-in time to happen, and
    // the page and the missing admin record then show that none did.
    b->adminIdField()->lineEdit()->setFocus();
    QTest::keyClick(b->adminIdField()->lineEdit(), Qt::Key_Return);
    QTest::qWait(300);
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    QVERIFY(!secure()->containsKey(u"admin"_s));

    b->adminPwdField()->lineEdit()->setFocus();
    QTest::keyClick(b->adminPwdField()->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<MainPage *>(Navigator::instance().currentPage()));
    QVERIFY(secure()->containsKey(u"admin"_s));
    // A successful sign-in shows no snackbar.
    QVERIFY(m_snackbars.isEmpty());
}

void TestSigninGui::emptyIdShowsFieldErrorOnly()
{
    IntroBody *b = body();
    QVERIFY(b);
    type(b->adminPwdField()->lineEdit(), u"secret"_s);
    // With only the password filled, the click must end at the id field's error: overlay gone, no
    // password error, no snackbar and still the intro page.
    QTest::mouseClick(b->loginButton(), Qt::LeftButton);
    QTRY_VERIFY(!Overlay::isShowing());
    QLabel *idError = b->adminIdField()->errorLabel();
    QVERIFY(idError->isVisible());
    QCOMPARE(idError->text(), u"아이디를 입력해주세요"_s);
    QVERIFY(!b->adminPwdField()->errorLabel()->isVisible());
    QVERIFY(m_snackbars.isEmpty());
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
}

void TestSigninGui::eyeButtonShowsAndHidesThePassword()
{
    IntroBody *b = body();
    QVERIFY(b);
    QLineEdit *pwd = b->adminPwdField()->lineEdit();
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
    // The action's label is compared with its earlier value rather than with a fixed string, so
    // only the change between the two states is checked.
    const QString hiddenLabel = b->pwdVisibilityAction()->text();
    b->pwdVisibilityAction()->trigger();
    QCOMPARE(pwd->echoMode(), QLineEdit::Normal);
    QVERIFY(b->pwdVisibilityAction()->text() != hiddenLabel);
    b->pwdVisibilityAction()->trigger();
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
}

void TestSigninGui::rememberedIdAcrossRestart_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remember on") << true;
    QTest::newRow("remember off") << false;
}

void TestSigninGui::rememberedIdAcrossRestart()
{
    QFETCH(bool, remember);
    // An id saved before the restart must appear in the field when the app starts again.
    setting()->put(u"saved_admin_id"_s, u"earlier-id"_s);
    m_app.stop(false);
    // An empty string from start means it started without error.
    QVERIFY(m_app.start(m_env.envFile).isEmpty());
    QCOMPARE(body()->adminIdField()->lineEdit()->text(), u"earlier-id"_s);

    signInThroughThePage(remember);

    // The user closes the window; the next start asks for login again.
    m_app.stop(true);
    QVERIFY(m_app.start(m_env.envFile).isEmpty());
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(!secure()->containsKey(u"session_token"_s));
    IntroBody *b = body();
    // With remember off the field starts empty, even though an id was stored at the start of this
    // test; with remember on it holds the id just used to sign in.
    QCOMPARE(b->adminIdField()->lineEdit()->text(), remember ? m_env.demoId : QString());
    QCOMPARE(b->rememberButton()->isChecked(), remember);
    // The password is never kept across a restart.
    QVERIFY(b->adminPwdField()->lineEdit()->text().isEmpty());
}

void TestSigninGui::personButtonOpensMyPageWithTheRecord()
{
    signInThroughThePage(false);
    auto *main = qobject_cast<MainPage *>(Navigator::instance().currentPage());
    QTest::mouseClick(main->rail()->myPageButton(), Qt::LeftButton);
    auto *my = qobject_cast<MyPage *>(Navigator::instance().currentPage());
    QVERIFY(my);
    // The my page is added over the main page, so the navigator holds two pages.
    QCOMPARE(Navigator::instance().pageCount(), 2);

    // The shown values are compared with the admin record that sign-in stored in the secure box.
    const QVariantMap admin = secure()->get(u"admin"_s).toMap();
    const QVariantMap company = admin.value(u"company"_s).toMap();
    MyInfoTable *table = my->companyTab()->table();
    QCOMPARE(table->valueOf(u"아이디"_s), m_env.demoId);
    QCOMPARE(table->valueOf(u"입사날짜"_s), formatDate(admin.value(u"created_at"_s)));
    // The join date is shown as three two-digit parts separated by hyphens.
    QVERIFY(QRegularExpression(u"^\\d\\d-\\d\\d-\\d\\d$"_s).match(table->valueOf(u"입사날짜"_s)).hasMatch());
    QCOMPARE(table->valueOf(u"직책"_s), company.value(u"position"_s).toString());
    // Stored as digits, shown with hyphens.
    QVERIFY(!company.value(u"tel"_s).toString().contains(u'-'));
    QCOMPARE(table->valueOf(u"회사담당 TEL"_s).count(u'-'), 2);

    // The second tab holds the personal table.
    my->tabs()->setCurrentIndex(1);
    const QVariantMap personal = admin.value(u"personal"_s).toMap();
    QCOMPARE(my->personalTab()->table()->valueOf(u"이름"_s), personal.value(u"name"_s).toString());
    QCOMPARE(my->personalTab()->table()->valueOf(u"개인 이메일"_s), personal.value(u"email"_s).toString());
    QCOMPARE(my->logoutButton()->text(), u"로그아웃"_s);
}

void TestSigninGui::labelCellsFollowTheTheme()
{
    MyInfoTable table;
    table.setRows({{u"아이디"_s, u"solmaru"_s}});
    QCOMPARE(table.item(0, 0)->background().color(), QColor(u"#EEEEEE"_s));
    QCOMPARE(table.item(0, 0)->font().weight(), QFont::DemiBold);
    // Drawn, not only set: a corner of the label cell, clear of the text.
    table.resize(MyInfoTable::kMaxWidth, table.height());
    // Four pixels past the frame lands in the label cell's top-left corner, away from its text, so
    // the sampled pixel is the cell background.
    const QPoint labelCorner(table.frameWidth() + 4, table.frameWidth() + 4);
    QCOMPARE(table.grab().toImage().pixelColor(labelCorner), QColor(u"#EEEEEE"_s));
    // Changing the shared mode restyles the already-filled table without another setRows call.
    ThemeMode::instance().setMode(u"dark"_s);
    QCOMPARE(table.item(0, 0)->background().color(), QColor(u"#424242"_s));
    QCOMPARE(table.grab().toImage().pixelColor(labelCorner), QColor(u"#424242"_s));
    // Only the label cell takes the label colour; the value cell next to it stays different.
    QVERIFY(table.item(0, 1)->background().color() != QColor(u"#424242"_s));
    ThemeMode::instance().setMode(u"light"_s);
    QCOMPARE(table.item(0, 0)->background().color(), QColor(u"#EEEEEE"_s));
}

void TestSigninGui::themeButtonAndLogo()
{
    auto *page = qobject_cast<IntroPage *>(Navigator::instance().currentPage());
    QVERIFY(page);
    IntroFloatingActionButton *fab = page->floatingActionButton();
    // The button's accessible name depends on the mode, so it is read before the click and
    // compared after it.
    const QString lightName = fab->accessibleName();
    QTest::mouseClick(fab, Qt::LeftButton);
    QVERIFY(ThemeMode::instance().isDark());
    QVERIFY(fab->accessibleName() != lightName);
    QTest::mouseClick(fab, Qt::LeftButton);
    QVERIFY(!ThemeMode::instance().isDark());

    auto *logo = page->findChild<QLabel *>(u"logoLabel"_s);
    QVERIFY(logo);
    QCOMPARE(logo->accessibleName(), u"솔마루"_s);
    const QImage image = logo->pixmap().toImage();
    // The height is measured in device-independent pixels, so the logo is 64 high whatever the
    // screen's scale factor.
    QCOMPARE(qRound(image.height() / image.devicePixelRatio()), 64);
    // Every drawn pixel is teal.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only fully opaque pixels count as drawn; pixels with any transparency, such as
            // blended edges, are skipped.
            if (c.alpha() == 255) {
                ++drawn;
                QCOMPARE(c.rgb(), QColor(0x00, 0x96, 0x88).rgb());
            }
        }
    }
    // At least 100 drawn pixels shows that the colour check above ran over a real image and not an
    // empty one.
    QVERIFY(drawn > 100);
}

void TestSigninGui::closedWindowOfTheProgramSignsOut()
{
    // A session as a login leaves it, then the real program is started and its window closed.
    secure()->putAll({{u"admin"_s, QVariantMap{{u"id"_s, u"00000000-0000-0000-0000-000000000001"_s},
                                               {u"admin_id"_s, m_env.demoId}}},
                      {u"session_token"_s, u"a.b.c"_s}});
    m_app.stop(false);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The started program reads this variable; its value asks it to wait 300 ms and then close its
    // window.
    env.insert(u"SOLMARU_AUTOMATION"_s, u"wait:300;close"_s);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SOLMARU_EXECUTABLE), {u"--env"_s, m_env.envFile});
    // The program gets up to 60 seconds to finish, and a timeout reports the process error.
    QVERIFY2(program.waitForFinished(60000), qPrintable(program.errorString()));

    // The restart reads the store the closed program left behind: both session keys must be gone
    // and the intro page shown.
    QVERIFY(m_app.start(m_env.envFile).isEmpty());
    QVERIFY(!secure()->containsKey(u"admin"_s));
    QVERIFY(!secure()->containsKey(u"session_token"_s));
    QVERIFY(qobject_cast<IntroPage *>(Navigator::instance().currentPage()));
}

QTEST_MAIN(TestSigninGui)
#include "tst_signin_gui.moc"
