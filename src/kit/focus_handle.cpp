/*
 * The view calls attach with its widget, and the controller calls requestFocus or unfocus. An
 * event filter on the attached widget turns FocusIn and FocusOut into focusChanged. m_pending
 * carries a request that arrived while no widget was attached.
 */
#include "kit/focus_handle.h"

#include <QEvent>
#include <QWidget>

FocusHandle::FocusHandle(QObject *parent) : QObject(parent) {}

void FocusHandle::attach(QWidget *widget)
{
    // The filter is taken off the previous widget, so only the current widget signals. The
    // QPointer is null if that widget was destroyed.
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    if (!m_widget)
        return;
    m_widget->installEventFilter(this);
    // A request made while no widget was attached is served once, here, and then cleared.
    if (m_pending) {
        m_pending = false;
        m_widget->setFocus(Qt::OtherFocusReason);
    }
}

void FocusHandle::requestFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    else
        m_pending = true;
}

void FocusHandle::unfocus()
{
    // unfocus also cancels a pending request, so a later attach does not take focus.
    m_pending = false;
    if (m_widget && m_widget->hasFocus())
        m_widget->clearFocus();
}

bool FocusHandle::hasFocus() const
{
    return m_widget && m_widget->hasFocus();
}

bool FocusHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::FocusIn)
            Q_EMIT focusChanged(true);
        else if (event->type() == QEvent::FocusOut)
            Q_EMIT focusChanged(false);
    }
    // The event is passed on and not consumed, so the widget still handles its own focus events.
    return QObject::eventFilter(watched, event);
}
