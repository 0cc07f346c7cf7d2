#pragma once

// Installs what the state side reports through (kit/remote_presenter.h, kit/focus_handle.h):
// the loading overlay, snackbars and closing the form on top for remote operations, and
// moving a widget's focus for focus handles. The navigator calls it when it is made, so
// every window has it; calling it again changes nothing.
void installWidgetPresenters();
