#include "partner_supplier_controller.h"

#include "kit/text_field_state.h"
#include "utils/digits.h"
#include "utils/format_contact.h"

#include "backend/supabase_client.h"
#include "kit/bound_task.h"

using namespace Qt::StringLiterals;

PartnerSupplierController::PartnerSupplierController(QObject *parent) : PartnerController(parent) {}

PartnerSupplierController::~PartnerSupplierController() = default;

void PartnerSupplierController::onInit()
{
    runFor(this, fetchSupplierList());
}

void PartnerSupplierController::clearSupplier()
{
    supplier = QVariantMap();
    clearPartnerFields();
}

std::optional<QVariantMap> PartnerSupplierController::checkInputData()
{
    if (!passesBizRules() || !passesCompanyRules())
        return std::nullopt;
    clearErrors();
    return QVariantMap{
        {u"status"_s, status.value()},
        {u"biz"_s, bizInput()},
        {u"company"_s,
         QVariantMap{
             {u"tel"_s, digitsOnly(companyTelText->trimmed())},
             {u"mobile"_s, digitsOnly(companyMobileText->trimmed())},
             {u"fax"_s, digitsOnly(companyFaxText->trimmed())},
             {u"email"_s, companyEmailText->trimmed()},
             {u"memo"_s, companyMemoText->trimmed()},
         }},
    };
}

QVariantMap PartnerSupplierController::supplierRow(const QVariantMap &input)
{
    const QVariantMap biz = input.value(u"biz"_s).toMap();
    const QVariantMap company = input.value(u"company"_s).toMap();
    return {
        {u"biz_no"_s, biz.value(u"no"_s)},
        {u"status"_s, input.value(u"status"_s)},
        {u"search"_s,
         QVariantMap{
             {u"biz_name"_s, biz.value(u"name"_s)},
             {u"biz_rep"_s, biz.value(u"rep"_s)},
             {u"company_tel"_s, company.value(u"tel"_s)},
             {u"company_mobile"_s, company.value(u"mobile"_s)},
         }},
        {u"biz"_s, bizRow(biz)},
        {u"company"_s,
         QVariantMap{
             {u"tel"_s, company.value(u"tel"_s)},
             {u"mobile"_s, company.value(u"mobile"_s)},
             {u"fax"_s, company.value(u"fax"_s)},
             {u"email"_s, company.value(u"email"_s)},
             {u"memo"_s, company.value(u"memo"_s)},
         }},
    };
}

void PartnerSupplierController::fillSupplier(const QVariantMap &row)
{
    supplier = row;
    fillBiz(row);
    // 5. Numbers as the contact formatter shows them; a missing one is empty.
    QVariantMap company = row.value(u"company"_s).toMap();
    companyTelText->text = formatContact(company.value(u"tel"_s));
    companyTelText->clearError();
    companyMobileText->text = formatContact(company.value(u"mobile"_s));
    companyMobileText->clearError();
    companyFaxText->text = formatContact(company.value(u"fax"_s));
    companyFaxText->clearError();
    // 6. E-mail and memo.
    company = requireMap(row, u"company"_s);
    companyEmailText->text = requireText(company, u"email"_s, u"company.email"_s);
    companyEmailText->clearError();
    companyMemoText->text = requireText(company, u"memo"_s, u"company.memo"_s);
}

QCoro::Task<std::optional<bool>> PartnerSupplierController::isExistedBizNo(QString bizNo)
{
    std::optional<bool> existed = co_await isExistedSupplier(std::move(bizNo));
    co_return existed;
}

QCoro::Task<std::optional<bool>> PartnerSupplierController::isExistedSupplier(QString bizNo)
{
    try {
        // Any number of rows means stored: a number saved twice must still be found.
        const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                            .from(table.toString())
                                            .select(u"biz_no"_s)
                                            .eq(u"biz_no"_s, bizNo)
                                            .list();
        const bool existed = !rows.isEmpty();
        co_return existed;
    } catch (...) {
    }
    co_return std::nullopt;
}
