#pragma once

#include "screens/partner/form/partner_form.h"

#include <QPointer>

class FormBody;
class PartnerGuestController;

// The page on which a guest (non-member customer) is added, changed or deleted, built like the
// supplier form: "거래처(비회원) 등록" / "거래처(비회원) 편집", tabs "사업자", "회사" and "배송지".
// The "배송지" tab is built when it is first shown (which starts loading the branches).
//
// Object names: guestTitleLabel, guestBackButton, guestSubmitButton, guestDeleteButton,
// guestTabWidget, and the fields as guest<Key><Kind> (guestDaesinBranchLineEdit,
// guestParcelAddressSearchButton, ...).
class PartnerGuestForm : public PartnerForm
{
    Q_OBJECT

public:
    explicit PartnerGuestForm(QWidget *parent = nullptr);

    enum Tab { BizTab = 0, CompanyTab = 1, DeliveryTab = 2 };

    bool isDeliveryTabBuilt() const { return m_deliveryBuilt; }

protected:
    void commitTyping() override;

private:
    PartnerGuestForm(PartnerGuestController *controller, QWidget *parent);
    void buildDeliveryTabOnce(int shownTab);

    QPointer<PartnerGuestController> m_controller;
    FormBody *m_delivery = nullptr;
    bool m_deliveryBuilt = false;
};
