#pragma once

#include "kit/widgets/tabbed_screen.h"

// The restock destination: the blind restock schedule and the curtain placeholder. The title-bar
// actions and the floating add button follow the selected tab.
class RestockScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit RestockScreen(QWidget *parent = nullptr);

    static constexpr int blindTabIndex = 0;
};
