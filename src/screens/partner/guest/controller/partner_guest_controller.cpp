#include "partner_guest_controller.h"

#include "partner_columns.h"
#include "partner_labels.h"

#include "kit/row_values.h"
#include "utils/digits.h"
#include "utils/format_contact.h"

using namespace Qt::StringLiterals;
namespace Col = PartnerColumns;

PartnerGuestController::PartnerGuestController(QObject *parent)
    : PartnerController({.feature = featureName.toString(),
                         .table = Col::guests,
                         .listColumns = Col::guestList,
                         .bizNoColumn = Col::guestBizNo,
                         .warnOnLoadFailure = true,
                         .rowFor = &guestRow},
                        parent)
{
}

PartnerGuestController::~PartnerGuestController() = default;

QVariantMap PartnerGuestController::emptyBranch()
{
    return {{Col::branchId, QString()}, {Col::branchCode, QString()}, {Col::branchName, QString()}};
}

QVariantMap PartnerGuestController::emptyParcel()
{
    return {{Col::postCode, QString()}, {Col::roadAddress, QString()}, {Col::detailAddress, QString()}};
}

QList<QProperty<QString> *> PartnerGuestController::errorFields()
{
    QList<QProperty<QString> *> fields = PartnerController::errorFields();
    fields << &managerNameError() << &managerContactError() << &receiverNameError()
           << &receiverContactError() << &deliveryTypeError() << &daesinBranchError
           << &parcelPostCodeError() << &parcelRoadAddressError();
    return fields;
}

void PartnerGuestController::clearGuest()
{
    clearPartnerFields();
    deliveryType->load(u"daesin_freight"_s);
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
    const QString type = deliveryType->value.value();
    const QVariantMap branch = daesinBranch.value();
    const bool daesin = type == u"daesin_freight"_s;
    const bool parcel = type == u"parcel"_s;
    if (receiverName.isEmpty())
        return failAt(receiverNameError(), u"수신자명을 입력해주세요"_s);
    if (!receiverContact.contains(u'-'))
        return failAt(receiverContactError(), u"수신자 연락처를 올바르게 입력해주세요"_s);
    if (!deliveryTypeLabels().contains(type))
        return failAt(deliveryTypeError(), u"배송유형을 올바르게 선택해주세요"_s);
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
        daesin ? QVariantMap{{Col::branchId, branch.value(Col::branchId).toString()},
                             {Col::branchCode, branch.value(Col::branchCode).toString()},
                             {Col::branchName, branch.value(Col::branchName).toString()}}
               : emptyBranch();
    const QVariantMap parcelAddress =
        parcel ? QVariantMap{{Col::postCode, parcelPostCodeText->trimmed()},
                             {Col::roadAddress, parcelRoadAddressText->trimmed()},
                             {Col::detailAddress, parcelDetailAddressText->trimmed()}}
               : emptyParcel();
    QVariantMap company = companyInput();
    company.insert(u"managerName"_s, managerName);
    company.insert(u"managerContact"_s, digitsOnly(managerContact));
    return QVariantMap{
        {u"status"_s, status->value.value()},
        {u"biz"_s, bizInput()},
        {u"company"_s, company},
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
    // A guest's number and contact person are in search and company too.
    QVariantMap search = searchRow(biz, company);
    search.insert(Col::searchBizNo, biz.value(u"no"_s));
    search.insert(Col::searchManagerName, company.value(u"managerName"_s));
    search.insert(Col::searchManagerContact, company.value(u"managerContact"_s));
    QVariantMap storedCompany = companyRow(company);
    storedCompany.insert(Col::managerName, company.value(u"managerName"_s));
    storedCompany.insert(Col::managerContact, company.value(u"managerContact"_s));
    return {
        {Col::status, input.value(u"status"_s)},
        {Col::search, search},
        {Col::biz, bizRow(biz)},
        {Col::company, storedCompany},
        {Col::delivery,
         QVariantMap{
             {Col::receiverName, delivery.value(u"receiverName"_s)},
             {Col::receiverContact, delivery.value(u"receiverContact"_s)},
             {Col::deliveryType, delivery.value(u"type"_s)},
             {Col::daesinFreight, delivery.value(u"daesinFreight"_s)},
             {Col::parcel, delivery.value(u"parcel"_s)},
         }},
    };
}

void PartnerGuestController::fillGuest(const QVariantMap &row)
{
    fillBiz(row);
    const QVariantMap company = rowObject(row, Col::company);
    managerNameText->load(rowText(company, Col::managerName));
    // Numbers may be missing: they show empty.
    managerContactText->load(formatContact(company.value(Col::managerContact)));
    fillCompany(row);

    const QVariantMap delivery = rowObject(row, Col::delivery);
    receiverNameText->load(rowText(delivery, Col::receiverName));
    receiverContactText->load(formatContact(delivery.value(Col::receiverContact)));
    deliveryType->load(rowChoice(delivery, Col::deliveryType, deliveryTypeLabels(), u"daesin_freight"_s));
    const QVariantMap freight = rowObject(delivery, Col::daesinFreight);
    daesinBranch = QVariantMap{
        {Col::branchId, rowText(freight, Col::branchId)},
        {Col::branchCode, rowText(freight, Col::branchCode)},
        {Col::branchName, rowText(freight, Col::branchName)},
    };
    daesinBranchError = QString();
    const QVariantMap parcel = rowObject(delivery, Col::parcel);
    parcelPostCodeText->load(rowText(parcel, Col::postCode));
    parcelRoadAddressText->load(rowText(parcel, Col::roadAddress));
    parcelDetailAddressText->load(rowText(parcel, Col::detailAddress));
}
