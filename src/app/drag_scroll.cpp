/*
 * Turns on kinetic mouse-drag scrolling for item views and scroll areas, either when called
 * directly or, as an event filter, for each object as it is polished. The viewport is tagged with
 * a property so that repeated polish events do not grab the gesture twice. The scroller is then
 * configured with every overshoot switched off.
 */
#include "app/drag_scroll.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollArea>
#include <QScroller>

DragScroll::DragScroll(QObject *parent) : QObject(parent) {}

void DragScroll::enableFor(QObject *object)
{
    QWidget *viewport = nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(object))
        viewport = view->viewport();
    else if (auto *area = qobject_cast<QScrollArea *>(object))
        viewport = area->viewport();
    // Objects that are neither item views nor scroll areas have no viewport and are left alone.
    if (!viewport || viewport->property("solmaruDragScroll").toBool())
        return;
    // Pop-up lists (combo boxes, completers) select on press; dragging would break them.
    if (object->inherits("QComboBoxListView") || viewport->window()->windowType() == Qt::Popup)
        return;
    viewport->setProperty("solmaruDragScroll", true);
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    // No rubber band: a desktop list stops at its ends.
    QScrollerProperties props = QScroller::scroller(viewport)->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(viewport)->setScrollerProperties(props);
}

bool DragScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish)
        enableFor(watched);
    // Never consumes the event: polishing goes on as usual after the scroller is set up.
    return QObject::eventFilter(watched, event);
}
