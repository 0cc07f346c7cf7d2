#include "board_notice_controller.h"

#include "board_notice_input.h"

#include "kit/bound_task.h"
#include "kit/date_field_state.h"
#include "kit/text_field_state.h"

using namespace Qt::StringLiterals;

BoardNoticeController::BoardNoticeController(QObject *parent)
    : Controller(parent),
      dateInput(new DateFieldState(this)),
      titleInput(new TextFieldState(this)),
      contentInput(new TextFieldState(this))
{
}

BoardNoticeController::~BoardNoticeController() = default;

void BoardNoticeController::onInit()
{
    runFor(this, fetchNoticeList());
}

void BoardNoticeController::onClose()
{
    delete dateInput;
    delete titleInput;
    delete contentInput;
}

std::optional<QVariant> BoardNoticeController::noticeId() const
{
    const QVariant id = notice.value().value(u"id"_s);
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        return std::nullopt;
    return id;
}

void BoardNoticeController::clearNotice()
{
    notice = QVariantMap();
    isFixed = false;
    visibility = u"public"_s;
    visibilityError = QString();
    for (TextFieldState *input : {static_cast<TextFieldState *>(dateInput.data()), titleInput.data(), contentInput.data()}) {
        if (input)
            input->clear();
    }
}

std::optional<QVariantMap> BoardNoticeController::checkInputData()
{
    if (!dateInput || !titleInput || !contentInput)
        return std::nullopt;
    const BoardNoticeInputCheck check =
        checkBoardNoticeInput(isFixed.value(), visibility.value(), dateInput->text.value(),
                              titleInput->text.value(), contentInput->text.value());
    visibilityError = check.visibilityError;
    dateInput->errorText = check.dateError;
    titleInput->errorText = check.titleError;
    contentInput->errorText = check.contentError;
    return check.record;
}
