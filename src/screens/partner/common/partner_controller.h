#pragma once

#include "screens/partner/common/partner_labels.h"
#include "screens/partner/common/partner_records.h"

#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/field_table.h"
#include "kit/state/focus_handle.h"
#include "kit/state/record_controller.h"
#include "kit/state/remote_operation.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// Where a kind of partner is stored and how its table differs.
struct PartnerTable
{
    // The snackbars' title.
    QString feature;
    QString table;
    // The column a business number is looked for in.
    QString bizNoColumn;
    // A number may be stored once only: the lookup refuses a stored one (the database refuses it
    // too). Otherwise the lookup asks first.
    bool uniqueBizNo = false;
    // A record read that fails is also written to the console.
    bool warnOnLoadFailure = false;
};

// The text of a write refused because another supplier holds the number.
QString duplicateBizNoText();

// The operation with its query's refusal by the unique business number (the database's
// unique violation) turned into "이미 등록된 사업자번호입니다.": the form stays open.
RemoteOperation refusingDuplicateBizNo(RemoteOperation operation);

// What suppliers and guests share: the partner status, the business data that only the
// registration lookup (or a stored row) fills, the business-place address, the tax-invoice
// e-mail and the company's numbers, e-mail and memo, and what is theirs around the kit's record
// controller (the lookup's questions, the duplicate number's text). PartnerSupplierController
// and PartnerGuestController own the list, the record, the field table and the record
// controller, and name the operations.
class PartnerController : public Controller
{
    Q_OBJECT

public:
    PartnerController(PartnerTable table, QObject *parent = nullptr);
    ~PartnerController() override;

    void onInit() override;

    const PartnerTable &table() const { return m_table; }
    // The list read, record read, writes and clearing of this kind's form.
    virtual RecordController &records() = 0;
    // The tab holding the first field in error after a failed save; nothing when none.
    virtual std::optional<int> tabInError() const = 0;

    // "active", "inactive" or "temporary".
    ChoiceFieldState *const status = field<ChoiceFieldState>(QStringLiteral("active"));
    // The number typed for a lookup, as the business-number formatter shows it.
    TextFieldState *const searchBizNoText = field<TextFieldState>();
    TextFieldState *const bizNoText = field<TextFieldState>();
    TextFieldState *const bizNameText = field<TextFieldState>();
    TextFieldState *const bizRepText = field<TextFieldState>();
    TextFieldState *const bizUptaeText = field<TextFieldState>();
    TextFieldState *const bizJongmokText = field<TextFieldState>();
    TextFieldState *const bizUpjongText = field<TextFieldState>();
    // The registered address the lookup gave; stored, never shown.
    QProperty<QString> bizAddress;
    TextFieldState *const postCodeText = field<TextFieldState>();
    TextFieldState *const roadAddressText = field<TextFieldState>();
    TextFieldState *const detailAddressText = field<TextFieldState>();
    FocusHandle *const detailAddressFocus = new FocusHandle(this);
    TextFieldState *const taxEmailText = field<TextFieldState>();
    TextFieldState *const companyTelText = field<TextFieldState>();
    TextFieldState *const companyMobileText = field<TextFieldState>();
    TextFieldState *const companyFaxText = field<TextFieldState>();
    TextFieldState *const companyEmailText = field<TextFieldState>();
    TextFieldState *const companyMemoText = field<TextFieldState>();

    QProperty<QString> &statusError() { return status->errorText; }
    QProperty<QString> &searchBizNoError() { return searchBizNoText->errorText; }
    QProperty<QString> &postCodeError() { return postCodeText->errorText; }
    QProperty<QString> &roadAddressError() { return roadAddressText->errorText; }
    QProperty<QString> &taxEmailError() { return taxEmailText->errorText; }
    QProperty<QString> &companyTelError() { return companyTelText->errorText; }
    QProperty<QString> &companyMobileError() { return companyMobileText->errorText; }
    QProperty<QString> &companyFaxError() { return companyFaxText->errorText; }
    QProperty<QString> &companyEmailError() { return companyEmailText->errorText; }

    // True while the record being edited has no id (adding).
    bool isNew();
    // biz.no of the record being edited; empty while adding.
    QString storedBizNo();
    // Whether a partner of this kind is stored with this number; nothing when the backend
    // could not tell. No overlay, no snackbar.
    QCoro::Task<std::optional<bool>> isExistedBizNo(QString bizNo);
    // The lookup's findings: the seven business values and no error under the lookup field.
    void applyLookup(const QVariantMap &biz);

protected:
    // The business tab's rows of a field table (status, the looked-up number, the business
    // data, the place and the tax e-mail), in the order they are checked; on tab 0. address is
    // the table's part for bizAddress (bizAddressPart), which must live as long as the table.
    template<typename Record>
    QList<RecordField<Record>> bizFields(const RecordPart<Record> *address) const;
    // bizAddress in a field table: loaded and taken as is, never refused.
    template<typename Record>
    RecordPart<Record> bizAddressPart();
    // The company's numbers (shown hyphenated, stored as digits), e-mail and memo, on `tab`.
    template<typename Record>
    QList<RecordField<Record>> companyFields(int tab) const;
    // A number shown by the contact formatter and stored as digits; `complete` when it must be
    // given, otherwise empty passes too.
    template<typename Record>
    static RecordField<Record> contactField(std::function<QString &(Record &)> at, TextFieldState *state,
                                            const QString &errorText, int tab, bool required);

    // The record controller's configuration both kinds share: the table, newest first, the
    // duplicate number's text and the console note.
    RecordConfig recordConfig(QProperty<QList<QVariantMap>> *list, QProperty<QVariantMap> *record,
                              std::function<std::optional<QVariantMap>()> checkInput,
                              std::function<void(const QVariantMap &)> fillForm,
                              std::function<void()> clearForm, QString listColumns);

private:
    PartnerTable m_table;
    // bizAddress as last loaded.
    QString m_loadedBizAddress;
};

// Rules shared by both field tables.
namespace PartnerRules {
// A telephone field passes once the contact formatter has hyphenated a complete number.
bool isCompleteNumber(const QString &number);
bool isCompleteOrEmpty(const QString &number);
bool isEmailOrEmpty(const QString &text);
bool isTaxEmail(const QString &text);
bool isBizNo(const QString &text);
QString shownNumber(const QString &stored);
QString storedNumber(const QString &shown);
} // namespace PartnerRules

template<typename Record>
RecordField<Record> PartnerController::contactField(std::function<QString &(Record &)> at, TextFieldState *state,
                                                    const QString &errorText, int tab, bool required)
{
    return {.state = state,
            .errorText = errorText,
            .accepts = required ? &PartnerRules::isCompleteNumber : &PartnerRules::isCompleteOrEmpty,
            .at = std::move(at),
            .section = tab,
            .shown = &PartnerRules::shownNumber,
            .stored = &PartnerRules::storedNumber};
}

template<typename Record>
RecordPart<Record> PartnerController::bizAddressPart()
{
    return {
        .load = [this](const Record &record) {
            bizAddress = record.biz.address;
            m_loadedBizAddress = record.biz.address;
        },
        .take = [this](Record &record) {
            // As the lookup gave it, untrimmed.
            record.biz.address = bizAddress.value();
            return true;
        },
        .isModified = [this] { return bizAddress.value() != m_loadedBizAddress; },
    };
}

template<typename Record>
QList<RecordField<Record>> PartnerController::bizFields(const RecordPart<Record> *address) const
{
    const auto biz = [](QString BizData::*member) { return memberAt<Record>(&Record::biz, member); };
    const auto place = [](QString PostalAddress::*member) {
        return memberAt<Record>(&Record::biz, &BizData::place, member);
    };
    const auto optional = [](std::function<QString &(Record &)> at, TextFieldState *state) {
        return RecordField<Record>{.state = state, .accepts = anyText, .at = std::move(at)};
    };
    const QString placeError = QStringLiteral("사업장 주소를 입력해주세요");
    return {
        {.member = &Record::status, .choice = status, .choices = &partnerStatusLabels(),
         .fallback = QStringLiteral("active"), .errorText = QStringLiteral("거래상태를 선택해주세요.")},
        // Filled by the lookup: its error shows under the lookup field.
        {.state = bizNoText, .errorText = QStringLiteral("사업자를 조회해주세요"), .accepts = &PartnerRules::isBizNo,
         .at = biz(&BizData::no), .errorAt = searchBizNoText},
        optional(biz(&BizData::name), bizNameText),
        optional(biz(&BizData::rep), bizRepText),
        optional(biz(&BizData::uptae), bizUptaeText),
        optional(biz(&BizData::jongmok), bizJongmokText),
        optional(biz(&BizData::upjong), bizUpjongText),
        {.part = address},
        {.state = postCodeText, .errorText = placeError, .at = place(&PostalAddress::postCode)},
        {.state = roadAddressText, .errorText = placeError, .at = place(&PostalAddress::roadAddress)},
        optional(place(&PostalAddress::detailAddress), detailAddressText),
        {.state = taxEmailText, .errorText = QStringLiteral("이메일을 올바르게 입력해주세요"),
         .accepts = &PartnerRules::isTaxEmail, .at = biz(&BizData::taxEmail)},
    };
}

template<typename Record>
QList<RecordField<Record>> PartnerController::companyFields(int tab) const
{
    const auto company = [](QString CompanyData::*member) { return memberAt<Record>(&Record::company, member); };
    return {
        contactField<Record>(company(&CompanyData::tel), companyTelText,
                             QStringLiteral("회사 TEL를 올바르게 입력해주세요"), tab, false),
        contactField<Record>(company(&CompanyData::mobile), companyMobileText,
                             QStringLiteral("회사 모바일을 올바르게 입력해주세요"), tab, false),
        contactField<Record>(company(&CompanyData::fax), companyFaxText,
                             QStringLiteral("회사 FAX를 올바르게 입력해주세요"), tab, false),
        {.state = companyEmailText, .errorText = QStringLiteral("회사 이메일을 올바르게 입력해주세요"),
         .accepts = &PartnerRules::isEmailOrEmpty, .at = company(&CompanyData::email), .section = tab},
        {.state = companyMemoText, .accepts = anyText, .at = company(&CompanyData::memo), .section = tab},
    };
}
