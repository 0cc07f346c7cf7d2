#pragma once

#include <QObject>

// Lets lists, tables and scroll areas scroll by dragging with the mouse, as they do by touch.
// Installed once on the application; text editors keep mouse selection.
class DragScroll : public QObject
{
    Q_OBJECT

public:
    explicit DragScroll(QObject *parent = nullptr);
    static void enableFor(QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
