#include "partner_controller.h"

#include "partner_columns.h"
#include "partner_email.h"
#include "partner_labels.h"

#include "backend/supabase_client.h"
#include "kit/bound_task.h"
#include "kit/record_id.h"
#include "kit/row_values.h"
#include "utils/digits.h"
#include "utils/format_contact.h"

using namespace Qt::StringLiterals;
namespace Col = PartnerColumns;

PartnerController::PartnerController(PartnerTable table, QObject *parent)
    : Controller(parent), m_table(std::move(table))
{
}

PartnerController::~PartnerController() = default;

void PartnerController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    watchListChanges();
    runFor(this, fetchList());
}

TextFieldState *PartnerController::textField()
{
    auto *text = field<TextFieldState>();
    m_texts.append(text);
    return text;
}

bool PartnerController::isNew() const
{
    return !hasRecordId(partner.value());
}

QString PartnerController::storedBizNo() const
{
    if (isNew())
        return {};
    return partner.value().value(Col::biz).toMap().value(Col::bizNumber).toString();
}

QCoro::Task<std::optional<bool>> PartnerController::isExistedBizNo(QString bizNo)
{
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
    bizNoText->text = biz.value(Col::bizNumber).toString();
    bizNameText->text = biz.value(Col::bizName).toString();
    bizRepText->text = biz.value(Col::bizRep).toString();
    bizUptaeText->text = biz.value(Col::bizUptae).toString();
    bizJongmokText->text = biz.value(Col::bizJongmok).toString();
    bizUpjongText->text = biz.value(Col::bizUpjong).toString();
    bizAddress = biz.value(Col::bizAddress).toString();
    searchBizNoText->clearError();
}

QList<QProperty<QString> *> PartnerController::errorFields()
{
    return {&statusError(),      &searchBizNoError(),  &postCodeError(),
            &roadAddressError(), &taxEmailError(),     &companyTelError(),
            &companyMobileError(), &companyFaxError(), &companyEmailError()};
}

void PartnerController::clearPartnerFields()
{
    partner = QVariantMap();
    status->load(u"active"_s);
    bizAddress = QString();
    for (TextFieldState *text : std::as_const(m_texts))
        text->clear();
    clearErrors();
}

void PartnerController::clearErrors()
{
    for (QProperty<QString> *error : errorFields())
        *error = QString();
}

std::optional<QVariantMap> PartnerController::failAt(QProperty<QString> &error, const QString &message)
{
    for (QProperty<QString> *field : errorFields())
        *field = field == &error ? message : QString();
    return std::nullopt;
}

namespace {
// A telephone field passes empty or once the contact formatter has hyphenated a complete number.
bool isCompleteOrEmpty(const QString &number)
{
    return number.isEmpty() || number.contains(u'-');
}
} // namespace

bool PartnerController::passesBizRules()
{
    const auto fail = [this](QProperty<QString> &error, const QString &message) {
        failAt(error, message);
        return false;
    };
    if (!partnerStatusLabels().contains(status->value.value()))
        return fail(statusError(), u"거래상태를 선택해주세요."_s);
    if (bizNoText->trimmed().size() != 10)
        return fail(searchBizNoError(), u"사업자를 조회해주세요"_s);
    if (postCodeText->trimmed().isEmpty())
        return fail(postCodeError(), u"사업장 주소를 입력해주세요"_s);
    if (roadAddressText->trimmed().isEmpty())
        return fail(roadAddressError(), u"사업장 주소를 입력해주세요"_s);
    if (!isPartnerEmail(taxEmailText->trimmed()))
        return fail(taxEmailError(), u"이메일을 올바르게 입력해주세요"_s);
    return true;
}

bool PartnerController::passesCompanyRules()
{
    const auto fail = [this](QProperty<QString> &error, const QString &message) {
        failAt(error, message);
        return false;
    };
    if (!isCompleteOrEmpty(companyTelText->trimmed()))
        return fail(companyTelError(), u"회사 TEL를 올바르게 입력해주세요"_s);
    if (!isCompleteOrEmpty(companyMobileText->trimmed()))
        return fail(companyMobileError(), u"회사 모바일을 올바르게 입력해주세요"_s);
    if (!isCompleteOrEmpty(companyFaxText->trimmed()))
        return fail(companyFaxError(), u"회사 FAX를 올바르게 입력해주세요"_s);
    const QString email = companyEmailText->trimmed();
    if (!email.isEmpty() && !isPartnerEmail(email))
        return fail(companyEmailError(), u"회사 이메일을 올바르게 입력해주세요"_s);
    return true;
}

QVariantMap PartnerController::bizInput() const
{
    return {
        {u"no"_s, bizNoText->trimmed()},
        {u"name"_s, bizNameText->trimmed()},
        {u"rep"_s, bizRepText->trimmed()},
        {u"uptae"_s, bizUptaeText->trimmed()},
        {u"jongmok"_s, bizJongmokText->trimmed()},
        {u"upjong"_s, bizUpjongText->trimmed()},
        {u"address"_s, bizAddress.value()},
        {u"postCode"_s, postCodeText->trimmed()},
        {u"roadAddress"_s, roadAddressText->trimmed()},
        {u"detailAddress"_s, detailAddressText->trimmed()},
        {u"taxEmail"_s, taxEmailText->trimmed()},
    };
}

QVariantMap PartnerController::bizRow(const QVariantMap &biz)
{
    return {
        {Col::bizNumber, biz.value(u"no"_s)},
        {Col::bizName, biz.value(u"name"_s)},
        {Col::bizRep, biz.value(u"rep"_s)},
        {Col::bizUptae, biz.value(u"uptae"_s)},
        {Col::bizJongmok, biz.value(u"jongmok"_s)},
        {Col::bizUpjong, biz.value(u"upjong"_s)},
        {Col::bizAddress, biz.value(u"address"_s)},
        {Col::postCode, biz.value(u"postCode"_s)},
        {Col::roadAddress, biz.value(u"roadAddress"_s)},
        {Col::detailAddress, biz.value(u"detailAddress"_s)},
        {Col::taxEmail, biz.value(u"taxEmail"_s)},
    };
}

QVariantMap PartnerController::companyRow(const QVariantMap &company)
{
    return {
        {Col::tel, company.value(u"tel"_s)},
        {Col::mobile, company.value(u"mobile"_s)},
        {Col::fax, company.value(u"fax"_s)},
        {Col::email, company.value(u"email"_s)},
        {Col::memo, company.value(u"memo"_s)},
    };
}

QVariantMap PartnerController::searchRow(const QVariantMap &biz, const QVariantMap &company)
{
    return {
        {Col::searchBizName, biz.value(u"name"_s)},
        {Col::searchBizRep, biz.value(u"rep"_s)},
        {Col::searchCompanyTel, company.value(u"tel"_s)},
        {Col::searchCompanyMobile, company.value(u"mobile"_s)},
    };
}

void PartnerController::fillBiz(const QVariantMap &row)
{
    // 1. The record and its status; an unknown status reads as the new-partner default.
    partner = row;
    status->load(rowChoice(row, Col::status, partnerStatusLabels(), u"active"_s));
    // 2. A fresh lookup field.
    searchBizNoText->clear();
    // 3. The business data.
    const QVariantMap biz = rowObject(row, Col::biz);
    const auto bizText = [&biz](const QString &key) { return rowText(biz, key); };
    bizNoText->load(bizText(Col::bizNumber));
    bizNameText->load(bizText(Col::bizName));
    bizRepText->load(bizText(Col::bizRep));
    bizUptaeText->load(bizText(Col::bizUptae));
    bizJongmokText->load(bizText(Col::bizJongmok));
    bizUpjongText->load(bizText(Col::bizUpjong));
    bizAddress = bizText(Col::bizAddress);
    // 4. The business place and the tax-invoice e-mail.
    postCodeText->load(bizText(Col::postCode));
    roadAddressText->load(bizText(Col::roadAddress));
    detailAddressText->load(bizText(Col::detailAddress));
    taxEmailText->load(bizText(Col::taxEmail));
}

void PartnerController::fillCompany(const QVariantMap &row)
{
    // Numbers as the contact formatter shows them; a missing one is empty.
    const QVariantMap company = rowObject(row, Col::company);
    companyTelText->load(formatContact(company.value(Col::tel)));
    companyMobileText->load(formatContact(company.value(Col::mobile)));
    companyFaxText->load(formatContact(company.value(Col::fax)));
    // E-mail and memo.
    companyEmailText->load(rowText(company, Col::email));
    companyMemoText->load(rowText(company, Col::memo));
}

QVariantMap PartnerController::companyInput() const
{
    return {
        {u"tel"_s, digitsOnly(companyTelText->trimmed())},
        {u"mobile"_s, digitsOnly(companyMobileText->trimmed())},
        {u"fax"_s, digitsOnly(companyFaxText->trimmed())},
        {u"email"_s, companyEmailText->trimmed()},
        {u"memo"_s, companyMemoText->trimmed()},
    };
}
