/*
 * Clears the window's records, then waits for the operation while the event loop turns, and checks
 * the overlay is gone before returning the operation's result.
 */
#include "operation_run.h"

#include "test_window.h"

#include "kit/widgets/overlay.h"

#include <QTest>

bool runOperation(TestWindow &window, const std::function<QCoro::Task<bool>()> &start)
{
    window.clearRecords();
    const bool result = QCoro::waitFor(start());
    [] { QVERIFY2(!Overlay::isShowing(), "the overlay outlived the operation"); }();
    return result;
}
