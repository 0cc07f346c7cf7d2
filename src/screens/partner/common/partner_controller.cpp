#include "partner_controller.h"

#include "partner_email.h"
#include "partner_labels.h"

#include "kit/focus_handle.h"
#include "kit/text_field_state.h"

// focus_handle.h needs the full QWidget for its QPointer.
#include <QWidget>

using namespace Qt::StringLiterals;

PartnerRowError::PartnerRowError(const QString &path)
    : std::runtime_error("partner row without text at " + path.toStdString())
{
}

PartnerController::PartnerController(QObject *parent)
    : Controller(parent),
      searchBizNoText(newField()),
      bizNoText(newField()),
      bizNameText(newField()),
      bizRepText(newField()),
      bizUptaeText(newField()),
      bizJongmokText(newField()),
      bizUpjongText(newField()),
      postCodeText(newField()),
      roadAddressText(newField()),
      detailAddressText(newField()),
      detailAddressFocus(newFocus()),
      taxEmailText(newField()),
      companyTelText(newField()),
      companyMobileText(newField()),
      companyFaxText(newField()),
      companyEmailText(newField()),
      companyMemoText(newField())
{
}

PartnerController::~PartnerController() = default;

void PartnerController::onClose()
{
    // Views bound to the fields let go of them when they are destroyed.
    for (const QPointer<TextFieldState> &field : std::as_const(m_fields))
        delete field.data();
    for (const QPointer<FocusHandle> &focus : std::as_const(m_focuses))
        delete focus.data();
    m_fields.clear();
    m_focuses.clear();
}

TextFieldState *PartnerController::newField()
{
    auto *field = new TextFieldState(this);
    m_fields.append(field);
    return field;
}

FocusHandle *PartnerController::newFocus()
{
    auto *focus = new FocusHandle(this);
    m_focuses.append(focus);
    return focus;
}

QProperty<QString> &PartnerController::searchBizNoError() { return searchBizNoText->errorText; }
QProperty<QString> &PartnerController::postCodeError() { return postCodeText->errorText; }
QProperty<QString> &PartnerController::roadAddressError() { return roadAddressText->errorText; }
QProperty<QString> &PartnerController::taxEmailError() { return taxEmailText->errorText; }
QProperty<QString> &PartnerController::companyTelError() { return companyTelText->errorText; }
QProperty<QString> &PartnerController::companyMobileError() { return companyMobileText->errorText; }
QProperty<QString> &PartnerController::companyFaxError() { return companyFaxText->errorText; }
QProperty<QString> &PartnerController::companyEmailError() { return companyEmailText->errorText; }

bool PartnerController::isNew() const
{
    const QVariant id = currentRecord().value(u"id"_s);
    return !id.isValid() || id.isNull();
}

QString PartnerController::storedBizNo() const
{
    if (isNew())
        return {};
    return currentRecord().value(u"biz"_s).toMap().value(u"no"_s).toString();
}

void PartnerController::applyLookup(const QVariantMap &biz)
{
    bizNoText->text = biz.value(u"no"_s).toString();
    bizNameText->text = biz.value(u"name"_s).toString();
    bizRepText->text = biz.value(u"rep"_s).toString();
    bizUptaeText->text = biz.value(u"uptae"_s).toString();
    bizJongmokText->text = biz.value(u"jongmok"_s).toString();
    bizUpjongText->text = biz.value(u"upjong"_s).toString();
    bizAddress = biz.value(u"address"_s).toString();
    searchBizNoText->clearError();
}

QList<QProperty<QString> *> PartnerController::errorFields()
{
    return {&statusError,        &searchBizNoError(),  &postCodeError(),
            &roadAddressError(), &taxEmailError(),     &companyTelError(),
            &companyMobileError(), &companyFaxError(), &companyEmailError()};
}

void PartnerController::clearPartnerFields()
{
    status = u"active"_s;
    bizAddress = QString();
    for (const QPointer<TextFieldState> &field : std::as_const(m_fields))
        if (field)
            field->clear();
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
    if (!hasCode(partnerStatusLabels(), status.value()))
        return fail(statusError, u"거래상태를 선택해주세요."_s);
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
        {u"no"_s, biz.value(u"no"_s)},
        {u"name"_s, biz.value(u"name"_s)},
        {u"rep"_s, biz.value(u"rep"_s)},
        {u"uptae"_s, biz.value(u"uptae"_s)},
        {u"jongmok"_s, biz.value(u"jongmok"_s)},
        {u"upjong"_s, biz.value(u"upjong"_s)},
        {u"address"_s, biz.value(u"address"_s)},
        {u"post_code"_s, biz.value(u"postCode"_s)},
        {u"road_address"_s, biz.value(u"roadAddress"_s)},
        {u"detail_address"_s, biz.value(u"detailAddress"_s)},
        {u"tax_email"_s, biz.value(u"taxEmail"_s)},
    };
}

QString PartnerController::requireText(const QVariantMap &map, const QString &key, const QString &path)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QString)
        throw PartnerRowError(path);
    return found->toString();
}

QVariantMap PartnerController::requireMap(const QVariantMap &map, const QString &key)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QVariantMap)
        throw PartnerRowError(key);
    return found->toMap();
}

void PartnerController::fillBiz(const QVariantMap &row)
{
    // 1. The record and its status.
    status = requireText(row, u"status"_s, u"status"_s);
    statusError = QString();
    // 2. A fresh lookup field.
    searchBizNoText->clear();
    // 3. The business data.
    const QVariantMap biz = requireMap(row, u"biz"_s);
    bizNoText->text = requireText(biz, u"no"_s, u"biz.no"_s);
    bizNameText->text = requireText(biz, u"name"_s, u"biz.name"_s);
    bizRepText->text = requireText(biz, u"rep"_s, u"biz.rep"_s);
    bizUptaeText->text = requireText(biz, u"uptae"_s, u"biz.uptae"_s);
    bizJongmokText->text = requireText(biz, u"jongmok"_s, u"biz.jongmok"_s);
    bizUpjongText->text = requireText(biz, u"upjong"_s, u"biz.upjong"_s);
    bizAddress = requireText(biz, u"address"_s, u"biz.address"_s);
    // 4. The business place and the tax-invoice e-mail.
    postCodeText->text = requireText(biz, u"post_code"_s, u"biz.post_code"_s);
    postCodeText->clearError();
    roadAddressText->text = requireText(biz, u"road_address"_s, u"biz.road_address"_s);
    roadAddressText->clearError();
    detailAddressText->text = requireText(biz, u"detail_address"_s, u"biz.detail_address"_s);
    taxEmailText->text = requireText(biz, u"tax_email"_s, u"biz.tax_email"_s);
    taxEmailText->clearError();
}
