#include "board_faq_controller.h"

#include "board_faq_input.h"

#include "kit/bound_task.h"

using namespace Qt::StringLiterals;

BoardFaqController::BoardFaqController(QObject *parent) : Controller(parent) {}

BoardFaqController::~BoardFaqController() = default;

void BoardFaqController::onInit()
{
    runFor(this, fetchFaqList());
}

void BoardFaqController::clearFaq()
{
    faq = QVariantMap();
    visibility->load(u"public"_s);
    orderInput->clear();
    questionInput->clear();
    answerInput->clear();
}

std::optional<QVariantMap> BoardFaqController::checkInputData()
{
    const BoardFaqInputCheck check =
        checkBoardFaqInput(visibility->value.value(), orderInput->text.value(),
                           questionInput->text.value(), answerInput->text.value());
    visibility->errorText = check.visibilityError;
    orderInput->errorText = check.orderError;
    questionInput->errorText = check.questionError;
    answerInput->errorText = check.answerError;
    return check.record;
}
