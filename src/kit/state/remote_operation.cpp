#include "kit/state/remote_operation.h"

#include "kit/state/live_list.h"
#include "kit/state/record_id.h"
#include "kit/state/remote_presenter.h"
#include "session/session.h"

#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
bool isWrite(RemoteKind kind)
{
    return kind != RemoteKind::Fetch;
}

bool needsInput(RemoteKind kind)
{
    return kind == RemoteKind::Insert || kind == RemoteKind::Update;
}
} // namespace

QString remoteStatusText(const QString &feature, RemoteKind kind)
{
    switch (kind) {
    case RemoteKind::Fetch:
        return feature + u" 데이터 가져오기..."_s;
    case RemoteKind::Insert:
        return feature + u" 등록중..."_s;
    case RemoteKind::Update:
        return feature + u" 수정중..."_s;
    case RemoteKind::Delete:
        return feature + u" 삭제중..."_s;
    }
    return feature;
}

QString remoteSuccessText(RemoteKind kind)
{
    switch (kind) {
    case RemoteKind::Insert:
        return u"성공적으로 등록했습니다."_s;
    case RemoteKind::Update:
        return u"성공적으로 수정했습니다."_s;
    case RemoteKind::Delete:
        return u"성공적으로 삭제했습니다."_s;
    case RemoteKind::Fetch:
        break;
    }
    return {};
}

QString remoteFailureText(RemoteKind kind)
{
    switch (kind) {
    case RemoteKind::Fetch:
        return u"서버 오류로 데이터 가져오기를 실패했습니다."_s;
    case RemoteKind::Insert:
        return u"서버 오류로 등록을 실패했습니다."_s;
    case RemoteKind::Update:
        return u"서버 오류로 수정을 실패했습니다."_s;
    case RemoteKind::Delete:
        return u"서버 오류로 삭제를 실패했습니다."_s;
    }
    return {};
}

QString remoteNotFoundText(const QString &feature)
{
    return u"존재하지않는 "_s + feature + u"입니다."_s;
}

QString remoteConflictText()
{
    return u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s;
}

QString remoteIncompleteText()
{
    return u"필수 입력값을 채워주세요."_s;
}

QVariantMap RemoteContext::withAudit(QVariantMap row) const
{
    if (kind == RemoteKind::Insert) {
        row.insert(u"created_by"_s, adminId());
    } else if (kind == RemoteKind::Update) {
        row.insert(u"updated_by"_s, adminId());
    }
    return row;
}

QCoro::Task<bool> runRemoteOperation(RemoteOperation operation)
{
    RemoteContext context;
    context.kind = operation.kind;
    RemotePresenter &presenter = RemotePresenter::current();

    // 1. Input check: no overlay and no query when the form is incomplete.
    if (needsInput(operation.kind) && operation.validate) {
        std::optional<QVariantMap> input;
        try {
            input = operation.validate();
        } catch (...) {
            input.reset();
        }
        if (!input) {
            presenter.showFailure(operation.feature, remoteIncompleteText());
            co_return false;
        }
        context.input = *input;
    }

    // The form this operation started from: a successful write closes it, even when a page
    // (address search, image viewer) was opened above it meanwhile.
    const QPointer<QObject> origin = presenter.currentForm();

    // 2. The overlay stays while this or any other operation still runs.
    std::unique_ptr<RemotePresenter::Hold> overlay =
        presenter.hold(remoteStatusText(operation.feature, operation.kind));

    bool ok = false;
    try {
        // 3. Writes that carry audit fields need the administrator's id.
        if (needsInput(operation.kind)) {
            const std::optional<QVariantMap> admin = Session::instance().admin();
            if (!admin || !hasRecordId(*admin))
                throw std::runtime_error("no admin record");
            context.admin = *admin;
        }
        // 4. The query.
        if (!operation.query)
            throw std::runtime_error("operation without a query");
        const QueryOutcome outcome = co_await operation.query(context);
        // 5. Success, or a row that is not there (any more) or was changed meanwhile: the form
        // stays open with what was typed.
        if (outcome == QueryOutcome::NotFound) {
            presenter.showFailure(operation.feature, remoteNotFoundText(operation.feature));
        } else if (outcome == QueryOutcome::Conflict) {
            presenter.showFailure(operation.feature, remoteConflictText());
        } else {
            if (isWrite(operation.kind)) {
                if (origin)
                    presenter.closeForm(origin);
                presenter.showSuccess(operation.feature, remoteSuccessText(operation.kind));
            }
            ok = true;
        }
    } catch (const OperationFailure &failure) {
        ok = false;
        presenter.showFailure(operation.feature, failure.message);
    } catch (...) {
        // 6. Any failure: the form stays as it is.
        ok = false;
        presenter.showFailure(operation.feature, remoteFailureText(operation.kind));
    }

    // 7. Always last.
    overlay.reset();
    co_return ok;
}

QCoro::Task<bool> runListFetch(ListFetch fetch)
{
    auto query = [fetch](RemoteContext) -> QCoro::Task<QueryOutcome> {
        // A watched list's read keeps the live changes that arrive meanwhile; it gives nothing
        // when a newer read was stored first.
        std::optional<QList<QVariantMap>> rows = co_await readListRows(fetch);
        // The controller may have been discarded while the request ran.
        if (fetch.owner) {
            if (rows && fetch.store)
                fetch.store(std::move(*rows));
            if (fetch.then)
                fetch.then();
        }
        co_return QueryOutcome::Done;
    };
    return runRemoteOperation({
        .feature = fetch.feature,
        .kind = RemoteKind::Fetch,
        .validate = {},
        .query = std::move(query),
    });
}
