/*
 * A dialog widget around a QCalendarWidget set to Korean, with weeks starting on Sunday and dates
 * limited to firstDate..lastDate. A header label above the calendar repeats the selected date in
 * long Korean form and follows every change of selection. Confirming or activating a day closes
 * the dialog through Navigator::back with a QDate, and cancelling closes it with no value. pick
 * awaits that value and turns it into an optional date.
 */
#include "kit/widgets/date_picker.h"

#include "kit/widgets/navigator.h"
#include "utils/clock.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DatePicker::DatePicker(const QDate &initial, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"datePicker"_s);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // The widget's own locale is the one updateHeader formats with, so it has to be set before the
    // first updateHeader call.
    setLocale(korean);

    auto *caption = new QLabel(u"날짜 선택"_s);
    caption->setObjectName(u"datePickerCaptionLabel"_s);
    m_header = new QLabel;
    m_header->setObjectName(u"datePickerHeaderLabel"_s);
    QFont headerFont = m_header->font();
    headerFont.setPixelSize(18);
    headerFont.setWeight(QFont::DemiBold);
    m_header->setFont(headerFont);

    m_calendar = new QCalendarWidget;
    m_calendar->setObjectName(u"datePickerCalendar"_s);
    m_calendar->setLocale(korean);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setDateRange(firstDate(), lastDate());
    m_calendar->setMinimumSize(300, 260);
    // The calendar keeps the selection inside its range.
    m_calendar->setSelectedDate(initial.isValid() ? initial : Clock::now().date());

    auto *cancel = new QPushButton(u"취소"_s);
    cancel->setObjectName(u"datePickerCancelButton"_s);
    cancel->setProperty("variant", u"text"_s);
    auto *confirm = new QPushButton(u"확인"_s);
    confirm->setObjectName(u"datePickerConfirmButton"_s);
    confirm->setProperty("variant", u"text"_s);
    confirm->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(8);
    layout->addWidget(caption);
    layout->addWidget(m_header);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);

    // Called once by hand, because selectionChanged only fires on later changes.
    updateHeader();
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            &DatePicker::updateHeader);
    connect(m_calendar, &QCalendarWidget::activated, this,
            [](QDate date) { Navigator::instance().back(date); });
    connect(confirm, &QPushButton::clicked, this,
            [this] { Navigator::instance().back(m_calendar->selectedDate()); });
    // back() with no value gives an invalid QVariant, which pick turns into nullopt.
    connect(cancel, &QPushButton::clicked, this, [] { Navigator::instance().back(); });
    m_calendar->setFocus();
}

void DatePicker::updateHeader()
{
    // ddd is the locale's short weekday name, which is Korean here because the locale was set in
    // the constructor.
    m_header->setText(locale().toString(m_calendar->selectedDate(), u"yyyy년 M월 d일 (ddd)"_s));
}

QCoro::Task<std::optional<QDate>> DatePicker::pick(QDate initial)
{
    QCoro::Task<QVariant> shown =
        Navigator::instance().showDialog([initial] { return new DatePicker(initial); }, true);
    const QVariant result = co_await shown;
    // Only a valid QDate counts. Escape or a click outside arrives as a non-date and gives
    // nothing.
    if (result.typeId() != QMetaType::QDate || !result.toDate().isValid())
        co_return std::nullopt;
    co_return result.toDate();
}
