/*
 * Runs the whole application shell in a real WindowHost and checks the main page it opens.
 * Settings and two local store boxes are set up once for the run. Before every test, startRoot
 * deletes the previous app and window, resets the Registry, writes or removes the stored admin and
 * session token, and starts MyApp again on a fresh first page. The tests drive the navigation rail
 * by mouse, keyboard and accessibility, and check the screen rebuilds, the theme switch, scrolling
 * at the smallest window, drag scrolling of lists, Korean texts and where the update banner sits.
 */
#include "app/my_app.h"
#include "app/update_banner.h"
#include "app/update_checker.h"
#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "pages/main/main_controller.h"
#include "pages/main/main_navigation_rail.h"
#include "pages/main/main_page.h"
#include "pages/main/main_screens.h"
#include "pages/main/rail_destination_button.h"
#include "store/local_store.h"
#include "themes/theme_mode.h"
#include "ui/snackbar_presenter.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
QByteArray storeKey()
{
    // A fixed 32-byte key, so the secure box opens the same way on every run.
    return QByteArray(32, '\x05');
}
} // namespace

class TestMainPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstPageFollowsTheAdminRecord_data();
    void firstPageFollowsTheAdminRecord();
    void railShowsSevenDestinationsAndStartsOnOrders();
    void choosingADestinationRebuildsTheScreen();
    void destinationChosenByAnyMeans_data();
    void destinationChosenByAnyMeans();
    void chatButtonOnlyShowsItsSnackbar();
    void myPageKeepsTheSelection();
    void themeButtonSwitchesLightAndDark();
    void railScrollsAtTheMinimumHeight();
    void listsScrollByMouseDrag();
    void koreanTextsForStandardControls();
    void updateBannerLeavesTheButtonsFree_data();
    void updateBannerLeavesTheButtonsFree();

private:
    // Null when the current page is not a MainPage, e.g. the intro page.
    MainPage *mainPage() const { return qobject_cast<MainPage *>(Navigator::instance().currentPage()); }
    // withToken matters only when withAdmin is true; an admin without a token is removed at start,
    // as firstPageFollowsTheAdminRecord checks.
    void startRoot(bool withAdmin, bool withToken = true);

    WindowHost *m_host = nullptr;
    MyApp *m_root = nullptr;
};

void TestMainPage::initTestCase()
{
    // Settings are loaded from a map instead of a file, so no settings file is needed.
    EnvConfig::instance().loadFromMap({{u"SUPABASE_URL"_s, u"http://127.0.0.1:1"_s},
                                       {u"APP_NAME"_s, u"테스트"_s}});
    // The boxes stay open for the whole run; each test changes only their entries.
    LocalStore::instance().setDirectory(LocalStore::defaultDirectory());
    QVERIFY(LocalStore::instance().openBox(u"secure"_s, storeKey()));
    QVERIFY(LocalStore::instance().openBox(u"setting"_s));
}

void TestMainPage::init()
{
    startRoot(true);
}

void TestMainPage::startRoot(bool withAdmin, bool withToken)
{
    // Deletes the app before its host, then resets the Registry, which drops every controller from
    // the previous start.
    delete m_root;
    delete m_host;
    Registry::instance().reset();
    Box *secure = LocalStore::instance().box(u"secure"_s);
    if (withAdmin)
        secure->put(u"admin"_s, QVariantMap{{u"id"_s, u"a1"_s}, {u"admin_id"_s, u"demo"_s}});
    else
        secure->remove(u"admin"_s);
    // The token is stored only together with an admin.
    if (withAdmin && withToken)
        secure->put(u"session_token"_s, u"token"_s);
    else
        secure->remove(u"session_token"_s);
    m_host = new WindowHost;
    m_host->resize(1280, 720);
    m_root = new MyApp;
    // Starts in the light theme, which themeButtonSwitchesLightAndDark takes as its first state.
    m_root->run(m_host, u"light"_s);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestMainPage::cleanup()
{
    delete m_root;
    m_root = nullptr;
    delete m_host;
    m_host = nullptr;
    // Restores light mode in case a test left the app dark, since the next start reads the same
    // ThemeMode instance.
    ThemeMode::instance().setMode(u"light"_s);
}

void TestMainPage::firstPageFollowsTheAdminRecord_data()
{
    QTest::addColumn<bool>("withAdmin");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<QString>("page");
    QTest::newRow("admin stored") << true << true << u"mainPage"_s;
    QTest::newRow("no admin") << false << false << u"introPage"_s;
    // Without its token the record could reach nothing: signed out, and the record goes.
    QTest::newRow("admin stored without a token") << true << false << u"introPage"_s;
}

void TestMainPage::firstPageFollowsTheAdminRecord()
{
    QFETCH(bool, withAdmin);
    QFETCH(bool, withToken);
    QFETCH(QString, page);
    startRoot(withAdmin, withToken);
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(Navigator::instance().currentPage()->objectName(), page);
    // The admin record survives only when both it and its token were stored.
    QCOMPARE(LocalStore::instance().box(u"secure"_s)->containsKey(u"admin"_s), withAdmin && withToken);
    // Opened by name at start: the page owns none of the controllers it looks up.
    if (withAdmin)
        QCOMPARE(Registry::instance().ownerOf<MainController>(), nullptr);
}

void TestMainPage::railShowsSevenDestinationsAndStartsOnOrders()
{
    MainNavigationRail *rail = mainPage()->rail();
    const QStringList labels{u"주문목록"_s, u"거래처"_s, u"입출금내역"_s, u"단가표/상품관리"_s,
                             u"재입고일정"_s, u"게시판"_s, u"영업시간/회사"_s};
    for (int i = 0; i < labels.size(); ++i) {
        QVERIFY(rail->destinationButton(i));
        QCOMPARE(rail->destinationButton(i)->text(), labels.at(i));
        QCOMPARE(rail->destinationButton(i)->isChecked(), i == 0);
        QVERIFY(rail->destinationButton(i)->isEnabled());
    }
    // Index 7 has no button, so there are exactly seven destinations.
    QVERIFY(!rail->destinationButton(7));
    // The order screen may be the current screen itself or a child of it, so both are accepted.
    QVERIFY(mainPage()->currentScreen()->findChild<QWidget *>(u"orderScreen"_s)
            || mainPage()->currentScreen()->objectName() == u"orderScreen"_s);
}

void TestMainPage::choosingADestinationRebuildsTheScreen()
{
    MainNavigationRail *rail = mainPage()->rail();
    auto *controller = Registry::instance().find<MainController>();
    // Counts the rebuilds of the current screen: three clicks give three rebuilds.
    QSignalSpy rebuilt(mainPage(), &MainPage::screenRebuilt);

    QTest::mouseClick(rail->destinationButton(2), Qt::LeftButton);
    QCOMPARE(controller->selectedIndex.value(), 2);
    // A QPointer turns null when its widget is deleted, which shows that the old screen was not
    // reused.
    QPointer<QWidget> firstVisit = mainPage()->currentScreen();
    QCOMPARE(firstVisit->objectName(), u"transactionScreen"_s);
    QVERIFY(rail->destinationButton(2)->isChecked());
    QVERIFY(!rail->destinationButton(0)->isChecked());

    QTest::mouseClick(rail->destinationButton(3), Qt::LeftButton);
    QCOMPARE(mainPage()->currentScreen()->objectName(), u"productScreen"_s);
    QTest::mouseClick(rail->destinationButton(2), Qt::LeftButton);
    QCOMPARE(rebuilt.size(), 3);
    // Each visit starts its screen again: the first one is gone.
    QTRY_VERIFY(!firstVisit);
    QCOMPARE(mainPage()->currentScreen()->objectName(), u"transactionScreen"_s);

    // Every destination has a screen.
    for (int i = 0; i < 7; ++i) {
        // Changing the index on the controller instead of the button still moves the check mark,
        // so the rail follows the controller.
        controller->changeSelectedIndex(i);
        QVERIFY(mainPage()->currentScreen());
        QVERIFY(rail->destinationButton(i)->isChecked());
    }
}

void TestMainPage::destinationChosenByAnyMeans_data()
{
    QTest::addColumn<QString>("means");
    QTest::newRow("mouse") << u"mouse"_s;
    QTest::newRow("keyboard") << u"keyboard"_s;
    // A screen reader's default action toggles a checkable button without a click.
    QTest::newRow("accessible default action") << u"accessible"_s;
}

void TestMainPage::destinationChosenByAnyMeans()
{
    QFETCH(QString, means);
    RailDestinationButton *button = mainPage()->rail()->destinationButton(3);
    if (means == u"mouse") {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (means == u"keyboard") {
        // Space toggles only a focused button, so focus is given first.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    } else {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface && iface->actionInterface());
        const QStringList actions = iface->actionInterface()->actionNames();
        QVERIFY(!actions.isEmpty());
        iface->actionInterface()->doAction(actions.first());
    }
    // QTRY allows for any of the three means taking effect on a later event loop turn.
    QTRY_COMPARE(Registry::instance().find<MainController>()->selectedIndex.value(), 3);
    QCOMPARE(mainPage()->currentScreen()->objectName(), u"productScreen"_s);
    QVERIFY(button->isChecked());
    QVERIFY(!mainPage()->rail()->destinationButton(0)->isChecked());
}

void TestMainPage::chatButtonOnlyShowsItsSnackbar()
{
    QSignalSpy shown(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
    QTest::mouseClick(mainPage()->rail()->chatButton(), Qt::LeftButton);
    // The signal carries the title first and the message second; selection, pages and dialogs stay
    // unchanged.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().at(0).toString(), u"채팅창"_s);
    QCOMPARE(shown.first().at(1).toString(), u"현재 채팅창은 개발중입니다."_s);
    QCOMPARE(Registry::instance().find<MainController>()->selectedIndex.value(), 0);
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(Navigator::instance().dialogCount(), 0);
}

void TestMainPage::myPageKeepsTheSelection()
{
    Registry::instance().find<MainController>()->changeSelectedIndex(3);
    QTest::mouseClick(mainPage()->rail()->myPageButton(), Qt::LeftButton);
    // My page is pushed as a second page over the main page; going back returns to it with its
    // controller and selection intact.
    QCOMPARE(Navigator::instance().pageCount(), 2);
    Navigator::instance().back();
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(Registry::instance().find<MainController>()->selectedIndex.value(), 3);
    QVERIFY(mainPage()->rail()->destinationButton(3)->isChecked());
}

void TestMainPage::themeButtonSwitchesLightAndDark()
{
    QToolButton *theme = mainPage()->rail()->themeButton();
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    // The light-mode icon, kept to show that the icon changes with the theme.
    const QImage moon = theme->icon().pixmap(24).toImage();

    QTest::mouseClick(theme, Qt::LeftButton);
    QVERIFY(ThemeMode::instance().isDark());
    // Dark mode puts these window and highlight colours into the application palette.
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x00, 0x96, 0x88));
    QVERIFY(mainPage()->rail()->styleSheet().contains(u"#212121"_s));
    QVERIFY(theme->icon().pixmap(24).toImage() != moon);

    QTest::mouseClick(theme, Qt::LeftButton);
    QVERIFY(!ThemeMode::instance().isDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(mainPage()->rail()->styleSheet().contains(u"#f5f5f5"_s, Qt::CaseInsensitive));
}

void TestMainPage::railScrollsAtTheMinimumHeight()
{
    // At 800 by 600, the smallest size used here, the rail no longer fits and gets a scroll range.
    m_host->resize(800, 600);
    MainNavigationRail *rail = mainPage()->rail();
    QTRY_VERIFY(rail->verticalScrollBar()->maximum() > 0);
    // The bottom items can be scrolled to and clicked.
    rail->ensureWidgetVisible(rail->themeButton());
    const QRect inViewport(rail->themeButton()->mapTo(rail->viewport(), QPoint(0, 0)),
                           rail->themeButton()->size());
    QVERIFY(rail->viewport()->rect().contains(inViewport));
    // Scrolling to the chat button returns to the top, so the top items are reachable again.
    rail->ensureWidgetVisible(rail->chatButton());
    QCOMPARE(rail->verticalScrollBar()->value(), 0);
}

void TestMainPage::listsScrollByMouseDrag()
{
    // A plain page pushed over the main page, with a long list and a long text editor side by
    // side.
    auto *list = new QListWidget;
    for (int i = 0; i < 200; ++i)
        list->addItem(u"행 %1"_s.arg(i));
    auto *editor = new QPlainTextEdit(u"줄\n"_s.repeated(200));
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(list);
    layout->addWidget(editor);
    Navigator::instance().push([page] { return page; });
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->verticalScrollBar()->value(), 0);

    // Drag upwards with the left button held, as on a touch screen.
    QWidget *viewport = list->viewport();
    // The drag starts 20 pixels above the viewport's bottom and moves up 15 pixels 20 times, 300
    // pixels in all.
    QPoint at(viewport->width() / 2, viewport->height() - 20);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    for (int step = 0; step < 20; ++step) {
        at.ry() -= 15;
        // Move events are built by hand so the left button is held in the buttons state during
        // each move.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::qWait(10);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTRY_VERIFY(list->verticalScrollBar()->value() > 0);
    // A plain click still picks a row and a double click still opens it.
    QTest::qWait(300);
    QSignalSpy clicked(list, &QListWidget::itemClicked);
    QSignalSpy opened(list, &QListWidget::itemDoubleClicked);
    // The row under the viewport's top-left corner after scrolling.
    const QRect row = list->visualItemRect(list->itemAt(QPoint(10, 10)));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(clicked.size(), 1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(opened.size(), 1);
    // Text editors keep mouse selection instead.
    QVERIFY(!editor->viewport()->property("solmaruDragScroll").toBool());
}

void TestMainPage::koreanTextsForStandardControls()
{
    // The application runs with a Korean default locale.
    QCOMPARE(QLocale().language(), QLocale::Korean);
    // The line edit's context menu entry comes from Qt's own Korean translation.
    QVERIFY(QCoreApplication::translate("QLineEdit", "&Undo") != u"&Undo"_s);
}

void TestMainPage::updateBannerLeavesTheButtonsFree_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("buttons");
    const QStringList login{u"themeToggleButton"_s};
    // On the main page the theme button and the last destination button are checked; on the login
    // page, its theme toggle.
    const QStringList rail{u"themeButton"_s, u"railDestination6Button"_s};
    QTest::newRow("login page") << false << QSize(1280, 720) << login;
    QTest::newRow("login page, smallest window") << false << QSize(800, 600) << login;
    QTest::newRow("main page") << true << QSize(1280, 720) << rail;
    QTest::newRow("main page, smallest window") << true << QSize(800, 600) << rail;
}

// The banner of a newer version must not hide a button the user needs, at any window size.
void TestMainPage::updateBannerLeavesTheButtonsFree()
{
    QFETCH(bool, signedIn);
    QFETCH(QSize, size);
    QFETCH(QStringList, buttons);
    // signedIn is passed as withAdmin with the token left at its default, so true opens the main
    // page and false the intro page.
    startRoot(signedIn);
    m_host->resize(size);
    // Parented to the host, and required to fit inside the host's rectangle.
    auto *banner = new UpdateBanner({u"9.9.9"_s, QUrl(u"https://example.com/download"_s)}, m_host);
    QTRY_VERIFY(banner->isVisible());
    // A short wait so the banner's geometry has settled before it is read.
    QTest::qWait(50);
    const QRect bannerRect = banner->geometry();
    QVERIFY(m_host->rect().contains(bannerRect));
    for (const QString &name : buttons) {
        QWidget *button = nullptr;
        // Several widgets may share a name; the last visible one found is checked.
        for (QWidget *w : m_host->findChildren<QWidget *>(name)) {
            if (w->isVisible())
                button = w;
        }
        QVERIFY2(button, qPrintable(name));
        const QRect buttonRect(button->mapTo(m_host, QPoint(0, 0)), button->size());
        QVERIFY2(!bannerRect.intersects(buttonRect), qPrintable(name));
    }
    // Deleted here so the next row starts without a banner.
    delete banner;
}

QTEST_MAIN(TestMainPage)
#include "tst_main_page.moc"

