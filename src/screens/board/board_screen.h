#pragma once

#include "kit/widgets/tabbed_screen.h"

// The board destination: notices and FAQs. "새로고침" and the floating button follow the tab.
class BoardScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit BoardScreen(QWidget *parent = nullptr);

    static constexpr int noticeTabIndex = 0;
    static constexpr int faqTabIndex = 1;
};
