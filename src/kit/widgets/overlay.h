#pragma once

#include <QString>

// The loading overlay of the current window (no-ops without one). Nobody awaits these calls.
//
// Several operations may run at once (a screen that fetches two lists together): each holds
// the overlay with an OverlayHold, and the overlay stays until the last hold is released,
// showing the text of the latest hold still open.
namespace Overlay {
// A hold of its own for callers without an OverlayHold (sign-in, logout): show replaces its
// text, dismiss releases it.
void show(const QString &text);
void dismiss();
// Releases every hold and hides the overlay (the session ended under everyone's feet).
void dismissAll();
bool isShowing();
QString text();
// Holds open now, for tests.
int holdCount();
} // namespace Overlay

// Shows the overlay with a text while it lives; move-only.
class OverlayHold
{
public:
    explicit OverlayHold(const QString &text);
    ~OverlayHold();
    OverlayHold(OverlayHold &&other) noexcept;
    OverlayHold &operator=(OverlayHold &&other) noexcept;
    OverlayHold(const OverlayHold &) = delete;
    OverlayHold &operator=(const OverlayHold &) = delete;

    void release();

private:
    quint64 m_id = 0;
};
