/*
 * Checks how the program's theme tracks the desktop. platformThemeMode must report the platform's
 * mode even while our own palette is applied. A SystemThemeFollower switches ThemeMode on theme or
 * palette change events until the user toggles the mode. MyApp creates a follower only when no
 * theme option is passed. ThemeMode is a shared singleton, so cleanup sets it and the palette back
 * to light after each test.
 */
#include "app/app_theme.h"
#include "app/my_app.h"
#include "app/system_theme_follower.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "themes/theme_mode.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

// The theme set to follow the desktop follows a light/dark switch made while the program runs.
class TestSystemTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void readsThePlatformUnderOurPalette();
    void followsTheDesktopUntilTheUserChooses_data();
    void followsTheDesktopUntilTheUserChooses();
    void followsOnlyWithoutAThemeOption_data();
    void followsOnlyWithoutAThemeOption();
};

void TestSystemTheme::cleanup()
{
    ThemeMode::instance().setMode(u"light"_s);
    applyTheme(u"light"_s);
}

void TestSystemTheme::readsThePlatformUnderOurPalette()
{
    const QString platform = platformThemeMode();
    // Applying the opposite of the platform mode makes our palette differ from the platform's, so
    // a platform reading cannot simply come from our palette.
    const QString other = platform == u"dark" ? u"light"_s : u"dark"_s;
    applyTheme(other);
    const QColor ours = QGuiApplication::palette().color(QPalette::Window);
    // Asked while our palette is applied, the platform answer must still match the one read
    // before.
    QCOMPARE(platformThemeMode(), platform);
    // Our palette is back in place.
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), ours);
    QCOMPARE(ours, themePalette(other).color(QPalette::Window));
}

void TestSystemTheme::followsTheDesktopUntilTheUserChooses_data()
{
    QTest::addColumn<bool>("themeEvent"); // else the application's palette change
    QTest::newRow("theme change") << true;
    QTest::newRow("palette change") << false;
}

void TestSystemTheme::followsTheDesktopUntilTheUserChooses()
{
    QFETCH(bool, themeEvent);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ThemeMode &mode = ThemeMode::instance();
    mode.setMode(u"light"_s);
    applyTheme(u"light"_s);
    QObject root;
    // Every mode change is applied to the palette through this connection; root owns the
    // connection, so it ends with the test.
    connect(&mode, &ThemeMode::modeChanged, &root, [](const QString &m) { applyTheme(m); });
    QString desktop = u"light"_s;
    // The follower reads the desktop mode from this lambda rather than the platform, so the test
    // controls it by changing desktop; root owns and deletes the follower.
    auto *follower = new SystemThemeFollower([&desktop] { return desktop; }, &root);
    // Changes the stubbed desktop mode, then sends the event the data row chooses: a theme change
    // to the window's QWindow, or a palette change to the application.
    const auto desktopSwitches = [&](const QString &to) {
        desktop = to;
        if (themeEvent) {
            QEvent event(QEvent::ThemeChange);
            QCoreApplication::sendEvent(window.windowHandle(), &event);
        } else {
            QEvent event(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(qApp, &event);
        }
    };

    desktopSwitches(u"dark"_s);
    // QTRY_COMPARE polls, since the follower may react after the event has returned.
    QTRY_COMPARE(mode.mode(), u"dark"_s);
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));
    desktopSwitches(u"light"_s);
    QTRY_COMPARE(mode.mode(), u"light"_s);
    QVERIFY(follower->isFollowing());

    // The user's choice stands against the desktop.
    mode.toggle();
    QCOMPARE(mode.mode(), u"dark"_s);
    // The manual toggle ends following, so the desktop switch after it must leave the mode dark.
    QVERIFY(!follower->isFollowing());
    desktopSwitches(u"light"_s);
    // There is nothing to poll for here, so a fixed wait gives any queued reaction the time to
    // show.
    QTest::qWait(50);
    QCOMPARE(mode.mode(), u"dark"_s);
}

void TestSystemTheme::followsOnlyWithoutAThemeOption_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("follows");
    QTest::newRow("no option") << QString() << true;
    QTest::newRow("--theme dark") << u"dark"_s << false;
}

void TestSystemTheme::followsOnlyWithoutAThemeOption()
{
    QFETCH(QString, option);
    QFETCH(bool, follows);
    WindowHost window;
    {
        MyApp root;
        // An empty option string stands for starting without a theme option.
        root.run(&window, option);
        QCOMPARE(root.findChild<SystemThemeFollower *>() != nullptr, follows);
        // The window is detached from the navigator singleton inside this scope, before root is
        // destroyed; Registry is then reset so the next row starts without leftover entries.
        Navigator::instance().detach(&window);
    }
    Registry::instance().reset();
}

QTEST_MAIN(TestSystemTheme)
#include "tst_system_theme.moc"
