/*
 * Checks runFor and runDetached by parking tasks in a Gate and opening it later. Each test starts
 * a task for an owner, may destroy the owner, pass no owner or make the task throw, then opens the
 * gate and waits on gate.ends to know the task reached its end. The gate resumes its waiters from
 * the event loop, so results are polled with QTRY. Where a test expects no continuation, a short
 * extra wait gives a continuation time to run before the test asserts that it did not.
 */
#include "gate.h"

#include "kit/state/bound_task.h"

#include <QTest>

#include <memory>

// Tasks started for an owner run to their end; what follows runs only while the owner lives.
class TestBoundTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void continuationSeesTheResultWhileTheOwnerLives_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("true") << true;
        QTest::newRow("false") << false;
    }

    void continuationSeesTheResultWhileTheOwnerLives()
    {
        QFETCH(bool, result);
        Gate gate;
        QObject owner;
        std::optional<bool> seen;
        runFor(&owner, gate.wait(result), [&seen](bool value) { seen = value; });
        // The task is still parked in the gate, so no result can have reached the continuation
        // yet.
        QVERIFY(!seen);
        gate.open();
        QTRY_VERIFY(seen.has_value());
        QCOMPARE(*seen, result);
    }

    void ownerGoneMeanwhileTheTaskEndsButNothingFollows()
    {
        Gate gate;
        auto owner = std::make_unique<QObject>();
        bool followed = false;
        runFor(owner.get(), gate.wait(true), [&followed](bool) { followed = true; });
        // The owner is destroyed while the task is still parked in the gate.
        owner.reset();
        gate.open();
        QTRY_COMPARE(gate.ends, 1);
        // The task has ended; this pause gives a continuation the event loop turns it would need,
        // so its absence means something.
        QTest::qWait(20);
        QVERIFY(!followed);
    }

    void throwingTaskEndsQuietly()
    {
        Gate gate;
        QObject owner;
        bool followed = false;
        runFor(&owner, gate.wait(true, true), [&followed](bool) { followed = true; });
        gate.open();
        QTRY_COMPARE(gate.ends, 1);
        QTest::qWait(20);
        QVERIFY(!followed);
    }

    void nullOwnerNeverFollows()
    {
        Gate gate;
        bool followed = false;
        runFor(nullptr, gate.wait(true), [&followed](bool) { followed = true; });
        gate.open();
        QTRY_COMPARE(gate.ends, 1);
        QTest::qWait(20);
        QVERIFY(!followed);
    }

    void detachedAndResultlessTasksRunToTheirEnd()
    {
        Gate gate;
        QObject owner;
        runDetached(gate.wait(true));
        // runFor with no continuation: the task still runs to its end and is counted with the
        // detached one, making 2.
        runFor(&owner, gate.wait(false));
        gate.open();
        QTRY_COMPARE(gate.ends, 2);
    }

    void voidTaskFollowsToo()
    {
        Gate gate;
        QObject owner;
        bool followed = false;
        auto task = [](Gate *g) -> QCoro::Task<> {
            const bool done = co_await g->wait(true);
            Q_UNUSED(done);
        };
        // A task with no value takes a continuation with no parameters.
        runFor(&owner, task(&gate), [&followed] { followed = true; });
        gate.open();
        QTRY_VERIFY(followed);
    }
};

QTEST_MAIN(TestBoundTask)
#include "tst_bound_task.moc"
