/*
 * Builds the holiday dialog's form on the holiday controller: a date field and a content line
 * bound to the controller's field states. Submit, delete and refresh are routed to the controller.
 * Whether the dialog adds or edits is read once from the controller at construction, so the
 * controller's record must be loaded or cleared before open().
 */
#include "screens/company/holiday/company_holiday_alert_dialog.h"

#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/holiday/holiday.h"

#include "kit/state/bound_task.h"
#include "kit/state/date_field_state.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"

#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

CompanyHolidayAlertDialog::CompanyHolidayAlertDialog(QWidget *parent)
    : CompanyHolidayAlertDialog(Registry::instance().find<CompanyHolidayController>(), parent)
{}

CompanyHolidayAlertDialog::CompanyHolidayAlertDialog(CompanyHolidayController *c, QWidget *parent)
    : FormScaffold(Dialog, u"holiday"_s, c->isEditing(), u"휴무일 등록"_s, u"휴무일 수정"_s, parent)
{
    setObjectName(u"companyHolidayAlertDialog"_s);

    FormBody *form = body();
    form->setContentWidth(contentWidth, contentWidth);
    form->setContentMargins(0, 0, 0, 0);
    // Editing opens the picker on the stored date, not on a date picked since; adding on today.
    QPointer<CompanyHolidayController> controller(c);
    const bool editing = isEditing();
    form->addDateField(u"Date"_s, u" 휴무날짜"_s, c->dateInput, [controller, editing] {
        // The QPointer guard returns an empty date if the controller is gone when the picker
        // opens.
        if (!editing || !controller)
            return QDate();
        return Holiday::fromRow(controller->holiday.value()).day();
    });
    QLineEdit *content =
        form->addLineEdit(u"Content"_s, u" 내용"_s, c->contentInput, u"휴무 내용을 입력해주세요"_s);

    setActions({
        .owner = c,
        .submit = [c, editing] { return editing ? c->updateHoliday() : c->insertHoliday(); },
        .remove = [c] { return c->deleteHoliday(); },
        .refresh = [c] { return c->fetchHolidayList(); },
        .table = Holiday::table(),
        .record = [c] { return c->holiday.value(); },
    });
    // Return in the content line submits, and focus starts there because the date comes from a
    // picker.
    submitOnReturn(content);
    content->setFocus();
}

void CompanyHolidayAlertDialog::open()
{
    // The dialog task runs detached, so open() returns without waiting for the dialog to close.
    runDetached(
        Navigator::instance().showDialog([] { return new CompanyHolidayAlertDialog; }, false));
}
