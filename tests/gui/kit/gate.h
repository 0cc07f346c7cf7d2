#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <stdexcept>

// A task the test lets finish when it wants: it waits until open() and then gives its value
// (or throws). ends counts the tasks that reached their end.
class Gate : public QObject
{
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }

    QCoro::Task<bool> wait(bool result, bool throws = false)
    {
        auto signal = qCoro(this, &Gate::opened);
        co_await signal;
        ++ends;
        if (throws)
            throw std::runtime_error("failed on purpose");
        co_return result;
    }

    int ends = 0;

Q_SIGNALS:
    void opened();
};
