#pragma once

#include "kit/widgets/tabbed_screen.h"

// The company destination: business hours, holidays and the company information sheet.
class CompanyScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit CompanyScreen(QWidget *parent = nullptr);

    static constexpr int holidayTabIndex = 1;
};
