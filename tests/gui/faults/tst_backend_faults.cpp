#include "fault_operations.h"

#include "app/initial_binding.h"
#include "app/routes.h"
#include "backend/supabase_client.h"
#include "screens/board/notice/board_attachment_opener.h"
#include "config/env_config.h"
#include "fake_http_server.h"
#include "faulty_backend.h"
#include "gui_support.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/overlay.h"
#include "kit/widgets/route_frame.h"
#include "session/session.h"
#include "store/local_store.h"
#include "test_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(BackendFault)

namespace {

// The program's remote time limit for this test (30 s in the program).
constexpr std::chrono::milliseconds timeLimit = 2s;
// The overlay may take this much longer than the limit: the abort and the snackbar.
constexpr int slackMs = 1000;
// The largest pause of the event loop a user would not see as a hang.
constexpr qint64 largestGapMs = 500;

// The backend at one address, the lookup service and the postcode script at the other.
void pointAt(const QString &backendUrl, const QString &outsideUrl)
{
    EnvConfig::instance().loadFromMap(
        {{u"SUPABASE_URL"_s, backendUrl},
         {u"SUPABASE_ANON_KEY"_s, u"anon-key"_s},
         {u"SUPABASE_BUCKET"_s, u"solmaru"_s},
         {u"APICK_API_URL"_s, outsideUrl},
         {u"APICK_API_KEY"_s, u"lookup-key"_s},
         {u"POSTCODE_SCRIPT_URL"_s, outsideUrl + u"/postcode.v2.js"_s},
         {u"APP_NAME"_s, u"솔마루"_s}});
    SupabaseClient::instance().initialize(backendUrl, u"anon-key"_s);
}

// What the user sees of the form or screen on top: every field's value, every error text and
// how many rows each list shows.
QStringList snapshot(QWidget *root)
{
    QStringList seen;
    if (!root)
        return seen;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString name = w->objectName() + u'=';
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            seen << name + edit->text();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            seen << name + text->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            seen << name + combo->currentText();
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable())
            seen << name + (button->isChecked() ? u"on"_s : u"off"_s);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            seen << name + QString::number(view->model()->rowCount());
        else if (auto *label = qobject_cast<QLabel *>(w);
                 label && w->objectName().endsWith(u"ErrorLabel"_s))
            seen << name + label->text();
    }
    return seen;
}

// Runs the operation while a 50 ms timer watches the event loop.
struct Observed
{
    std::optional<bool> result;
    qint64 elapsedMs = 0;
    qint64 largestGapMs = 0;
};

Observed observe(const std::function<QCoro::Task<bool>()> &start, int budgetMs)
{
    Observed seen;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, &ticker,
                     [&] { seen.largestGapMs = qMax(seen.largestGapMs, sinceTick.restart()); });
    auto done = std::make_shared<std::optional<bool>>();
    QObject owner;
    clock.start();
    sinceTick.start();
    ticker.start();
    runFor(&owner, start(), [done](bool ok) { *done = ok; });
    while (!*done && clock.elapsed() < budgetMs + 10000)
        QTest::qWait(10);
    seen.elapsedMs = clock.elapsed();
    // A stall at the very end, with no tick after it, counts too.
    seen.largestGapMs = qMax(seen.largestGapMs, sinceTick.elapsed());
    seen.result = *done;
    return seen;
}

} // namespace

// Every remote operation of every feature against a backend that refuses, stays silent, answers
// late, or answers with something that is not what was asked for.
class BackendFaultsTest : public QObject
{
    Q_OBJECT

private:
    FaultyBackend m_faulty;
    // Answers every request with an empty list: the remote that is not under test.
    FakeHttpServer m_sound;
    std::unique_ptr<TestWindow> m_window;
    QList<FaultOperation> m_operations = allFaultOperations();
    const QVariantMap m_admin{{u"id"_s, u"5b0f8c1e-0000-4000-8000-000000000001"_s},
                              {u"admin_id"_s, u"solmaru"_s},
                              {u"personal"_s, QVariantMap{{u"name"_s, u"홍길동"_s}}},
                              {u"company"_s, QVariantMap{{u"name"_s, u"솔마루"_s}}}};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sound.listen());
        m_sound.setFallback({.status = 200, .body = "[]", .contentRange = "*/0"});
        pointAt(m_faulty.closedUrl(), m_faulty.closedUrl());
        SupabaseClient::instance().setTimeout(timeLimit);
        LocalStore::instance().setDirectory(LocalStore::defaultDirectory());
        QVERIFY(LocalStore::instance().openBox(Session::secureBoxName(), QByteArray(32, '\x07')));
        QVERIFY(LocalStore::instance().openBox(Session::settingBoxName()));
        // Opening a downloaded file is the desktop's business, not this test's.
        BoardAttachmentOpener::setDesktopHandler([](const QUrl &) { return true; });
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
        Navigator::instance().setRoutes(appRoutes());
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void cleanup()
    {
        TestGui::closeDialogs();
        Navigator::instance().replaceAll([] { return new QWidget; });
        Overlay::dismissAll();
    }

    void cleanupTestCase()
    {
        Registry::instance().reset();
        m_window.reset();
    }

    void everyOperationHoldsUnderEveryFault_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<BackendFault>("fault");
        for (int i = 0; i < m_operations.size(); ++i) {
            const FaultOperation &op = m_operations.at(i);
            for (const BackendFault fault : allBackendFaults()) {
                const bool shapeFault =
                    fault == BackendFault::TruncatedJson || fault == BackendFault::WrongShape;
                if (op.bytesHaveNoShape && shapeFault)
                    continue;
                QTest::addRow("%s / %s", qPrintable(op.name), qPrintable(backendFaultName(fault)))
                    << i << fault;
            }
        }
    }

    void everyOperationHoldsUnderEveryFault()
    {
        QFETCH(int, operation);
        QFETCH(BackendFault, fault);
        const FaultOperation &op = m_operations.at(operation);

        // The screens' own first reads fail at once against a closed port.
        pointAt(m_faulty.closedUrl(), m_faulty.closedUrl());
        Session::instance().store(m_admin, u"session-token"_s);
        Registry::instance().reset();
        InitialBinding::dependencies();
        op.prepare();
        QVERIFY(TestGui::waitForIdle());
        QTest::qWait(50);
        QVERIFY(TestGui::waitForIdle());

        const QPointer<RouteFrame> form = Navigator::instance().topRoute();
        QVERIFY(form);
        const QStringList before = snapshot(form);
        const std::chrono::milliseconds limit = op.ownLimit.value_or(timeLimit);
        m_faulty.start(fault, limit);
        if (op.target == FaultTarget::OutsideService)
            pointAt(m_sound.url(), m_faulty.url());
        else
            pointAt(m_faulty.url(), m_faulty.url());
        m_window->clearRecords();

        const int budgetMs = int(limit.count()) * op.limits + slackMs;
        const Observed seen = observe(op.run, budgetMs);

        QVERIFY2(seen.result.has_value(), "the operation never ended");
        QVERIFY2(seen.elapsedMs <= budgetMs,
                 qPrintable(u"ended after %1 ms"_s.arg(seen.elapsedMs)));
        QVERIFY2(!Overlay::isShowing(), qPrintable(Overlay::text()));
        QVERIFY2(seen.largestGapMs <= largestGapMs,
                 qPrintable(u"the window froze for %1 ms"_s.arg(seen.largestGapMs)));
        QVERIFY2(m_faulty.repeatedWrites().isEmpty(),
                 qPrintable(m_faulty.repeatedWrites().join(u", "_s)));

        if (!op.needsBackend) {
            QCOMPARE(*seen.result, true);
            QVERIFY(m_faulty.requests().isEmpty());
            QCOMPARE(m_window->snacks, QList<QStringList>());
            return;
        }
        QCOMPARE(*seen.result, false);
        // The row really reached the stand-in (a refused port records nothing).
        if (fault != BackendFault::Refused)
            QVERIFY(!m_faulty.requests().isEmpty());
        if (op.failureSnack.isEmpty())
            QCOMPARE(m_window->snacks, QList<QStringList>());
        else
            QCOMPARE(m_window->snacks.value(m_window->snacks.size() - 1), op.failureSnack);
        QCOMPARE(Navigator::instance().topRoute(), form.data());
        QCOMPARE(snapshot(form), before);
    }
};

QTEST_MAIN(BackendFaultsTest)
#include "tst_backend_faults.moc"
