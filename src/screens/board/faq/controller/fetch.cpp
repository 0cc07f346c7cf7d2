#include "board_faq_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"
#include "kit/text_field_state.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardFaqController::fetchFaqList()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this)](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                                .from(u"faqs"_s)
                                                .select(u"*"_s)
                                                .order(u"order"_s, true)
                                                .list();
            // Unlike the notice list, a load leaves the dialog's state alone.
            if (self)
                self->faqList = rows;
            co_return QueryOutcome::Done;
        },
    });
}

void BoardFaqController::fetchFaq(const QVariantMap &row)
{
    faq = row;
    visibility = row.value(u"visibility"_s).toString();
    visibilityError = QString();
    const QVariant order = row.value(u"order"_s);
    // Whole numbers arrive as 64-bit integers; written back in decimal they survive a re-save.
    const QString orderText = !order.isValid() || order.isNull()
        ? QString()
        : order.typeId() == QMetaType::Double ? QString::number(order.toDouble(), 'f', 0)
                                              : QString::number(order.toLongLong());
    if (orderInput) {
        orderInput->text = orderText;
        orderInput->clearError();
    }
    if (questionInput) {
        questionInput->text = row.value(u"question"_s).toString();
        questionInput->clearError();
    }
    if (answerInput) {
        answerInput->text = row.value(u"answer"_s).toString();
        answerInput->clearError();
    }
}
