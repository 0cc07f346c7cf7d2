#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

class CompanyOpeningController;
class QGridLayout;
class QLabel;
struct CompanyOpeningDay;

// "영업시간": whether the company is open now and the schedule of the coming seven days.
class CompanyOpeningTab : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyOpeningTab(QWidget *parent = nullptr);

private:
    void rebuild();
    void buildTableRow(int row, const CompanyOpeningDay &day);

    CompanyOpeningController *m_controller = nullptr;
    QLabel *m_statusPrefix = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_statusSuffix = nullptr;
    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
    std::optional<QPropertyNotifier> m_openWatch;
    std::optional<QPropertyNotifier> m_listWatch;
};
