/*
 * Shows a period as a kind combo box and two date buttons. Each button keeps its day in a "date"
 * property that choose() reads for 직접 선택. m_period is the period shown, and periodChosen is
 * emitted only when a choice differs from it.
 */
#include "screens/transaction/transaction_period_row.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/date_picker.h"
#include "utils/clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TransactionPeriodRow::TransactionPeriodRow(const QString &prefix, const TransactionPeriod &initial, bool offerAll,
                                           QWidget *parent)
    : QWidget(parent), m_period(initial)
{
    setObjectName(prefix + u"Row"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_kind = new QComboBox;
    m_kind->setObjectName(prefix + u"ComboBox"_s);
    m_kind->setAccessibleName(u"기간"_s);
    QList<TransactionPeriod::Kind> kinds{TransactionPeriod::Today, TransactionPeriod::LastWeek,
                                         TransactionPeriod::ThisMonth, TransactionPeriod::Custom};
    // Prepended, so 전체 is the first item where it is offered.
    if (offerAll)
        kinds.prepend(TransactionPeriod::All);
    for (const TransactionPeriod::Kind kind : kinds)
        m_kind->addItem(TransactionPeriod::label(kind), int(kind));
    layout->addWidget(m_kind);

    m_from = new QPushButton;
    m_from->setObjectName(prefix + u"FromButton"_s);
    m_from->setAccessibleName(u"시작일"_s);
    m_from->setProperty("variant", u"outlined"_s);
    auto *dash = new QLabel(u"~"_s);
    dash->setObjectName(prefix + u"DashLabel"_s);
    m_to = new QPushButton;
    m_to->setObjectName(prefix + u"ToButton"_s);
    m_to->setAccessibleName(u"종료일"_s);
    m_to->setProperty("variant", u"outlined"_s);
    layout->addWidget(m_from);
    layout->addWidget(dash);
    layout->addWidget(m_to);

    connect(m_kind, &QComboBox::activated, this, [this] { choose(); });
    connect(m_from, &QPushButton::clicked, this, [this] { pickDate(m_from); });
    connect(m_to, &QPushButton::clicked, this, [this] { pickDate(m_to); });
    setPeriod(initial);
}

void TransactionPeriodRow::setPeriod(const TransactionPeriod &period)
{
    m_period = period;
    // A kind that is not among the items, such as All with offerAll false, gives findData -1 and
    // leaves the combo box with no item chosen.
    m_kind->setCurrentIndex(m_kind->findData(int(period.kind)));
    showDays();
}

void TransactionPeriodRow::showDays()
{
    const QDate today = Clock::now().date();
    auto [first, last] = m_period.days(today);
    // Everything: the buttons offer this month as the start of a span of one's own.
    if (!first.isValid())
        std::tie(first, last) = TransactionPeriod{}.days(today);
    m_from->setProperty("date", first);
    m_from->setText(first.toString(Qt::ISODate));
    m_to->setProperty("date", last);
    m_to->setText(last.toString(Qt::ISODate));
    // The days can be picked only for 직접 선택; for the other kinds the buttons just show the days in
    // force.
    const bool custom = m_period.kind == TransactionPeriod::Custom;
    m_from->setEnabled(custom);
    m_to->setEnabled(custom);
}

// The dates count only for Custom, as in operator==, so choosing the same preset again emits
// nothing.
void TransactionPeriodRow::choose()
{
    TransactionPeriod next;
    next.kind = TransactionPeriod::Kind(m_kind->currentData().toInt());
    if (next.kind == TransactionPeriod::Custom) {
        next.from = m_from->property("date").toDate();
        next.to = m_to->property("date").toDate();
    }
    // An unchanged period still redraws the buttons, which puts back what they showed before.
    if (next == m_period) {
        showDays();
        return;
    }
    m_period = next;
    showDays();
    Q_EMIT periodChosen(m_period);
}

void TransactionPeriodRow::pickDate(QPushButton *button)
{
    // The calendar opens at the button's day. A cancelled pick (no day) changes nothing; a picked
    // day is stored on the button, and choose() then builds the Custom period from both buttons.
    runFor(button, DatePicker::pick(button->property("date").toDate()), [this, button](std::optional<QDate> day) {
        if (!day)
            return;
        button->setProperty("date", *day);
        button->setText(day->toString(Qt::ISODate));
        choose();
    });
}
