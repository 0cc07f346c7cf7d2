/*
 * Holds the state both partner kinds share and the pieces wrapped around the record controller:
 * the duplicate-number refusal, the console warning on failed reads, the field rules, the start-up
 * order and the business-number checks the lookup uses. recordConfig picks a wrapper for each
 * operation kind, and the lookup relies on isNew, storedBizNo, isExistedBizNo and applyLookup.
 */
#include "screens/partner/common/partner_controller.h"

#include "screens/partner/common/partner_email.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/state/record_id.h"
#include "utils/digits.h"
#include "utils/format_contact.h"

#include <QtDebug>

#include <exception>

using namespace Qt::StringLiterals;

QString duplicateBizNoText()
{
    return u"이미 등록된 사업자번호입니다."_s;
}

RemoteOperation refusingDuplicateBizNo(RemoteOperation operation)
{
    // Only the query is replaced; the feature, kind and validate pass through as given.
    operation.query = [query = std::move(operation.query)](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
        try {
            const QueryOutcome outcome = co_await query(std::move(ctx));
            co_return outcome;
        } catch (const BackendError &error) {
            // 23505: unique_violation; only the supplier number is unique in these tables.
            if (error.code() == u"23505")
                throw OperationFailure(duplicateBizNoText());
            throw;
        }
    };
    return operation;
}

namespace {

// The operation with a failure also written to the console.
RemoteOperation warningOnFailure(RemoteOperation operation)
{
    operation.query = [query = std::move(operation.query),
                       feature = operation.feature](RemoteContext ctx) -> QCoro::Task<QueryOutcome> {
        // Both branches write one console line and keep the exception; rethrowing it afterwards
        // leaves the failure the runner receives unchanged.
        std::exception_ptr failure;
        try {
            const QueryOutcome outcome = co_await query(std::move(ctx));
            co_return outcome;
        } catch (const std::exception &error) {
            qWarning("%s 불러오기 실패: %s", qPrintable(feature), error.what());
            failure = std::current_exception();
        } catch (...) {
            qWarning("%s 불러오기 실패", qPrintable(feature));
            failure = std::current_exception();
        }
        std::rethrow_exception(failure);
    };
    return operation;
}

} // namespace

namespace PartnerRules {

bool isCompleteNumber(const QString &number)
{
    // A number counts as complete once it carries the hyphen the contact formatter adds; the
    // digits are not counted.
    return number.contains(u'-');
}

bool isCompleteOrEmpty(const QString &number)
{
    return number.isEmpty() || isCompleteNumber(number);
}

bool isEmailOrEmpty(const QString &text)
{
    return text.isEmpty() || isPartnerEmail(text);
}

bool isTaxEmail(const QString &text)
{
    return isPartnerEmail(text);
}

bool isBizNo(const QString &text)
{
    // Only the length is checked: any ten characters pass.
    return text.size() == 10;
}

QString shownNumber(const QString &stored)
{
    return formatContact(stored);
}

QString storedNumber(const QString &shown)
{
    // Hyphens and any other non-digit characters are dropped before the number is stored.
    return digitsOnly(shown);
}

} // namespace PartnerRules

// The table description is kept for the controller's whole life and read by every operation.
PartnerController::PartnerController(PartnerTable table, QObject *parent)
    : Controller(parent), m_table(std::move(table))
{}

PartnerController::~PartnerController() = default;

void PartnerController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    records().watchList();
    runFor(this, records().fetchList());
}

RecordConfig PartnerController::recordConfig(QProperty<QList<QVariantMap>> *list, QProperty<QVariantMap> *record,
                                             std::function<std::optional<QVariantMap>()> checkInput,
                                             std::function<void(const QVariantMap &)> fillForm,
                                             std::function<void()> clearForm, QString listColumns)
{
    return {
        .feature = m_table.feature,
        .table = m_table.table,
        .listColumns = std::move(listColumns),
        // Newest first.
        .order = {{PartnerRecord::createdAtKey(), false}},
        .list = list,
        .record = record,
        .checkInput = std::move(checkInput),
        .fillForm = std::move(fillForm),
        .clearForm = std::move(clearForm),
        .adapt = [warn = m_table.warnOnLoadFailure](RemoteOperation operation) {
            // Inserts and updates get the duplicate-number text, and fetches get the console line
            // when the table asks for it. Any other operation passes unchanged.
            if (operation.kind == RemoteKind::Insert || operation.kind == RemoteKind::Update)
                return refusingDuplicateBizNo(std::move(operation));
            if (operation.kind == RemoteKind::Fetch && warn)
                return warningOnFailure(std::move(operation));
            return operation;
        },
    };
}

bool PartnerController::isNew()
{
    return !records().recordId();
}

QString PartnerController::storedBizNo()
{
    // While adding there is no stored number, so the lookup treats any typed number as new.
    if (isNew())
        return {};
    return PartnerRecord::bizNoOf(records().record().value());
}

QCoro::Task<std::optional<bool>> PartnerController::isExistedBizNo(QString bizNo)
{
    // Any failure below is swallowed and becomes an empty result, which the lookup reports as a
    // server error.
    try {
        // Any number of rows means stored: a number saved twice must still be found.
        const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                            .from(m_table.table)
                                            .select(m_table.bizNoColumn)
                                            .eq(m_table.bizNoColumn, bizNo)
                                            .list();
        const bool existed = !rows.isEmpty();
        co_return existed;
    } catch (...) {
    }
    co_return std::nullopt;
}

void PartnerController::applyLookup(const QVariantMap &biz)
{
    const BizData found = BizData::fromRow(biz);
    bizNoText->text = found.no;
    bizNameText->text = found.name;
    bizRepText->text = found.rep;
    bizUptaeText->text = found.uptae;
    bizJongmokText->text = found.jongmok;
    bizUpjongText->text = found.upjong;
    bizAddress = found.address;
    // The error is cleared on the lookup field, because that is where the business number's error
    // is shown.
    searchBizNoText->clearError();
}
