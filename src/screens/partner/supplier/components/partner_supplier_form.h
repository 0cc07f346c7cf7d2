#pragma once

#include "kit/form_scaffold.h"

// The page on which a supplier (factory) is added, changed or deleted: "거래처(공장) 등록" with
// "추가" while the controller holds no stored supplier, else "거래처(공장) 편집" with "삭제" and
// "수정"; the mode is read once, when the page is built. Tabs "사업자" and "회사". A save that
// fails validation shows the tab holding the field in error.
//
// Object names: supplierTitleLabel, supplierBackButton, supplierSubmitButton,
// supplierDeleteButton, supplierTabWidget, and the fields as supplier<Key><Kind>
// (supplierTaxEmailLineEdit, supplierLookupButton, supplierAddressSearchButton, ...).
class PartnerSupplierForm : public FormScaffold
{
    Q_OBJECT

public:
    explicit PartnerSupplierForm(QWidget *parent = nullptr);

    enum Tab { BizTab = 0, CompanyTab = 1 };
};
