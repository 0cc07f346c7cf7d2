#include "partner_supplier_controller.h"

#include "partner_columns.h"

using namespace Qt::StringLiterals;
namespace Col = PartnerColumns;

PartnerSupplierController::PartnerSupplierController(QObject *parent)
    : PartnerController({.feature = featureName.toString(),
                         .table = Col::suppliers,
                         .listColumns = Col::supplierList,
                         .bizNoColumn = Col::bizNo,
                         .uniqueBizNo = true,
                         .rowFor = &supplierRow},
                        parent)
{}

PartnerSupplierController::~PartnerSupplierController() = default;

std::optional<QVariantMap> PartnerSupplierController::checkInputData()
{
    if (!passesBizRules() || !passesCompanyRules())
        return std::nullopt;
    clearErrors();
    return QVariantMap{
        {u"status"_s, status->value.value()},
        {u"biz"_s, bizInput()},
        {u"company"_s, companyInput()},
    };
}

QVariantMap PartnerSupplierController::supplierRow(const QVariantMap &input)
{
    const QVariantMap biz = input.value(u"biz"_s).toMap();
    const QVariantMap company = input.value(u"company"_s).toMap();
    return {
        {Col::bizNo, biz.value(u"no"_s)},       {Col::status, input.value(u"status"_s)},
        {Col::search, searchRow(biz, company)}, {Col::biz, bizRow(biz)},
        {Col::company, companyRow(company)},
    };
}

void PartnerSupplierController::fillSupplier(const QVariantMap &row)
{
    fillBiz(row);
    fillCompany(row);
}
