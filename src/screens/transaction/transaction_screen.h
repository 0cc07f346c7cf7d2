#pragma once

#include <QWidget>

// Placeholder screen: the centred text "TransactionScreen".
class TransactionScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TransactionScreen(QWidget *parent = nullptr);
};
