/*
 * A one-pixel frame whose role property matches the divider style rule; WA_StyledBackground lets
 * that rule's background paint it.
 */
#include "ui/divider.h"

using namespace Qt::StringLiterals;

Divider::Divider(Qt::Orientation orientation, int length, QWidget *parent) : QFrame(parent)
{
    setProperty("role", u"divider"_s);
    setAttribute(Qt::WA_StyledBackground);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        if (length > 0)
            setFixedWidth(length);
    } else {
        setFixedWidth(1);
        if (length > 0)
            setFixedHeight(length);
    }
}
