#pragma once

#include "kit/widgets/card_list_tab.h"

#include <QPropertyNotifier>

class CompanyHolidayController;

// "휴무일": the company holidays, latest first; a card opens the holiday dialog to edit it.
class CompanyHolidayTab : public CardListTab
{
    Q_OBJECT

public:
    explicit CompanyHolidayTab(QWidget *parent = nullptr);

    static constexpr int cardWidth = 300;

private:
    void rebuild();

    CompanyHolidayController *m_controller = nullptr;
    QPropertyNotifier m_listWatch;
};
