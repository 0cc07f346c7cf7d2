#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

class CompanyHolidayController;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// "휴무일": the company holidays, latest first; a card opens the holiday dialog to edit it.
class CompanyHolidayTab : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyHolidayTab(QWidget *parent = nullptr);

private:
    void rebuild();

    CompanyHolidayController *m_controller = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    std::optional<QPropertyNotifier> m_listWatch;
};
