#include "partner_guest_controller.h"

#include "partner_labels.h"

#include "backend/supabase_client.h"
#include "kit/bound_task.h"
#include "kit/focus_handle.h"
#include "kit/text_field_state.h"
#include "utils/digits.h"
#include "utils/format_contact.h"

#include <QWidget>

using namespace Qt::StringLiterals;

PartnerGuestController::PartnerGuestController(QObject *parent)
    : PartnerController(parent),
      managerNameText(newField()),
      managerContactText(newField()),
      receiverNameText(newField()),
      receiverContactText(newField()),
      parcelPostCodeText(newField()),
      parcelRoadAddressText(newField()),
      parcelDetailAddressText(newField()),
      parcelDetailAddressFocus(newFocus())
{
}

PartnerGuestController::~PartnerGuestController() = default;

void PartnerGuestController::onInit()
{
    runFor(this, fetchGuestList());
}

QVariantMap PartnerGuestController::emptyBranch()
{
    return {{u"id"_s, QString()}, {u"code"_s, QString()}, {u"branch"_s, QString()}};
}

QVariantMap PartnerGuestController::emptyParcel()
{
    return {{u"post_code"_s, QString()}, {u"road_address"_s, QString()}, {u"detail_address"_s, QString()}};
}

QProperty<QString> &PartnerGuestController::managerNameError() { return managerNameText->errorText; }
QProperty<QString> &PartnerGuestController::managerContactError() { return managerContactText->errorText; }
QProperty<QString> &PartnerGuestController::receiverNameError() { return receiverNameText->errorText; }
QProperty<QString> &PartnerGuestController::receiverContactError() { return receiverContactText->errorText; }
QProperty<QString> &PartnerGuestController::parcelPostCodeError() { return parcelPostCodeText->errorText; }
QProperty<QString> &PartnerGuestController::parcelRoadAddressError() { return parcelRoadAddressText->errorText; }

QList<QProperty<QString> *> PartnerGuestController::errorFields()
{
    QList<QProperty<QString> *> fields = PartnerController::errorFields();
    fields << &managerNameError() << &managerContactError() << &receiverNameError()
           << &receiverContactError() << &deliveryTypeError << &daesinBranchError
           << &parcelPostCodeError() << &parcelRoadAddressError();
    return fields;
}

void PartnerGuestController::clearGuest()
{
    guest = QVariantMap();
    clearPartnerFields();
    deliveryType = u"daesin_freight"_s;
    daesinBranch = emptyBranch();
}

std::optional<QVariantMap> PartnerGuestController::checkInputData()
{
    if (!passesBizRules())
        return std::nullopt;
    const QString managerName = managerNameText->trimmed();
    const QString managerContact = managerContactText->trimmed();
    if (managerName.isEmpty())
        return failAt(managerNameError(), u"담당자명을 입력해주세요"_s);
    if (!managerContact.contains(u'-'))
        return failAt(managerContactError(), u"담당자 연락처를 올바르게 입력해주세요"_s);
    if (!passesCompanyRules())
        return std::nullopt;
    const QString receiverName = receiverNameText->trimmed();
    const QString receiverContact = receiverContactText->trimmed();
    const QString type = deliveryType.value();
    const QVariantMap branch = daesinBranch.value();
    const bool daesin = type == u"daesin_freight"_s;
    const bool parcel = type == u"parcel"_s;
    if (receiverName.isEmpty())
        return failAt(receiverNameError(), u"수신자명을 입력해주세요"_s);
    if (!receiverContact.contains(u'-'))
        return failAt(receiverContactError(), u"수신자 연락처를 올바르게 입력해주세요"_s);
    if (!hasCode(deliveryTypeLabels(), type))
        return failAt(deliveryTypeError, u"배송유형을 올바르게 선택해주세요"_s);
    if (daesin
        && (branch.value(u"id"_s).toString().isEmpty() || branch.value(u"code"_s).toString().isEmpty()
            || branch.value(u"branch"_s).toString().isEmpty()))
        return failAt(daesinBranchError, u"대신화물 영업소를 선택해주세요"_s);
    if (parcel && parcelPostCodeText->trimmed().isEmpty())
        return failAt(parcelPostCodeError(), u"배송지를 입력해주세요"_s);
    if (parcel && parcelRoadAddressText->trimmed().isEmpty())
        return failAt(parcelRoadAddressError(), u"배송지를 입력해주세요"_s);
    clearErrors();

    // Only the chosen delivery kind is kept; the other is stored empty.
    const QVariantMap daesinFreight =
        daesin ? QVariantMap{{u"id"_s, branch.value(u"id"_s).toString()},
                             {u"code"_s, branch.value(u"code"_s).toString()},
                             {u"branch"_s, branch.value(u"branch"_s).toString()}}
               : emptyBranch();
    const QVariantMap parcelAddress =
        parcel ? QVariantMap{{u"post_code"_s, parcelPostCodeText->trimmed()},
                             {u"road_address"_s, parcelRoadAddressText->trimmed()},
                             {u"detail_address"_s, parcelDetailAddressText->trimmed()}}
               : emptyParcel();
    return QVariantMap{
        {u"status"_s, status.value()},
        {u"biz"_s, bizInput()},
        {u"company"_s,
         QVariantMap{
             {u"managerName"_s, managerName},
             {u"managerContact"_s, digitsOnly(managerContact)},
             {u"tel"_s, digitsOnly(companyTelText->trimmed())},
             {u"mobile"_s, digitsOnly(companyMobileText->trimmed())},
             {u"fax"_s, digitsOnly(companyFaxText->trimmed())},
             {u"email"_s, companyEmailText->trimmed()},
             {u"memo"_s, companyMemoText->trimmed()},
         }},
        {u"delivery"_s,
         QVariantMap{
             {u"receiverName"_s, receiverName},
             {u"receiverContact"_s, digitsOnly(receiverContact)},
             {u"type"_s, type},
             {u"daesinFreight"_s, daesinFreight},
             {u"parcel"_s, parcelAddress},
         }},
    };
}

QVariantMap PartnerGuestController::guestRow(const QVariantMap &input)
{
    const QVariantMap biz = input.value(u"biz"_s).toMap();
    const QVariantMap company = input.value(u"company"_s).toMap();
    const QVariantMap delivery = input.value(u"delivery"_s).toMap();
    return {
        {u"status"_s, input.value(u"status"_s)},
        {u"search"_s,
         QVariantMap{
             {u"biz_no"_s, biz.value(u"no"_s)},
             {u"biz_name"_s, biz.value(u"name"_s)},
             {u"biz_rep"_s, biz.value(u"rep"_s)},
             {u"company_tel"_s, company.value(u"tel"_s)},
             {u"company_mobile"_s, company.value(u"mobile"_s)},
             {u"company_manager_name"_s, company.value(u"managerName"_s)},
             {u"company_manager_contact"_s, company.value(u"managerContact"_s)},
         }},
        {u"biz"_s, bizRow(biz)},
        {u"company"_s,
         QVariantMap{
             {u"manager_name"_s, company.value(u"managerName"_s)},
             {u"manager_contact"_s, company.value(u"managerContact"_s)},
             {u"tel"_s, company.value(u"tel"_s)},
             {u"mobile"_s, company.value(u"mobile"_s)},
             {u"fax"_s, company.value(u"fax"_s)},
             {u"email"_s, company.value(u"email"_s)},
             {u"memo"_s, company.value(u"memo"_s)},
         }},
        {u"delivery"_s,
         QVariantMap{
             {u"receiver_name"_s, delivery.value(u"receiverName"_s)},
             {u"receiver_contact"_s, delivery.value(u"receiverContact"_s)},
             {u"type"_s, delivery.value(u"type"_s)},
             {u"daesin_freight"_s, delivery.value(u"daesinFreight"_s)},
             {u"parcel"_s, delivery.value(u"parcel"_s)},
         }},
    };
}

void PartnerGuestController::fillGuest(const QVariantMap &row)
{
    guest = row;
    fillBiz(row);
    const QVariantMap company = requireMap(row, u"company"_s);
    managerNameText->text = requireText(company, u"manager_name"_s, u"company.manager_name"_s);
    managerNameText->clearError();
    // Numbers may be missing: they show empty.
    managerContactText->text = formatContact(company.value(u"manager_contact"_s));
    managerContactText->clearError();
    companyTelText->text = formatContact(company.value(u"tel"_s));
    companyTelText->clearError();
    companyMobileText->text = formatContact(company.value(u"mobile"_s));
    companyMobileText->clearError();
    companyFaxText->text = formatContact(company.value(u"fax"_s));
    companyFaxText->clearError();
    companyEmailText->text = requireText(company, u"email"_s, u"company.email"_s);
    companyEmailText->clearError();
    companyMemoText->text = requireText(company, u"memo"_s, u"company.memo"_s);

    const QVariantMap delivery = requireMap(row, u"delivery"_s);
    receiverNameText->text = requireText(delivery, u"receiver_name"_s, u"delivery.receiver_name"_s);
    receiverNameText->clearError();
    receiverContactText->text = formatContact(delivery.value(u"receiver_contact"_s));
    receiverContactText->clearError();
    deliveryType = requireText(delivery, u"type"_s, u"delivery.type"_s);
    deliveryTypeError = QString();
    const QVariantMap freight = requireMap(delivery, u"daesin_freight"_s);
    daesinBranch = QVariantMap{
        {u"id"_s, requireText(freight, u"id"_s, u"delivery.daesin_freight.id"_s)},
        {u"code"_s, requireText(freight, u"code"_s, u"delivery.daesin_freight.code"_s)},
        {u"branch"_s, requireText(freight, u"branch"_s, u"delivery.daesin_freight.branch"_s)},
    };
    daesinBranchError = QString();
    const QVariantMap parcel = requireMap(delivery, u"parcel"_s);
    parcelPostCodeText->text = requireText(parcel, u"post_code"_s, u"delivery.parcel.post_code"_s);
    parcelPostCodeText->clearError();
    parcelRoadAddressText->text = requireText(parcel, u"road_address"_s, u"delivery.parcel.road_address"_s);
    parcelRoadAddressText->clearError();
    parcelDetailAddressText->text =
        requireText(parcel, u"detail_address"_s, u"delivery.parcel.detail_address"_s);
}

QCoro::Task<std::optional<bool>> PartnerGuestController::isExistedBizNo(QString bizNo)
{
    std::optional<bool> existed = co_await isExistedGuest(std::move(bizNo));
    co_return existed;
}

QCoro::Task<std::optional<bool>> PartnerGuestController::isExistedGuest(QString bizNo)
{
    try {
        // biz->>no compares as text, as the number is stored; several rows still mean stored.
        const QList<QVariantMap> rows = co_await SupabaseClient::instance()
                                            .from(table.toString())
                                            .select(u"biz->>no"_s)
                                            .eq(u"biz->>no"_s, bizNo)
                                            .list();
        const bool existed = !rows.isEmpty();
        co_return existed;
    } catch (...) {
    }
    co_return std::nullopt;
}
