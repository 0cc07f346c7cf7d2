/*
 * Exercises the Navigator singleton against a shown WindowHost. Before each test, init resets the
 * routes and opens "/start", so every test begins with a page count of 1. Tests then push pages,
 * open dialogs, go back or replace the whole stack, and check page and dialog counts, the current
 * page, focus, and the value each route's task ends with. A task is handed to keepResult, which
 * writes what the route gave into a local optional, so an empty optional means the route is still
 * open.
 */
#include "kit/widgets/navigator.h"
#include "kit/widgets/route_frame.h"
#include "kit/widgets/window_host.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// Awaits a navigator task and keeps what it gave, so the test can look after it resumed.
QCoro::Task<> keepResult(QCoro::Task<QVariant> task, std::optional<QVariant> *out)
{
    *out = co_await task;
}

// Builds a dialog body with two named line edits, so the Tab test can check that focus only moves
// between them. Both edits are children of the form and go with it.
QWidget *formWithTwoFields()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto *first = new QLineEdit(form);
    first->setObjectName(u"firstLineEdit"_s);
    auto *second = new QLineEdit(form);
    second->setObjectName(u"secondLineEdit"_s);
    layout->addWidget(first);
    layout->addWidget(second);
    return form;
}
} // namespace

// Every slot runs between init and cleanup, so each test gets a fresh host and a stack holding
// only the start page.
class TestNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pushGivesTheResultBackWasCalledWith();
    void backNeverClosesTheLastPage();
    void backClosesTheDialogBeforeThePage();
    void replaceAllLeavesOnePageAndEndsTheOthersWithNull();
    void barrierClick_data();
    void barrierClick();
    void tabStaysInsideTheDialog();
    void startAtUnknownRouteChangesNothing();

private:
    // Created in init and deleted in cleanup; tests read its dialog layer to see whether a dialog
    // is on screen.
    WindowHost *m_host = nullptr;
};

void TestNavigator::init()
{
    m_host = new WindowHost;
    m_host->resize(800, 600);
    m_host->show();
    // Waits until the window is exposed, so later clicks and focus changes reach mapped widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    // setRoutes comes first because startAt only opens a path it was given;
    // startAtUnknownRouteChangesNothing relies on this.
    Navigator::instance().setRoutes({{u"/start"_s, [] { return new QLabel(u"start"_s); }}});
    QVERIFY(Navigator::instance().startAt(u"/start"_s));
}

void TestNavigator::cleanup()
{
    delete m_host;
}

void TestNavigator::pushGivesTheResultBackWasCalledWith()
{
    std::optional<QVariant> result;
    // The task does not finish here: result stays empty while the second page is open, and two
    // pages are counted (start plus second).
    keepResult(Navigator::instance().push([] { return new QLabel(u"second"_s); }), &result);
    QCOMPARE(Navigator::instance().pageCount(), 2);
    QVERIFY(!result);
    // back pops the second page and resumes the awaiting task with 42 before it returns, so result
    // can be checked on the next line.
    QVERIFY(Navigator::instance().back(QVariant(42)));
    QVERIFY(result);
    QCOMPARE(result->toInt(), 42);
    QCOMPARE(qobject_cast<QLabel *>(Navigator::instance().currentPage())->text(), u"start"_s);
}

void TestNavigator::backNeverClosesTheLastPage()
{
    // Only the start page is on the stack, so back returns false and changes nothing.
    QVERIFY(!Navigator::instance().back());
    QCOMPARE(Navigator::instance().pageCount(), 1);
}

void TestNavigator::backClosesTheDialogBeforeThePage()
{
    Navigator::instance().push([] { return new QLabel(u"second"_s); });
    std::optional<QVariant> dialogResult;
    keepResult(Navigator::instance().showDialog([] { return new QLabel(u"dialog"_s); }),
               &dialogResult);
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    // With a dialog above a page, back ends the dialog first and hands it "saved"; the pushed page
    // stays, so two pages remain.
    Navigator::instance().back(u"saved"_s);
    QCOMPARE(dialogResult->toString(), u"saved"_s);
    QCOMPARE(Navigator::instance().dialogCount(), 0);
    QCOMPARE(Navigator::instance().pageCount(), 2);
    // Once no dialog is left, the host hides its dialog layer.
    QVERIFY(!m_host->dialogLayer()->isVisible());
}

void TestNavigator::replaceAllLeavesOnePageAndEndsTheOthersWithNull()
{
    std::optional<QVariant> pushed;
    std::optional<QVariant> dialog;
    keepResult(Navigator::instance().push([] { return new QLabel(u"second"_s); }), &pushed);
    keepResult(Navigator::instance().showDialog([] { return new QLabel(u"dialog"_s); }), &dialog);
    // replaceAll ends both the pushed page and the dialog. Their tasks resume with an invalid
    // QVariant, unlike a route ended by back with a value.
    Navigator::instance().replaceAll([] { return new QLabel(u"fresh"_s); });
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(Navigator::instance().dialogCount(), 0);
    QVERIFY(pushed && !pushed->isValid());
    QVERIFY(dialog && !dialog->isValid());
    QCOMPARE(qobject_cast<QLabel *>(Navigator::instance().currentPage())->text(), u"fresh"_s);
    // The fresh page is now the only one, so back refuses just as it does on the start page.
    QVERIFY(!Navigator::instance().back());
}

void TestNavigator::barrierClick_data()
{
    // barrierClick runs once per row, with a dismissible and with a non-dismissible dialog.
    QTest::addColumn<bool>("dismissible");
    QTest::newRow("dismissible") << true;
    QTest::newRow("not dismissible") << false;
}

void TestNavigator::barrierClick()
{
    QFETCH(bool, dismissible);
    std::optional<QVariant> result;
    keepResult(Navigator::instance().showDialog(
                   [] {
                       auto *button = new QPushButton(u"inside"_s);
                       button->setObjectName(u"insideButton"_s);
                       return button;
                   },
                   dismissible),
               &result);
    // The frame of the dialog just shown; the click positions below are in its coordinates.
    RouteFrame *frame = Navigator::instance().topRoute();
    QVERIFY(frame);
    // A click inside the dialog never closes it.
    auto *inside = frame->findChild<QPushButton *>(u"insideButton"_s);
    QTest::mouseClick(inside, Qt::LeftButton);
    QCOMPARE(Navigator::instance().dialogCount(), 1);
    // The corner of the window is barrier.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
    // A barrier click ends a dismissible dialog with an invalid result. A non-dismissible one
    // stays open, and its result stays empty.
    QCOMPARE(Navigator::instance().dialogCount(), dismissible ? 0 : 1);
    QCOMPARE(result.has_value(), dismissible);
    if (dismissible)
        QVERIFY(!result->isValid());
    // The result lives on this stack: end the route while it does.
    Navigator::instance().back();
}

void TestNavigator::tabStaysInsideTheDialog()
{
    // The edit is made outside the factory so the test keeps a pointer to it; the factory hands
    // over that same widget.
    auto *pageEdit = new QLineEdit;
    pageEdit->setObjectName(u"pageLineEdit"_s);
    Navigator::instance().push([pageEdit] { return pageEdit; });
    Navigator::instance().showDialog(formWithTwoFields);
    RouteFrame *frame = Navigator::instance().topRoute();
    auto *first = frame->findChild<QLineEdit *>(u"firstLineEdit"_s);
    auto *second = frame->findChild<QLineEdit *>(u"secondLineEdit"_s);
    first->setFocus();
    // Focus can change after setFocus returns, so QTRY_VERIFY polls until it does.
    QTRY_VERIFY(first->hasFocus());
    // Five presses go round the two fields more than once, so a move out to the page's edit would
    // be caught.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(first->hasFocus() || second->hasFocus());
    }
    QVERIFY(!pageEdit->hasFocus());
    // Keys typed in the dialog stay there.
    QTest::keyClicks(QApplication::focusWidget(), u"abc"_s);
    QVERIFY(pageEdit->text().isEmpty());
}

void TestNavigator::startAtUnknownRouteChangesNothing()
{
    // "/nowhere" was never given to setRoutes, so startAt returns false and the start page stays.
    QVERIFY(!Navigator::instance().startAt(u"/nowhere"_s));
    QCOMPARE(Navigator::instance().pageCount(), 1);
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
