#include "company_holiday_alert_dialog.h"

#include "company_holiday_controller.h"
#include "company_holiday_date_picker.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/text_field_state.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"
#include "utils/clock.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int contentWidth = 320;

QLabel *fieldLabel(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QLabel *errorLabel(TextFieldState *state, const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    if (state)
        state->bindError(label);
    return label;
}

// After a successful write the dialog has closed itself; the list is read again. Runs detached
// from the dialog, which may be gone by the time the write finishes.
QCoro::Task<> writeThenRefresh(QPointer<CompanyHolidayController> controller,
                               QCoro::Task<bool> write)
{
    const bool ok = co_await std::move(write);
    if (!ok || !controller)
        co_return;
    const bool refreshed = co_await controller->fetchHolidayList();
    Q_UNUSED(refreshed);
}

QCoro::Task<> pickInto(QPointer<CompanyHolidayController> controller, QDate initial)
{
    const std::optional<QDate> picked = co_await CompanyHolidayDatePicker::pick(initial);
    if (!picked || !controller || !controller->dateInput)
        co_return;
    controller->dateInput->text = picked->toString(u"yyyy-MM-dd"_s);
    controller->dateInput->clearError();
}

// The dialog's route task is held to its end, its result taken into a variable: with this
// compiler a route task dropped at once, or awaited as a bare statement, has its temporaries
// destroyed twice when the dialog closes, which corrupts the heap.
QCoro::Task<> showAndWait()
{
    const QVariant closedWith =
        co_await Navigator::instance().showDialog([] { return new CompanyHolidayAlertDialog; }, false);
    Q_UNUSED(closedWith);
}

} // namespace

CompanyHolidayAlertDialog::CompanyHolidayAlertDialog(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<CompanyHolidayController>())
{
    setObjectName(u"companyHolidayAlertDialog"_s);
    m_editing = m_controller->isEditing();

    // Title row, with "삭제" at its far right while editing.
    auto *title = new QLabel(m_editing ? u"휴무일 수정"_s : u"휴무일 등록"_s);
    title->setObjectName(u"holidayDialogTitleLabel"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    title->setFont(titleFont);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    if (m_editing) {
        auto *deleteButton = new QPushButton(u"삭제"_s);
        deleteButton->setObjectName(u"holidayDeleteButton"_s);
        deleteButton->setProperty("variant", u"text"_s);
        deleteButton->setProperty("tone", u"error"_s);
        connect(deleteButton, &QPushButton::clicked, this, &CompanyHolidayAlertDialog::remove);
        titleRow->addWidget(deleteButton);
    }

    // The date can only be picked, never typed.
    m_dateEdit = new QLineEdit;
    m_dateEdit->setObjectName(u"holidayDateLineEdit"_s);
    m_dateEdit->setReadOnly(true);
    m_dateEdit->setCursor(Qt::PointingHandCursor);
    m_dateEdit->setAccessibleName(u"휴무날짜"_s);
    m_dateEdit->setStyleSheet(u"QLineEdit { border: none; }"_s);
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    QColor iconColor = scheme.onSurface;
    iconColor.setAlphaF(0.54);
    QAction *calendarAction = m_dateEdit->addAction(svgIcon(u":/company/calendar.svg"_s, iconColor),
                                                    QLineEdit::TrailingPosition);
    calendarAction->setObjectName(u"holidayDatePickerAction"_s);
    calendarAction->setToolTip(u"날짜 선택"_s);
    connect(calendarAction, &QAction::triggered, this, &CompanyHolidayAlertDialog::openDatePicker);
    m_dateEdit->installEventFilter(this);

    auto *contentEdit = new QLineEdit;
    contentEdit->setObjectName(u"holidayContentLineEdit"_s);
    contentEdit->setPlaceholderText(u"휴무 내용을 입력해주세요"_s);
    contentEdit->setAccessibleName(u"내용"_s);
    if (m_controller->dateInput)
        m_controller->dateInput->bind(m_dateEdit);
    if (m_controller->contentInput)
        m_controller->contentInput->bind(contentEdit);
    connect(contentEdit, &QLineEdit::returnPressed, this, &CompanyHolidayAlertDialog::submit);

    auto *fields = new QWidget;
    fields->setObjectName(u"holidayDialogContentWidget"_s);
    fields->setFixedWidth(contentWidth);
    auto *form = new QVBoxLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(6);
    form->addWidget(fieldLabel(u" 휴무날짜"_s, u"holidayDateLabel"_s));
    form->addWidget(m_dateEdit);
    form->addWidget(errorLabel(m_controller->dateInput, u"holidayDateErrorLabel"_s));
    form->addSpacing(10);
    form->addWidget(fieldLabel(u" 내용"_s, u"holidayContentLabel"_s));
    form->addWidget(contentEdit);
    form->addWidget(errorLabel(m_controller->contentInput, u"holidayContentErrorLabel"_s));

    auto *closeButton = new QPushButton(u"닫기"_s);
    closeButton->setObjectName(u"holidayCloseButton"_s);
    closeButton->setProperty("variant", u"text"_s);
    connect(closeButton, &QPushButton::clicked, this, [] { Navigator::instance().back(); });
    auto *submitButton = new QPushButton(m_editing ? u"수정"_s : u"등록"_s);
    submitButton->setObjectName(u"holidaySubmitButton"_s);
    submitButton->setProperty("variant", u"filled"_s);
    connect(submitButton, &QPushButton::clicked, this, &CompanyHolidayAlertDialog::submit);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(closeButton);
    actions->addWidget(submitButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(fields);
    layout->addLayout(actions);

    contentEdit->setFocus();
}

void CompanyHolidayAlertDialog::open()
{
    showAndWait();
}

bool CompanyHolidayAlertDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dateEdit) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            openDatePicker();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return
                               || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F4
                               || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
            if (opens) {
                openDatePicker();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CompanyHolidayAlertDialog::openDatePicker()
{
    if (!m_controller)
        return;
    // Editing opens on the stored date, not on a date picked since; adding opens on today.
    QDate initial;
    if (m_editing) {
        initial = QDate::fromString(m_controller->holiday.value().value(u"date"_s).toString(),
                                    u"yyyy-MM-dd"_s);
    }
    if (!initial.isValid())
        initial = Clock::now().date();
    pickInto(m_controller, initial);
}

void CompanyHolidayAlertDialog::submit()
{
    if (!m_controller)
        return;
    writeThenRefresh(m_controller, m_editing ? m_controller->updateHoliday()
                                             : m_controller->insertHoliday());
}

void CompanyHolidayAlertDialog::remove()
{
    if (!m_controller)
        return;
    writeThenRefresh(m_controller, m_controller->deleteHoliday());
}
