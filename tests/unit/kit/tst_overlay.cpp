/*
 * Checks that Overlay masks the whole window, blocks clicks and keys to the page and any dialog
 * beneath it, and gives input and focus back once it goes. Each test builds a page with a button
 * and a line edit and serves it as the "/start" route of a fresh WindowHost. Input goes to the
 * window handle, not to the widgets, so it lands on whatever is on top at that point. The overlay
 * is driven two ways. In show/dismiss, a later show replaces the text. OverlayHold objects are
 * counted, and the overlay stays while one is left.
 */
#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/widgets/route_frame.h"
#include "kit/widgets/window_host.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// Keeps pointers to the page's parts, so tests can reach them after the navigator has taken the
// widget.
struct Page
{
    QWidget *widget = nullptr;
    QPushButton *button = nullptr;
    QLineEdit *edit = nullptr;
};

Page makePage()
{
    // The button and edit are children of widget, so they are deleted along with it.
    Page page;
    page.widget = new QWidget;
    auto *layout = new QVBoxLayout(page.widget);
    page.button = new QPushButton(u"저장"_s, page.widget);
    page.edit = new QLineEdit(page.widget);
    layout->addWidget(page.button);
    layout->addWidget(page.edit);
    return page;
}
} // namespace

class TestOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void swallowsClicksOnThePage();
    void swallowsClicksAndKeysOfADialog();
    void swallowsKeysAndGivesFocusBack();
    void showReplacesTheText();
    void staysUntilTheLastHoldIsReleased();
    void looksAsConfigured();

private:
    // Clicks through the window, so the click lands on whatever is on top at that point.
    void clickThroughWindow(QWidget *target);
    // Types as the keyboard does: the window hands the keys to its focus widget.
    void typeThroughWindow(const char *text);

    WindowHost *m_host = nullptr;
    // Rebuilt in each init; its widget is what the start route returns, so these pointers point
    // into the page on screen.
    Page m_page;
};

void TestOverlay::init()
{
    m_host = new WindowHost;
    m_host->resize(800, 600);
    m_page = makePage();
    // The factory returns the widget built above rather than a new one, so m_page refers to the
    // shown page.
    Navigator::instance().setRoutes({{u"/start"_s, [this] { return m_page.widget; }}});
    QVERIFY(Navigator::instance().startAt(u"/start"_s));
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestOverlay::cleanup()
{
    delete m_host;
}

void TestOverlay::clickThroughWindow(QWidget *target)
{
    // The click goes to the window handle, so the target's centre is mapped into window
    // coordinates first.
    const QPoint at = target->mapTo(m_host, target->rect().center());
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, at);
}

void TestOverlay::typeThroughWindow(const char *text)
{
    // Each character is sent as its own key click, up to the terminating null.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(m_host->windowHandle(), *c);
}

void TestOverlay::swallowsClicksOnThePage()
{
    QSignalSpy clicked(m_page.button, &QPushButton::clicked);
    // Without an overlay, the click reaches the button; this is the baseline count.
    clickThroughWindow(m_page.button);
    QCOMPARE(clicked.size(), 1);

    Overlay::show(u"거래처 등록중..."_s);
    clickThroughWindow(m_page.button);
    // The count is still 1: the overlay took the click.
    QCOMPARE(clicked.size(), 1);

    Overlay::dismiss();
    clickThroughWindow(m_page.button);
    QCOMPARE(clicked.size(), 2);
}

void TestOverlay::swallowsClicksAndKeysOfADialog()
{
    QPushButton *dialogButton = nullptr;
    Navigator::instance().showDialog([&dialogButton] {
        dialogButton = new QPushButton(u"삭제"_s);
        return dialogButton;
    }, true);
    // showDialog builds the dialog before it returns, so dialogButton is set here.
    QSignalSpy clicked(dialogButton, &QPushButton::clicked);
    Overlay::show(u"삭제중..."_s);
    clickThroughWindow(dialogButton);
    QCOMPARE(clicked.size(), 0);
    // Not even the barrier or Escape can close the dialog under the overlay.
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(m_host->windowHandle(), Qt::Key_Escape);
    // The dialog was opened as dismissible, yet it is still open: the overlay stopped both the
    // barrier click and Escape.
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    Overlay::dismiss();
    clickThroughWindow(dialogButton);
    QCOMPARE(clicked.size(), 1);
}

void TestOverlay::swallowsKeysAndGivesFocusBack()
{
    m_page.edit->setFocus();
    QTRY_VERIFY(m_page.edit->hasFocus());
    Overlay::show(u"로그인 중..."_s);
    typeThroughWindow("abc");
    // Tab is sent too, so a focus move under the overlay would leave the edit without focus after
    // dismiss.
    QTest::keyClick(m_host->windowHandle(), Qt::Key_Tab);
    typeThroughWindow("def");
    QCOMPARE(m_page.edit->text(), QString());
    Overlay::dismiss();
    // Focus goes back to the edit that had it before show; QTRY waits in case this happens in a
    // later event.
    QTRY_VERIFY(m_page.edit->hasFocus());
    typeThroughWindow("ok");
    QCOMPARE(m_page.edit->text(), u"ok"_s);
}

void TestOverlay::showReplacesTheText()
{
    Overlay::show(u"하나"_s);
    Overlay::show(u"둘"_s);
    QVERIFY(Overlay::isShowing());
    QCOMPARE(Overlay::text(), u"둘"_s);
    // The overlay covers the host's full rect.
    QCOMPARE(m_host->overlay()->geometry(), m_host->rect());
    Overlay::dismiss();
    Overlay::dismiss(); // harmless when none shows
    QVERIFY(!Overlay::isShowing());
    QVERIFY(!m_host->overlay()->isVisible());
}

void TestOverlay::staysUntilTheLastHoldIsReleased()
{
    // in_place lets a hold be ended early with reset, as leaving its scope would.
    std::optional<OverlayHold> first(std::in_place, u"하나"_s);
    std::optional<OverlayHold> second(std::in_place, u"둘"_s);
    QCOMPARE(Overlay::text(), u"둘"_s); // the latest
    // Dropping the older hold leaves the newer one, so the overlay and its text stay.
    first.reset();
    QVERIFY(Overlay::isShowing());
    QCOMPARE(Overlay::text(), u"둘"_s);

    // A plain show/dismiss (sign-in) neither lifts nor is lifted by the holds.
    Overlay::show(u"셋"_s);
    QCOMPARE(Overlay::text(), u"셋"_s);
    Overlay::dismiss();
    QVERIFY(Overlay::isShowing());
    // After the plain dismiss, the text falls back to that of the hold that is still alive.
    QCOMPARE(Overlay::text(), u"둘"_s);

    // Moving a hold keeps one hold, released once.
    OverlayHold moved = std::move(*second);
    // Resetting the moved-from optional releases nothing; the one hold now lives in moved.
    second.reset();
    QVERIFY(Overlay::isShowing());
    moved.release();
    QVERIFY(!Overlay::isShowing());
    QCOMPARE(Overlay::holdCount(), 0);

    OverlayHold a(u"a"_s);
    OverlayHold b(u"b"_s);
    Overlay::dismissAll(); // the session ended: nothing may keep the window blocked
    QVERIFY(!Overlay::isShowing());
    b.release(); // harmless afterwards
    QCOMPARE(Overlay::holdCount(), 0);
}

void TestOverlay::looksAsConfigured()
{
    // The bottom-left pixel is sampled first, because the page's own colour there sets what "half"
    // means.
    const QColor before = m_host->grab().toImage().pixelColor(3, m_host->height() - 3);
    Overlay::show(u"x"_s);
    const QImage frame = m_host->grab().toImage();
    // Whatever the page shows is half as bright under the 50 % black mask.
    const QColor corner = frame.pixelColor(3, frame.height() - 3);
    // A tolerance of 2 allows for rounding. Example: a red of 240 should come out between 118 and
    // 122.
    QVERIFY2(qAbs(corner.red() - before.red() / 2) <= 2, qPrintable(corner.name()));
    // An alpha of 128 out of 255 is about half, which gives the halving checked above.
    QCOMPARE(m_host->overlay()->maskColor(), QColor(0, 0, 0, 128));
    QCOMPARE(m_host->overlay()->indicatorColor(), QColor(Qt::white));
}

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"
