#include "board_notice_controller.h"

#include "board_notice_input.h"

#include "kit/bound_task.h"
#include "kit/remote_operation.h"

using namespace Qt::StringLiterals;

BoardNoticeController::BoardNoticeController(QObject *parent) : Controller(parent) {}

BoardNoticeController::~BoardNoticeController() = default;

void BoardNoticeController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    watchListChanges();
    runFor(this, fetchNoticeList());
}

void BoardNoticeController::clearNotice()
{
    notice = QVariantMap();
    isFixed->load(false);
    visibility->load(u"public"_s);
    dateInput->clear();
    titleInput->clear();
    contentInput->clear();
}

std::optional<QVariantMap> BoardNoticeController::checkInputData()
{
    const BoardNoticeInputCheck check = checkBoardNoticeInput(
        isFixed->checked.value(), visibility->value.value(), dateInput->text.value(),
        titleInput->text.value(), contentInput->text.value());
    visibility->errorText = check.visibilityError;
    dateInput->errorText = check.dateError;
    titleInput->errorText = check.titleError;
    contentInput->errorText = check.contentError;
    return check.record;
}

QCoro::Task<bool> BoardNoticeController::saveNotice(RemoteKind kind, NoticeSave save)
{
    return runRemoteOperation({
        .feature = featureName.toString(),
        .kind = kind,
        .validate = [this] { return checkInputData(); },
        .query = [save](RemoteContext ctx) { return saveNoticeQuery(save, ctx); },
    });
}
