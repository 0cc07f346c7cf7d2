#pragma once

#include <QWidget>

// Stands in for the login page until the sign-in feature is linked in.
class IntroPlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit IntroPlaceholderPage(QWidget *parent = nullptr);
};
