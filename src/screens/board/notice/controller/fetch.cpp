#include "board_notice_controller.h"

#include "backend/supabase_client.h"
#include "kit/remote_operation.h"
#include "kit/date_field_state.h"
#include "kit/text_field_state.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> BoardNoticeController::fetchNoticeList()
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this)](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                                .from(u"notices"_s)
                                                .select(u"id, date, is_fixed, visibility, title"_s)
                                                .order(u"is_fixed"_s, false)
                                                .order(u"date"_s, false)
                                                .list();
            // The controller may have been discarded while the request ran.
            if (self) {
                self->noticeList = rows;
                self->clearNotice();
            }
            co_return QueryOutcome::Done;
        },
    });
}

QCoro::Task<bool> BoardNoticeController::fetchNotice(qint64 id)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = [self = QPointer(this), id](RemoteContext) -> QCoro::Task<QueryOutcome> {
            const std::optional<QVariantMap> row = co_await SupabaseClient::instance()
                                                       .from(u"notices"_s)
                                                       .select(u"*"_s)
                                                       .eq(u"id"_s, id)
                                                       .maybeSingle();
            if (!row)
                co_return QueryOutcome::NotFound;
            // A row the form could not show is a failed read, not an empty form.
            for (const QString &column :
                 {u"is_fixed"_s, u"visibility"_s, u"date"_s, u"title"_s, u"content"_s}) {
                const QVariant value = row->value(column);
                if (!value.isValid() || value.isNull())
                    throw std::runtime_error("notice row without " + column.toStdString());
            }
            if (row->value(u"is_fixed"_s).typeId() != QMetaType::Bool)
                throw std::runtime_error("notice row with a non-boolean is_fixed");
            if (self && self->dateInput && self->titleInput && self->contentInput) {
                self->notice = *row;
                self->isFixed = row->value(u"is_fixed"_s).toBool();
                self->visibility = row->value(u"visibility"_s).toString();
                self->visibilityError = QString();
                self->dateInput->text = row->value(u"date"_s).toString();
                self->titleInput->text = row->value(u"title"_s).toString();
                self->contentInput->text = row->value(u"content"_s).toString();
                self->dateInput->clearError();
                self->titleInput->clearError();
                self->contentInput->clearError();
            }
            co_return QueryOutcome::Done;
        },
    });
}
