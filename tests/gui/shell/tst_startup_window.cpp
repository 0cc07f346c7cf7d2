/*
 * Runs the real start-up through Startup::_initApp with a temporary .env file and checks the
 * window it returns. The window must have a fixed title, a 1280x720 size, an 800x600 minimum and
 * no maximum. It must also sit centred on the screen's available area, not stay on top and not be
 * full screen.
 */
#include "app/startup.h"
#include "config/env_config.h"
#include "kit/widgets/window_host.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The real start-up sequence inside the test process, up to the shown window.
class TestStartupWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowHasItsSizeMinimumAndTitle();
};

void TestStartupWindow::windowHasItsSizeMinimumAndTitle()
{
    // The temporary directory and the .env inside it are removed when dir goes out of scope at the
    // end of the test.
    QTemporaryDir dir;
    const QString env = dir.filePath(u".env"_s);
    QFile file(env);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // APP_NAME is set to a different name, so the title check below shows that the title is not
    // taken from this key.
    file.write("LOCAL_STORE_KEY=[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,"
               "25,26,27,28,29,30,31,32]\nAPP_NAME=다른 이름\n");
    file.close();

    // waitFor drives the event loop until the coroutine finishes. The arguments mimic a command
    // line: the program name first, then --env and the file path.
    const Startup::Result result =
        QCoro::waitFor(Startup::_initApp({u"solmaru"_s, u"--env"_s, env}));
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    // From here the window is owned by this pointer, so it is deleted even when a later check
    // fails and returns early.
    std::unique_ptr<WindowHost> window(result.window);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(window->windowTitle(), u"솔마루 주문 관리 프로그램"_s);
    QCOMPARE(window->size(), QSize(1280, 720));
    QCOMPARE(window->minimumSize(), QSize(800, 600));
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QRect available = window->screen()->availableGeometry();
    // A tolerance of 2 pixels allows for rounding when an odd leftover such as (available width −
    // 1280) is halved to centre the window.
    QVERIFY(qAbs(window->geometry().center().x() - available.center().x()) <= 2);
    QVERIFY(qAbs(window->geometry().center().y() - available.center().y()) <= 2);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!window->isFullScreen());

    window->resize(400, 300);
    // A resize below the minimum is clamped, so asking for 400x300 leaves the window at 800x600.
    QCOMPARE(window->size(), QSize(800, 600));
}

QTEST_MAIN(TestStartupWindow)
#include "tst_startup_window.moc"
