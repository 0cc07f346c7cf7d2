#pragma once

#include "screens/partner/form/partner_form.h"

class PartnerSupplierController;

// The page on which a supplier (factory) is added, changed or deleted: "거래처(공장) 등록" with
// "추가" while the controller holds no stored supplier, else "거래처(공장) 편집" with "삭제" and
// "수정". Tabs "사업자" and "회사".
//
// Object names: supplierTitleLabel, supplierBackButton, supplierSubmitButton,
// supplierDeleteButton, supplierTabWidget, and the fields as supplier<Key><Kind>
// (supplierTaxEmailLineEdit, supplierLookupButton, supplierAddressSearchButton, ...).
class PartnerSupplierForm : public PartnerForm
{
    Q_OBJECT

public:
    explicit PartnerSupplierForm(QWidget *parent = nullptr);

    enum Tab { BizTab = 0, CompanyTab = 1 };

private:
    PartnerSupplierForm(PartnerSupplierController *controller, QWidget *parent);
};
