#pragma once

#include <QFrame>

// A thin line in the theme's divider colour. length 0: stretches with the layout.
class Divider : public QFrame
{
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation, int length = 0, QWidget *parent = nullptr);
};
