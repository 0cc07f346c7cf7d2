#pragma once

#include <QPointer>
#include <QWidget>

class CompanyHolidayController;
class QHBoxLayout;
class QPushButton;
class QTabWidget;

// The company destination: business hours, holidays and the company information sheet.
class CompanyScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyScreen(QWidget *parent = nullptr);

    static constexpr int holidayTabIndex = 1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildActions();
    void buildFloatingActionButton();
    void styleFloatingActionButton();
    void placeFloatingActionButton();
    void onTabChanged();

    QPointer<CompanyHolidayController> m_holidayController;
    QTabWidget *m_tabs = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_floatingButton = nullptr;
};
