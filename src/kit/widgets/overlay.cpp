/*
 * Keeps a process-wide list of holds, each an id and a text. open adds a hold or moves it to the
 * end, close removes it, and apply mirrors the list onto the host's LoadingOverlay: an empty list
 * hides the overlay, otherwise the newest text shows. Overlay::show and dismiss use the fixed id
 * 1. OverlayHold takes fresh ids and releases its hold in the destructor; a moved-from hold
 * carries 0.
 */
#include "kit/widgets/overlay.h"

#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/window_host.h"

#include <QList>

#include <utility>

namespace {

struct Hold
{
    quint64 id;
    QString text;
};

// Open holds, oldest first. Id 0 is never handed out; 1 is the hold of show/dismiss.
QList<Hold> &holds()
{
    static QList<Hold> list;
    return list;
}

constexpr quint64 plainHoldId = 1;

quint64 nextId()
{
    // The first call returns 2, so handed-out ids never collide with the plain hold's 1.
    static quint64 id = plainHoldId;
    return ++id;
}

void apply()
{
    WindowHost *host = WindowHost::instance();
    // Without a host nothing changes on screen, although the list is still updated.
    if (!host)
        return;
    if (holds().isEmpty())
        host->overlay()->dismiss();
    else
        host->overlay()->showWith(holds().constLast().text);
}

void open(quint64 id, const QString &text)
{
    // An existing entry with this id is removed first, so re-opening updates its text and makes it
    // newest. For example, show("A"), then a hold "B", then show("C") leaves [B, C] and shows "C".
    holds().removeIf([id](const Hold &h) { return h.id == id; });
    holds().append({id, text});
    apply();
}

void close(quint64 id)
{
    // Closing an unknown id changes nothing and skips apply.
    if (holds().removeIf([id](const Hold &h) { return h.id == id; }) > 0)
        apply();
}

} // namespace

namespace Overlay {

void show(const QString &text)
{
    open(plainHoldId, text);
}

void dismiss()
{
    close(plainHoldId);
    // Nothing held: make sure nothing shows (a host attached after a show, say).
    if (holds().isEmpty())
        apply();
}

void dismissAll()
{
    holds().clear();
    apply();
}

bool isShowing()
{
    WindowHost *host = WindowHost::instance();
    return host && host->overlay()->isShowing();
}

QString text()
{
    WindowHost *host = WindowHost::instance();
    return host && host->overlay()->isShowing() ? host->overlay()->text() : QString();
}

int holdCount()
{
    return int(holds().size());
}

} // namespace Overlay

OverlayHold::OverlayHold(const QString &text) : m_id(nextId())
{
    open(m_id, text);
}

OverlayHold::~OverlayHold()
{
    release();
}

OverlayHold::OverlayHold(OverlayHold &&other) noexcept : m_id(std::exchange(other.m_id, 0)) {}

OverlayHold &OverlayHold::operator=(OverlayHold &&other) noexcept
{
    if (this != &other) {
        // The object's own hold is released before it takes the other's id.
        release();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void OverlayHold::release()
{
    if (m_id != 0)
        close(std::exchange(m_id, 0));
}
