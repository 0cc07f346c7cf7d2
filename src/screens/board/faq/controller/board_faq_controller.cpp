#include "board_faq_controller.h"

#include "board_faq_input.h"

#include "backend/supabase_client.h"
#include "kit/bound_task.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

BoardFaqController::BoardFaqController(QObject *parent) : Controller(parent) {}

BoardFaqController::~BoardFaqController() = default;

void BoardFaqController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    watchListChanges();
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

TableQuery BoardFaqController::rowQuery(const QVariantMap &record)
{
    const QString id = recordId(record);
    if (id.isEmpty())
        throw std::runtime_error("faq without id");
    return SupabaseClient::instance().from(u"faqs"_s).eq(u"id"_s, id);
}
