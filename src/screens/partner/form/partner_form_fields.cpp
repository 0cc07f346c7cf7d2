/*
 * Builds the widgets both partner forms share onto FormBody instances, binding each line edit to
 * one of the controller's TextFieldState members. The business tab wires the lookup button and
 * Enter in the lookup field to the registration lookup, and the address button to
 * searchAddressInto, each connection using the controller as its context. Business fields are
 * disabled and the post code and road address are read only, so only the lookup and the address
 * search change them. The company fields add the three number fields with the contact formatter,
 * then the e-mail and the memo.
 */
#include "screens/partner/form/partner_form_fields.h"

#include "screens/partner/form/partner_address_fill.h"
#include "screens/partner/common/partner_biz_lookup.h"
#include "screens/partner/common/partner_controller.h"
#include "screens/partner/common/partner_labels.h"

#include "formatters/biz_no_formatter.h"
#include "formatters/contact_formatter.h"
#include "kit/state/bound_task.h"
#include "kit/state/focus_handle.h"
#include "kit/widgets/form_body.h"
#include "kit/state/text_field_state.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/divider.h"
#include "ui/svg_icon.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *readOnlyField(QLineEdit *edit)
{
    edit->setReadOnly(true);
    return edit;
}

} // namespace

namespace PartnerFormFields {

void setUpTab(FormBody *body)
{
    body->setContentWidth(0, 400);
    body->setContentMargins(16, 16, 16, 16);
}

QPushButton *searchButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    // The icon colour is the theme's primary colour for the mode current when the button is built.
    button->setIcon(svgIcon(u":/icons/search.svg"_s, colorScheme(ThemeMode::instance().mode()).primary));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void makeContactField(QLineEdit *edit)
{
    // The hint asks input methods for digits; the formatter attached next adds the hyphens.
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    ContactFormatter::attach(edit);
}

void addBizTab(FormBody *body, const QString &prefix, PartnerController *c)
{
    setUpTab(body);
    body->addComboBox(u"Status"_s, QString(), c->status, partnerStatusLabels(), u"거래 상태"_s);

    QPushButton *lookup = searchButton(u"조회"_s, prefix + u"LookupButton"_s);
    QLineEdit *searchBizNo = body->addLineEdit(u"SearchBizNo"_s, u"사업자번호 10자리"_s, c->searchBizNoText,
                                               u"- 없이 숫자만 (10자리)"_s, lookup);
    searchBizNo->setInputMethodHints(Qt::ImhDigitsOnly);
    BizNoFormatter::attach(searchBizNo);
    // The connections end with the controller.
    const auto runLookup = [c] { runFor(c, searchPartnerBiz(c)); };
    QObject::connect(lookup, &QPushButton::clicked, c, runLookup);
    QObject::connect(searchBizNo, &QLineEdit::returnPressed, c, runLookup);

    body->addWidget(new Divider(Qt::Horizontal));

    // Only the registration lookup (or a stored row) fills the business data.
    const struct
    {
        QString key;
        QString label;
        TextFieldState *state;
    } bizFields[] = {
        {u"BizNo"_s, u" 사업자 번호"_s, c->bizNoText},
        {u"BizName"_s, u" 상호명"_s, c->bizNameText},
        {u"BizRep"_s, u" 대표자명"_s, c->bizRepText},
        {u"BizUptae"_s, u" 업태"_s, c->bizUptaeText},
        {u"BizJongmok"_s, u" 종목"_s, c->bizJongmokText},
        {u"BizUpjong"_s, u" 업종"_s, c->bizUpjongText},
    };
    for (const auto &field : bizFields)
        body->addLineEdit(field.key, field.label, field.state)->setEnabled(false);

    // The business-place address comes from the address search; only the detail is typed.
    QPushButton *addressSearch = searchButton(u"주소 검색"_s, prefix + u"AddressSearchButton"_s);
    // The post code and road address stay enabled but read only, so they can be focused and
    // selected but not typed into.
    readOnlyField(body->addLineEdit(u"PostCode"_s, u" 사업장 주소"_s, c->postCodeText, u"우편번호"_s, addressSearch));
    readOnlyField(body->addLineEdit(u"RoadAddress"_s, QString(), c->roadAddressText, u"도로명 주소"_s));
    QLineEdit *detail = body->addLineEdit(u"DetailAddress"_s, QString(), c->detailAddressText,
                                          u"상세 주소를 입력해주세요"_s);
    detail->setAccessibleName(u"상세 주소"_s);
    // The focus handle is attached here so that searchAddressInto can move the focus to this field
    // after filling the address.
    c->detailAddressFocus->attach(detail);
    QObject::connect(addressSearch, &QPushButton::clicked, c, [c] {
        searchAddressInto(c, {c->postCodeText, c->roadAddressText, c->detailAddressText, c->detailAddressFocus});
    });

    body->addLineEdit(u"TaxEmail"_s, u" 세금계산서 Email"_s, c->taxEmailText,
                      u"전자세금계산서 이메일을 입력해주세요"_s);
}

void addCompanyFields(FormBody *body, PartnerController *c)
{
    // The three number fields share this hint and the contact formatter; the e-mail and memo
    // fields take neither.
    const QString numberHint = u"- 없이 숫자만 입력해주세요"_s;
    makeContactField(body->addLineEdit(u"CompanyTel"_s, u" 회사 TEL"_s, c->companyTelText, numberHint));
    makeContactField(body->addLineEdit(u"CompanyMobile"_s, u" 회사 모바일"_s, c->companyMobileText, numberHint));
    makeContactField(body->addLineEdit(u"CompanyFax"_s, u" 회사 팩스"_s, c->companyFaxText, numberHint));
    body->addLineEdit(u"CompanyEmail"_s, u" 회사 이메일"_s, c->companyEmailText, u"이메일을 입력해주세요"_s);
    body->addTextArea(u"CompanyMemo"_s, u" 메모"_s, c->companyMemoText, QString(), 2);
}

} // namespace PartnerFormFields
