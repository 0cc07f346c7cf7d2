/*
 * Reads the id, code and branch of each row of daesin_branches into daesinBranchList. onInit
 * starts the read through runFor, and loadBranches does the work.
 */
#include "controllers/daesin_branch_controller.h"

#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"

#include <QPointer>

using namespace Qt::StringLiterals;

DaesinBranchController::DaesinBranchController(QObject *parent) : Controller(parent) {}

DaesinBranchController::~DaesinBranchController() = default;

void DaesinBranchController::onInit()
{
    runFor(this, fetchDaesinBranchList());
}

namespace {
// A QPointer is held across the await. If the controller is deleted while the read is pending, the
// rows are dropped and false is returned. Any exception also gives false and leaves the list
// unchanged.
QCoro::Task<bool> loadBranches(QPointer<DaesinBranchController> self)
{
    try {
        const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                            .from(u"daesin_branches"_s)
                                            .select(u"id, code, branch"_s)
                                            .list();
        if (!self)
            co_return false;
        self->daesinBranchList = rows;
        co_return true;
    } catch (...) {
    }
    co_return false;
}
} // namespace

QCoro::Task<bool> DaesinBranchController::fetchDaesinBranchList()
{
    return loadBranches(QPointer(this));
}
