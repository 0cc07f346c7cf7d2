/*
 * Exercises the kit's list fetch through ListController. Its fetch passes runListFetch a read, a
 * store and a follow-up step, while the test holds the read at a Gate. Each test starts from a
 * fresh registry and a host window, with a navigator started at a single route. Snackbar signals
 * are recorded, so a failed read's message can be checked. The tests cover a successful read, an
 * owner deleted during the read, a failing read, field states disposed with their controller, and
 * TextFieldState load and clear.
 */
#include "../../gui/kit/gate.h"
#include "kit/state/controller.h"
#include "kit/widgets/field_binding.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/remote_operation.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/window_host.h"
#include "ui/snackbar_presenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kFeature = u"휴무일"_s;

// A controller with two fields and a list, fetched through the kit's one list fetch.
class ListController : public Controller
{
    Q_OBJECT

public:
    // field<> creates states parented to the controller, as the disposal test checks; the first
    // one starts with text.
    TextFieldState *const nameInput = field<TextFieldState>(u"초기값"_s);
    TextFieldState *const memoInput = field<TextFieldState>();
    QProperty<QList<QVariantMap>> list;
    int cleared = 0;
    // Whether the fields were still there when the last onClose ran.
    static inline int fieldsAliveAtClose = -1;
    QPointer<TextFieldState> watchName{nameInput};

    // Reads the QPointer rather than nameInput, because the field may already be freed when this
    // runs; 0 means the field state went first.
    void onClose() override { fieldsAliveAtClose = watchName.isNull() ? 0 : 1; }

    QCoro::Task<bool> fetch(Gate *gate, QList<QVariantMap> rows, bool throws = false)
    {
        // runListFetch passes the rows to store only on success and then calls then, which counts
        // completions in cleared.
        return runListFetch({
            .feature = kFeature,
            .owner = this,
            .rows = [gate, rows, throws]() -> QCoro::Task<QList<QVariantMap>> {
                // With throws set the read fails, and runListFetch reports that as false; the flag
                // returned by the wait is ignored.
                const bool ok = co_await gate->wait(true, throws);
                Q_UNUSED(ok);
                co_return rows;
            },
            .store = [this](QList<QVariantMap> got) { list = std::move(got); },
            .then = [this] { ++cleared; },
        });
    }
};
} // namespace

class TestListFetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowsGoToTheOwnerThenWhatFollows();
    void ownerDiscardedMeanwhileGetsNothing();
    void failedReadKeepsTheOldList();
    void fieldStatesLiveUntilDisposalAndGoBeforeOnClose();
    void loadSetsTextAndClearsTheError();

private:
    WindowHost *m_host = nullptr;
    QList<QStringList> m_snackbars;
};

void TestListFetch::init()
{
    // Resetting first means a controller left behind by an earlier failing test cannot be found by
    // this one.
    Registry::instance().reset();
    m_host = new WindowHost;
    m_host->resize(800, 600);
    Navigator::instance().setRoutes({{u"/start"_s, [] { return new QLabel(u"start"_s); }}});
    QVERIFY(Navigator::instance().startAt(u"/start"_s));
    m_snackbars.clear();
    // Records each snackbar as a title and message pair, ignoring the colour.
    connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
            [this](const QString &title, const QString &message, const QColor &) {
                m_snackbars.append({title, message});
            });
}

void TestListFetch::cleanup()
{
    // Removes only this test object's connections, so the next init's connect does not add a
    // second recorder.
    disconnect(&SnackbarPresenter::instance(), nullptr, this, nullptr);
    delete m_host;
    Registry::instance().reset();
}

void TestListFetch::rowsGoToTheOwnerThenWhatFollows()
{
    ListController controller;
    Gate gate;
    const QList<QVariantMap> rows{{{u"id"_s, 1}}, {{u"id"_s, 2}}};
    bool done = false;
    bool result = false;
    QCoro::connect(controller.fetch(&gate, rows), this, [&](bool ok) {
        result = ok;
        done = true;
    });
    // While the read is held at the gate, the overlay shows the feature name followed by the
    // fetching text, and the list is still empty.
    QVERIFY(Overlay::isShowing());
    QCOMPARE(Overlay::text(), kFeature + u" 데이터 가져오기..."_s);
    QVERIFY(controller.list.value().isEmpty());
    gate.open();
    QTRY_VERIFY(done);
    QVERIFY(result);
    QCOMPARE(controller.list.value(), rows);
    // The follow-up ran once, after the rows were stored, and success showed no snackbar.
    QCOMPARE(controller.cleared, 1);
    QVERIFY(!Overlay::isShowing());
    QVERIFY(m_snackbars.isEmpty());
}

void TestListFetch::ownerDiscardedMeanwhileGetsNothing()
{
    auto *controller = new ListController;
    Gate gate;
    bool done = false;
    // The finish handler is tied to the test object, not to the controller, so done still gets set
    // after the controller is deleted.
    QCoro::connect(controller->fetch(&gate, {{{u"id"_s, 1}}}), this, [&](bool) { done = true; });
    // The screen closed while the request ran: the rows must not reach freed memory.
    delete controller;
    gate.open();
    QTRY_VERIFY(done);
    QVERIFY(!Overlay::isShowing());
}

void TestListFetch::failedReadKeepsTheOldList()
{
    ListController controller;
    const QList<QVariantMap> old{{{u"id"_s, 7}}};
    controller.list = old;
    Gate gate;
    bool done = false;
    bool result = true;
    QCoro::connect(controller.fetch(&gate, {}, true), this, [&](bool ok) {
        result = ok;
        done = true;
    });
    gate.open();
    QTRY_VERIFY(done);
    QVERIFY(!result);
    // A failed read keeps the old list, skips the follow-up step and shows one snackbar titled
    // with the feature name.
    QCOMPARE(controller.list.value(), old);
    QCOMPARE(controller.cleared, 0);
    QCOMPARE(m_snackbars,
             (QList<QStringList>{{kFeature, u"서버 오류로 데이터 가져오기를 실패했습니다."_s}}));
    QVERIFY(!Overlay::isShowing());
}

void TestListFetch::fieldStatesLiveUntilDisposalAndGoBeforeOnClose()
{
    Registry::instance().lazyPut<ListController>();
    auto *controller = Registry::instance().find<ListController>();
    QCOMPARE(controller->nameInput->text.value(), u"초기값"_s);
    QCOMPARE(controller->nameInput->parent(), controller);
    QLineEdit edit;
    FieldBinding::bind(controller->nameInput, &edit);
    QCOMPARE(edit.text(), u"초기값"_s);
    QPointer<TextFieldState> name = controller->nameInput;
    QPointer<TextFieldState> memo = controller->memoInput;
    QPointer<ListController> alive = controller;
    ListController::fieldsAliveAtClose = -1;
    Registry::instance().remove<ListController>();
    QVERIFY(alive.isNull());
    // The value is 0, not 1: the field states were deleted before onClose ran.
    QCOMPARE(ListController::fieldsAliveAtClose, 0);
    QVERIFY(name.isNull());
    QVERIFY(memo.isNull());
    // The binding ended with the state: typing afterwards touches nothing freed.
    edit.setText(u"나중"_s);
    QCOMPARE(edit.text(), u"나중"_s);
}

void TestListFetch::loadSetsTextAndClearsTheError()
{
    ListController controller;
    controller.memoInput->setError(u"메모를 입력해주세요"_s);
    // load sets the text and drops any error; clear empties the text and drops the error as well.
    controller.memoInput->load(u"불러온 메모"_s);
    QCOMPARE(controller.memoInput->text.value(), u"불러온 메모"_s);
    QVERIFY(!controller.memoInput->hasError());
    controller.memoInput->setError(u"오류"_s);
    controller.memoInput->clear();
    QVERIFY(controller.memoInput->text.value().isEmpty());
    QVERIFY(!controller.memoInput->hasError());
}

QTEST_MAIN(TestListFetch)
#include "tst_list_fetch.moc"
