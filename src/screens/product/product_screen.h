#pragma once

#include <QWidget>

// Placeholder screen: the centred text "ProductScreen".
class ProductScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProductScreen(QWidget *parent = nullptr);
};
