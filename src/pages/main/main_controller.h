#pragma once

#include "kit/state/controller.h"

#include <QProperty>

// The main page's state: which rail destination is chosen (0 = "주문목록").
class MainController : public Controller
{
    Q_OBJECT

public:
    explicit MainController(QObject *parent = nullptr);

    QProperty<int> selectedIndex{0};

    void changeSelectedIndex(int index);
};
