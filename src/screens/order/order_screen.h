#pragma once

#include <QWidget>

// Placeholder screen: the centred text "OrderScreen".
class OrderScreen : public QWidget
{
    Q_OBJECT

public:
    explicit OrderScreen(QWidget *parent = nullptr);
};
