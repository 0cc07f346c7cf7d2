#pragma once

#include <QString>

class FormBody;
class PartnerController;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces both partner forms are made of, on the kit's form bodies. Widget names come from
// the form's prefix ("supplier", "guest") and the field's key, as FormBody names them.
namespace PartnerFormFields {

// Each tab's column: at most 400 wide, at the top centre.
void setUpTab(FormBody *body);

// The "사업자" tab (set up as every tab): status, lookup field with "조회", divider, the
// business fields (read only), the business-place address with "주소 검색", the detail address
// and the tax-invoice e-mail. Its buttons are <prefix>LookupButton and <prefix>AddressSearchButton.
void addBizTab(FormBody *body, const QString &prefix, PartnerController *controller);

// " 회사 TEL", " 회사 모바일", " 회사 팩스", " 회사 이메일" and " 메모".
void addCompanyFields(FormBody *body, PartnerController *controller);

// A number field: digits only, hyphens once the number is complete.
void makeContactField(QLineEdit *edit);

// A button with the search icon ("조회", "주소 검색"), named <prefix><key>Button.
QPushButton *searchButton(const QString &text, const QString &objectName);

} // namespace PartnerFormFields
