#pragma once

#include <QCoroTask>

#include <functional>

class TestWindow;

// Runs one controller operation to its end, started only after the window's snackbar and
// overlay records were cleared, and fails the test when the loading overlay outlived it.
// The operation must not throw (controller operations never do).
bool runOperation(TestWindow &window, const std::function<QCoro::Task<bool>()> &start);
