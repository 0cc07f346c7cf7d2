#include "partner_guest_form.h"

#include "partner_form_fields.h"
#include "partner_guest_controller.h"
#include "partner_guest_form_biz_tab.h"
#include "partner_guest_form_company_tab.h"
#include "partner_guest_form_delivery_tab.h"

#include "kit/focus_handle.h"
#include "kit/text_field_state.h"
#include "kit/form_body.h"
#include "kit/registry.h"

#include <QPointer>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

PartnerGuestController *controller()
{
    return Registry::instance().find<PartnerGuestController>();
}

bool editingNow()
{
    return !controller()->isNew();
}

} // namespace

PartnerGuestForm::PartnerGuestForm(QWidget *parent)
    : FormScaffold(Page, u"guest"_s, editingNow(),
                   editingNow() ? u"거래처(비회원) 편집"_s : u"거래처(비회원) 등록"_s, parent),
      m_controller(controller())
{
    setObjectName(u"guestForm"_s);
    PartnerGuestController *c = m_controller;
    PartnerGuestFormBizTab::build(addTab(u"사업자"_s, u"BizTab"_s), c);
    PartnerGuestFormCompanyTab::build(addTab(u"회사"_s, u"CompanyTab"_s), c);
    m_delivery = addTab(u"배송지"_s, u"DeliveryTab"_s);
    connect(tabWidget(), &QTabWidget::currentChanged, this, &PartnerGuestForm::buildDeliveryTabOnce);

    const QList<QList<QProperty<QString> *>> errorsByTab = {
        {&c->statusError, &c->searchBizNoError(), &c->postCodeError(), &c->roadAddressError(),
         &c->taxEmailError()},
        {&c->managerNameError(), &c->managerContactError(), &c->companyTelError(), &c->companyMobileError(),
         &c->companyFaxError(), &c->companyEmailError()},
        {&c->receiverNameError(), &c->receiverContactError(), &c->deliveryTypeError, &c->daesinBranchError,
         &c->parcelPostCodeError(), &c->parcelRoadAddressError()},
    };
    const QPointer<QTabWidget> tabs(tabWidget());
    const bool editing = isEditing();
    if (!editing)
        setSubmitText(u"추가"_s, u":/icons/add.svg"_s);
    setActions({
        .owner = c,
        .submit =
            [c, editing, tabs, errorsByTab] {
                // Validation runs before the operation first waits, so its errors are known here.
                QCoro::Task<bool> write = editing ? c->updateGuest() : c->insertGuest();
                PartnerFormFields::revealFirstError(tabs, errorsByTab);
                return write;
            },
        .remove = [c] { return c->deleteGuest(); },
        .refresh = [c] { return c->fetchGuestList(); },
    });
}

void PartnerGuestForm::buildDeliveryTabOnce(int shownTab)
{
    if (m_deliveryBuilt || shownTab != DeliveryTab || !m_controller)
        return;
    m_deliveryBuilt = true;
    PartnerGuestFormDeliveryTab::build(m_delivery, m_controller);
}
