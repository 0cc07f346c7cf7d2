#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLabel;

// The date picker of every date field: a Korean month calendar limited to 2000-01-01 ..
// 2100-01-01, shown as an in-window dialog. "확인" (or activating a day) gives the date; "취소", Escape or a
// click outside gives nothing.
class DatePicker : public QWidget
{
    Q_OBJECT

public:
    explicit DatePicker(const QDate &initial, QWidget *parent = nullptr);

    static QDate firstDate() { return QDate(2000, 1, 1); }
    static QDate lastDate() { return QDate(2100, 1, 1); }

    // Opens the picker on initial (today when invalid); the picked date, or nothing when cancelled.
    static QCoro::Task<std::optional<QDate>> pick(QDate initial);

    QCalendarWidget *calendar() const { return m_calendar; }

private:
    void updateHeader();

    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_header = nullptr;
};
