/*
 * Forwards each call to the current WindowHost's loading overlay; with no host, show and dismiss
 * do nothing, isShowing is false and text is empty.
 */
#include "kit/overlay.h"

#include "kit/loading_overlay.h"
#include "kit/window_host.h"

namespace Overlay {

void show(const QString &text)
{
    if (WindowHost *host = WindowHost::instance())
        host->overlay()->showWith(text);
}

void dismiss()
{
    if (WindowHost *host = WindowHost::instance())
        host->overlay()->dismiss();
}

bool isShowing()
{
    WindowHost *host = WindowHost::instance();
    return host && host->overlay()->isShowing();
}

QString text()
{
    WindowHost *host = WindowHost::instance();
    // The text is returned only while the overlay shows, so a dismissed overlay gives an empty
    // string.
    return host && host->overlay()->isShowing() ? host->overlay()->text() : QString();
}

} // namespace Overlay
