#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

// A task the test lets finish when it wants: it waits until open() and then gives its value
// (or throws). ends counts the tasks that reached their end. Like a queued signal, open() lets
// go, from the event loop, the tasks waiting at that moment; a gate that goes away lets every
// waiter end, so no coroutine is left waiting (and allocated) when the test is over.
class Gate : public QObject
{
public:
    ~Gate() override
    {
        resume(std::exchange(m_released, {}));
        resume(std::exchange(m_waiting, {}));
    }

    void open()
    {
        const auto waiting = std::exchange(m_waiting, {});
        m_released.insert(m_released.end(), waiting.begin(), waiting.end());
        QTimer::singleShot(0, this, [this] { resume(std::exchange(m_released, {})); });
    }

    QCoro::Task<bool> wait(bool result, bool throws = false)
    {
        Waiter waiter{this};
        co_await waiter;
        ++ends;
        if (throws)
            throw std::runtime_error("failed on purpose");
        co_return result;
    }

    int ends = 0;

private:
    struct Waiter
    {
        Gate *gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { gate->m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    static void resume(const std::vector<std::coroutine_handle<>> &handles)
    {
        for (std::coroutine_handle<> handle : handles)
            handle.resume();
    }

    std::vector<std::coroutine_handle<>> m_waiting;
    std::vector<std::coroutine_handle<>> m_released;
};
