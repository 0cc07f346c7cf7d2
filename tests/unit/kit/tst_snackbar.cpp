/*
 * Checks the snackbar that CustomSnackbar shows inside a WindowHost: its colour for each kind and
 * theme, its fonts and plain-text labels, replacement by a newer one, how long it stays, where it
 * sits and swipe dismissal. SnackbarPresenter::instance is a shared singleton, so tests read
 * presenter().current() and find views among the host's children. init shows a fresh 1280x720
 * host, and cleanup deletes it and restores light mode.
 */
#include "kit/widgets/window_host.h"
#include "themes/theme_mode.h"
#include "ui/custom_snackbar.h"
#include "ui/snackbar_presenter.h"
#include "ui/snackbar_view.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSnackbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void latestReplacesTheOneShowing();
    void staysForItsTimeThenSlidesAway();
    void sitsAtTheTopAtMost560Wide();
    void swipeTakesItAway();

private:
    WindowHost *m_host = nullptr;
    SnackbarPresenter &presenter() { return SnackbarPresenter::instance(); }
    // Counts only visible SnackbarView children of the host, so a view that exists but is hidden
    // is not counted.
    QList<SnackbarView *> visibleViews() const;
};

void TestSnackbar::init()
{
    m_host = new WindowHost;
    m_host->resize(1280, 720);
    m_host->show();
    // Waiting until the window is exposed gives it real geometry before any snackbar is placed in
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestSnackbar::cleanup()
{
    delete m_host;
    ThemeMode::instance().setMode(u"light"_s);
}

QList<SnackbarView *> TestSnackbar::visibleViews() const
{
    QList<SnackbarView *> views;
    for (SnackbarView *v : m_host->findChildren<SnackbarView *>()) {
        if (v->isVisible())
            views.append(v);
    }
    return views;
}

void TestSnackbar::kinds_data()
{
    QTest::addColumn<QString>("mode");
    // Selects the call made below: 0 is the success snackbar, 1 the fail snackbar and 2 the
    // argumentless showSnackbar.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("color");
    QTest::newRow("success") << u"light"_s << 0 << u"거래처"_s << u"성공적으로 등록했습니다."_s
                             << QColor(0x4C, 0xAF, 0x50);
    QTest::newRow("fail light") << u"light"_s << 1 << u"Fail"_s << u"실패"_s << QColor(0xB0, 0x00, 0x20);
    QTest::newRow("fail dark") << u"dark"_s << 1 << u"Fail"_s << u"실패"_s << QColor(0xCF, 0x66, 0x79);
    QTest::newRow("chat light") << u"light"_s << 2 << u"채팅창"_s << u"현재 채팅창은 개발중입니다."_s
                                << QColor(Qt::black);
    QTest::newRow("chat dark") << u"dark"_s << 2 << u"채팅창"_s << u"현재 채팅창은 개발중입니다."_s
                               << QColor(Qt::white);
}

void TestSnackbar::kinds()
{
    QFETCH(QString, mode);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QColor, color);
    ThemeMode::instance().setMode(mode);
    if (kind == 0)
        CustomSnackbar::showSuccessSnackbar(title, message);
    else if (kind == 1)
        CustomSnackbar::showFailSnackbar(title, message);
    else
        CustomSnackbar::showSnackbar();
    SnackbarView *view = presenter().current();
    QVERIFY(view);
    QCOMPARE(view->title(), title);
    QCOMPARE(view->message(), message);
    QCOMPARE(view->color(), color);
    // The title is expected at 16 px and the message at 14 px in every case.
    QCOMPARE(view->findChild<QLabel *>(u"snackbarTitleLabel"_s)->font().pixelSize(), 16);
    QCOMPARE(view->findChild<QLabel *>(u"snackbarMessageLabel"_s)->font().pixelSize(), 14);
    // A file name in a message is never read as markup.
    QCOMPARE(view->findChild<QLabel *>(u"snackbarTitleLabel"_s)->textFormat(), Qt::PlainText);
    QCOMPARE(view->findChild<QLabel *>(u"snackbarMessageLabel"_s)->textFormat(), Qt::PlainText);
}

void TestSnackbar::latestReplacesTheOneShowing()
{
    CustomSnackbar::showSuccessSnackbar(u"first"_s, u"one"_s);
    // The first has been up for 50 ms when the second replaces it.
    QTest::qWait(50);
    CustomSnackbar::showFailSnackbar(u"second"_s, u"two"_s);
    QCOMPARE(presenter().current()->title(), u"second"_s);
    QCOMPARE(visibleViews().size(), 1);
    QCOMPARE(visibleViews().first()->title(), u"second"_s);
    // The replaced one's timer must not take the new one away early.
    QTest::qWait(1000);
    QVERIFY(presenter().current());
    QCOMPARE(presenter().current()->title(), u"second"_s);
}

void TestSnackbar::staysForItsTimeThenSlidesAway()
{
    QElapsedTimer clock;
    clock.start();
    CustomSnackbar::showSnackbar();
    // Slide in (0.3 s) then 1.5 s on screen.
    QTest::qWait(1500);
    QVERIFY(presenter().current());
    QTRY_VERIFY_WITH_TIMEOUT(!presenter().current(), 3000);
    // The lower bound of 1750 ms sits just under 1.8 s to allow for timer slack.
    QVERIFY2(clock.elapsed() >= 1750, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(visibleViews().isEmpty(), 1000);
    // The layer is expected to hide only after its last view has gone.
    QTRY_VERIFY(!m_host->snackbarLayer()->isVisible());
}

void TestSnackbar::sitsAtTheTopAtMost560Wide()
{
    CustomSnackbar::showSuccessSnackbar(u"t"_s, u"m"_s);
    SnackbarView *view = presenter().current();
    // QTRY because the view slides in; it settles with its top edge kTopGap pixels below the
    // host's top.
    QTRY_COMPARE(view->mapTo(m_host, QPoint(0, 0)).y(), SnackbarPresenter::kTopGap);
    QCOMPARE(view->width(), 560);
    // (1280 - 560) / 2 = 360, so the view is centred horizontally.
    QCOMPARE(view->mapTo(m_host, QPoint(0, 0)).x(), (1280 - 560) / 2);
    m_host->resize(800, 600);
    QVERIFY(view->width() <= 560);
    // At 800 wide the left margin counted twice plus the width equals 800, so the view stays
    // centred while its width may shrink.
    QCOMPARE(view->mapTo(m_host, QPoint(0, 0)).x() * 2 + view->width(), 800);
}

void TestSnackbar::swipeTakesItAway()
{
    CustomSnackbar::showSuccessSnackbar(u"t"_s, u"m"_s);
    SnackbarView *view = presenter().current();
    QTRY_COMPARE(view->y(), SnackbarPresenter::kTopGap);
    // A short drag snaps back.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(view, QPoint(130, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(130, 20));
    QCOMPARE(presenter().current(), view);
    // x back at 0 after release shows the view returned to its place.
    QCOMPARE(view->x(), 0);
    // A long one takes it away at once, long before its time is up.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 20));
    // A 200 px drag, against the 30 px drag above, dismisses it.
    QTest::mouseMove(view, QPoint(300, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 20));
    QVERIFY(!presenter().current());
    QTRY_VERIFY_WITH_TIMEOUT(visibleViews().isEmpty(), 1000);
}

QTEST_MAIN(TestSnackbar)
#include "tst_snackbar.moc"
