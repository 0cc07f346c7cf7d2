/*
 * Sets up the guest controller on PartnerController with its feature name, table and
 * business-number column. The FieldTable built from fieldRows checks, fills and clears every form
 * field, grouped by tab section. The RecordController is given three callbacks: one builds the row
 * to save from the checked input, one loads a stored row into the fields, and one empties them.
 * Both objects read the same field states, so a load, a check and a change check always see one
 * set of values.
 */
#include "screens/partner/guest/controller/partner_guest_controller.h"

using namespace Qt::StringLiterals;

// fieldRows takes the addresses of m_branch and m_bizAddress, which are declared before m_fields
// and so already exist when it runs.
PartnerGuestController::PartnerGuestController(QObject *parent)
    : PartnerController({.feature = featureName.toString(),
                         .table = Guest::table(),
                         .bizNoColumn = Guest::bizNoColumn(),
                         .warnOnLoadFailure = true},
                        parent),
      m_fields(fieldRows()),
      m_records(this, recordConfig(
                          &guestList, &guest,
                          [this]() -> std::optional<QVariantMap> {
                              // A failed check returns nothing, so there is no row to save.
                              const std::optional<Guest> checked = checkInputData();
                              if (!checked)
                                  return std::nullopt;
                              return checked->toRow();
                          },
                          [this](const QVariantMap &row) {
                              // A fresh lookup field.
                              searchBizNoText->clear();
                              // The whole guest row is turned into a Guest and spread over the
                              // fields.
                              m_fields.fill(Guest::fromRow(row));
                          },
                          [this] {
                              // Clearing also empties the lookup field, which the FieldTable does
                              // not hold.
                              searchBizNoText->clear();
                              m_fields.clear();
                          },
                          Guest::listColumns()))
{}

PartnerGuestController::~PartnerGuestController() = default;

QList<RecordField<Guest>> PartnerGuestController::fieldRows() const
{
    // Each helper builds an accessor path into Guest::delivery and, for the parcel, one level
    // deeper.
    const auto delivery = [](QString Delivery::*member) { return memberAt<Guest>(&Guest::delivery, member); };
    const auto parcel = [](QString PostalAddress::*member) {
        return memberAt<Guest>(&Guest::delivery, &Delivery::parcel, member);
    };
    // Builds a predicate that limits a row to one delivery type. For example, the parcel rows are
    // checked only when delivery.type is the parcel type.
    const auto isType = [](QString type) {
        return [type](const Guest &checked) { return checked.delivery.type == type; };
    };
    const QString parcelError = u"배송지를 입력해주세요"_s;
    // Section 1 is the "회사" tab.
    const QList<RecordField<Guest>> manager{
        {.state = managerNameText, .errorText = u"담당자명을 입력해주세요"_s,
         .at = memberAt<Guest>(&Guest::company, &GuestCompany::managerName), .section = 1},
        contactField<Guest>(memberAt<Guest>(&Guest::company, &GuestCompany::managerContact), managerContactText,
                            u"담당자 연락처를 올바르게 입력해주세요"_s, 1, true),
    };
    const QList<RecordField<Guest>> deliveryRows{
        {.state = receiverNameText, .errorText = u"수신자명을 입력해주세요"_s,
         .at = delivery(&Delivery::receiverName), .section = 2},
        contactField<Guest>(delivery(&Delivery::receiverContact), receiverContactText,
                            u"수신자 연락처를 올바르게 입력해주세요"_s, 2, true),
        {.choice = deliveryType, .choices = &deliveryTypeLabels(), .fallback = Delivery::daesinFreightType(),
         .errorText = u"배송유형을 올바르게 선택해주세요"_s, .at = delivery(&Delivery::type), .section = 2},
        {.errorText = u"대신화물 영업소를 선택해주세요"_s, .section = 2,
         .when = isType(Delivery::daesinFreightType()), .part = &m_branch},
        {.state = parcelPostCodeText, .errorText = parcelError, .at = parcel(&PostalAddress::postCode),
         .section = 2, .when = isType(Delivery::parcelType())},
        {.state = parcelRoadAddressText, .errorText = parcelError, .at = parcel(&PostalAddress::roadAddress),
         .section = 2, .when = isType(Delivery::parcelType())},
        {.state = parcelDetailAddressText, .accepts = anyText, .at = parcel(&PostalAddress::detailAddress),
         .section = 2, .when = isType(Delivery::parcelType())},
    };
    // The contact person is checked before the company's numbers.
    return bizFields<Guest>(&m_bizAddress) + manager + companyFields<Guest>(1) + deliveryRows;
}

bool PartnerGuestController::hasUnsavedChanges() const
{
    // The lookup field counts as a change too, even though it is not part of the record.
    return m_fields.isModified() || searchBizNoText->isModified();
}

std::optional<Guest> PartnerGuestController::checkInputData()
{
    // Marks the first failing field and returns nothing, or returns the cleaned guest.
    return m_fields.check();
}
