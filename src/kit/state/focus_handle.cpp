/*
 * Keeps one process-wide Driver, installed by the widgets side, and routes every handle's focus,
 * clear and focus query through it. A handle watches its attached object with an event filter to
 * emit focusChanged. It also remembers a request made before any object is attached, so that
 * attach can serve it.
 */
#include "kit/state/focus_handle.h"

#include <QEvent>

namespace {
FocusHandle::Driver &driver()
{
    // A function-local static is built on first use, so setDriver works whether it runs before or
    // after any handle exists.
    static FocusHandle::Driver d;
    return d;
}

void focusNow(QObject *target)
{
    // With no focus function installed, the request is dropped.
    if (driver().focus)
        driver().focus(target);
}
} // namespace

void FocusHandle::setDriver(Driver d)
{
    driver() = std::move(d);
}

FocusHandle::FocusHandle(QObject *parent) : QObject(parent) {}

void FocusHandle::attach(QObject *target)
{
    // The old target stops reporting to this handle before the new one is watched.
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (!m_target)
        return;
    m_target->installEventFilter(this);
    if (m_pending) {
        // The flag is cleared before focusing, so a pending request is served only once.
        m_pending = false;
        focusNow(m_target);
    }
}

void FocusHandle::requestFocus()
{
    if (m_target)
        focusNow(m_target);
    else
        m_pending = true;
}

void FocusHandle::unfocus()
{
    // A request still waiting for an attach is cancelled as well.
    m_pending = false;
    if (hasFocus() && driver().clear)
        driver().clear(m_target);
}

bool FocusHandle::hasFocus() const
{
    return m_target && driver().hasFocus && driver().hasFocus(m_target);
}

bool FocusHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        if (event->type() == QEvent::FocusIn)
            Q_EMIT focusChanged(true);
        else if (event->type() == QEvent::FocusOut)
            Q_EMIT focusChanged(false);
    }
    // The event is never consumed, so the watched object still gets its focus events.
    return QObject::eventFilter(watched, event);
}
