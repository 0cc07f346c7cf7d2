#include "board_faq_controller.h"

#include "board_faq_input.h"

#include "kit/bound_task.h"
#include "kit/text_field_state.h"

using namespace Qt::StringLiterals;

BoardFaqController::BoardFaqController(QObject *parent)
    : Controller(parent),
      orderInput(new TextFieldState(this)),
      questionInput(new TextFieldState(this)),
      answerInput(new TextFieldState(this))
{
}

BoardFaqController::~BoardFaqController() = default;

void BoardFaqController::onInit()
{
    runFor(this, fetchFaqList());
}

void BoardFaqController::onClose()
{
    delete orderInput;
    delete questionInput;
    delete answerInput;
}

std::optional<QVariant> BoardFaqController::faqId() const
{
    const QVariant id = faq.value().value(u"id"_s);
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        return std::nullopt;
    return id;
}

void BoardFaqController::clearFaq()
{
    faq = QVariantMap();
    visibility = u"public"_s;
    visibilityError = QString();
    for (TextFieldState *input : {orderInput.data(), questionInput.data(), answerInput.data()}) {
        if (input)
            input->clear();
    }
}

std::optional<QVariantMap> BoardFaqController::checkInputData()
{
    if (!orderInput || !questionInput || !answerInput)
        return std::nullopt;
    const BoardFaqInputCheck check =
        checkBoardFaqInput(visibility.value(), orderInput->text.value(),
                           questionInput->text.value(), answerInput->text.value());
    visibilityError = check.visibilityError;
    orderInput->errorText = check.orderError;
    questionInput->errorText = check.questionError;
    answerInput->errorText = check.answerError;
    return check.record;
}
