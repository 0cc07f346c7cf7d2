#pragma once

#include <QString>

// The loading overlay of the current window (no-ops without one). Nobody awaits these calls.
namespace Overlay {
void show(const QString &text);
void dismiss();
bool isShowing();
QString text();
} // namespace Overlay
