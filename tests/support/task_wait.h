#pragma once

#include "kit/state/bound_task.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <memory>
#include <optional>

namespace TestGui {

// Runs an operation to its end while the event loop turns (dialogs, the overlay and replies
// keep working) and gives its result; false when it did not end within timeoutMs.
inline bool finish(QObject *owner, QCoro::Task<bool> task, int timeoutMs = 15000)
{
    auto done = std::make_shared<std::optional<bool>>();
    runFor(owner, std::move(task), [done](bool ok) { *done = ok; });
    QElapsedTimer clock;
    clock.start();
    while (!*done && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
    return done->value_or(false);
}

} // namespace TestGui
