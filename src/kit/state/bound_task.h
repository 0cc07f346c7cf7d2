#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>
#include <type_traits>
#include <utility>

// Tasks bound to their owners. A view or a controller starts a coroutine with runFor and never
// holds, drops or wraps the task itself. The task always runs to its end (a suspended request
// cannot be torn down under its reply); what follows it runs only while the owner lives, so a
// dialog closed or a controller discarded meanwhile is never touched.
//
//   runFor(this, controller->fetchRestockBlindList());                    // result unused
//   runFor(button, controller->fetchList(), [button](bool) { button->setEnabled(true); });
//   runFor(controller, DatePicker::pick(day), [state](std::optional<QDate> d) { ... });
//
// A task that throws ends quietly: the continuation does not run.

namespace BoundTask {

// g++ 12 destroys the temporary of `co_return co_await f();`, and of a temporary task awaited
// in a coroutine whose own task is dropped, twice, which corrupts the heap. So the task lives
// in this frame as a named parameter and its result is taken into a named variable before it
// is used; no other file needs to care.
template<typename T, typename Then>
QCoro::Task<> awaitThen(QPointer<QObject> owner, bool bound, QCoro::Task<T> task, Then then)
{
    if constexpr (std::is_void_v<T>) {
        try {
            co_await task;
        } catch (...) {
            co_return;
        }
        if (!bound || owner)
            then();
    } else {
        std::optional<T> result;
        try {
            T value = co_await task;
            result.emplace(std::move(value));
        } catch (...) {
            co_return;
        }
        if (!bound || owner)
            then(std::move(*result));
    }
}

} // namespace BoundTask

// Runs task to its end; then(result) (or then() for a void task) runs afterwards only if owner
// still lives. A null owner is treated as already gone: then never runs.
template<typename T, typename Then>
void runFor(QObject *owner, QCoro::Task<T> task, Then then)
{
    BoundTask::awaitThen<T>(QPointer<QObject>(owner), true, std::move(task), std::move(then));
}

// Runs task to its end for owner and drops its result.
template<typename T>
void runFor(QObject *owner, QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>)
        runFor(owner, std::move(task), [] {});
    else
        runFor(owner, std::move(task), [](T &&) {});
}

// Runs task to its end with nobody to report to (a dialog's route task, for one).
template<typename T>
void runDetached(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>)
        BoundTask::awaitThen<T>({}, false, std::move(task), [] {});
    else
        BoundTask::awaitThen<T>({}, false, std::move(task), [](T &&) {});
}
