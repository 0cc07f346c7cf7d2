#pragma once

#include <QFrame>
#include <QVariantMap>

class QLabel;

// One holiday in the list: its content as the title, its date under it. Clicked to edit.
class CompanyHolidayCard : public QFrame
{
    Q_OBJECT

public:
    CompanyHolidayCard(const QVariantMap &holiday, bool past, QWidget *parent = nullptr);

    QVariantMap holiday() const { return m_holiday; }
    bool isPast() const { return m_past; }

Q_SIGNALS:
    void clicked(const QVariantMap &holiday);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVariantMap m_holiday;
    bool m_past = false;
    bool m_pressed = false;
};
