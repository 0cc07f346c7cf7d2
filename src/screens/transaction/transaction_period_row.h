#pragma once

#include "screens/transaction/transaction_period.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

// The period chooser: 오늘 / 최근 7일 / 이번 달 / 직접 선택 (and 전체 where offered) with the first and
// last day as buttons that open the calendar (only for 직접 선택). Object names: <prefix>ComboBox,
// <prefix>FromButton, <prefix>ToButton.
class TransactionPeriodRow : public QWidget
{
    Q_OBJECT

public:
    TransactionPeriodRow(const QString &prefix, const TransactionPeriod &initial, bool offerAll,
                         QWidget *parent = nullptr);

    TransactionPeriod period() const { return m_period; }
    void setPeriod(const TransactionPeriod &period);

Q_SIGNALS:
    // The user chose another period.
    void periodChosen(const TransactionPeriod &period);

private:
    void choose();
    void pickDate(QPushButton *button);
    void showDays();

    TransactionPeriod m_period;
    QComboBox *m_kind = nullptr;
    QPushButton *m_from = nullptr;
    QPushButton *m_to = nullptr;
};
