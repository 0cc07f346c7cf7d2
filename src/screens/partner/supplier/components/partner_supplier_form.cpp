#include "partner_supplier_form.h"

#include "partner_form_fields.h"
#include "partner_supplier_controller.h"
#include "partner_supplier_form_biz_tab.h"
#include "partner_supplier_form_company_tab.h"

#include "kit/focus_handle.h"
#include "kit/text_field_state.h"
#include "kit/form_body.h"
#include "kit/registry.h"

#include <QPointer>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

PartnerSupplierController *controller()
{
    return Registry::instance().find<PartnerSupplierController>();
}

bool editingNow()
{
    return !controller()->isNew();
}

} // namespace

PartnerSupplierForm::PartnerSupplierForm(QWidget *parent)
    : FormScaffold(Page, u"supplier"_s, editingNow(),
                   editingNow() ? u"거래처(공장) 편집"_s : u"거래처(공장) 등록"_s, parent)
{
    setObjectName(u"supplierForm"_s);
    PartnerSupplierController *c = controller();
    PartnerSupplierFormBizTab::build(addTab(u"사업자"_s, u"BizTab"_s), c);
    PartnerSupplierFormCompanyTab::build(addTab(u"회사"_s, u"CompanyTab"_s), c);

    // Rule order of checkInputData, by the tab that shows each error.
    const QList<QList<QProperty<QString> *>> errorsByTab = {
        {&c->statusError, &c->searchBizNoError(), &c->postCodeError(), &c->roadAddressError(),
         &c->taxEmailError()},
        {&c->companyTelError(), &c->companyMobileError(), &c->companyFaxError(), &c->companyEmailError()},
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
                QCoro::Task<bool> write = editing ? c->updateSupplier() : c->insertSupplier();
                PartnerFormFields::revealFirstError(tabs, errorsByTab);
                return write;
            },
        .remove = [c] { return c->deleteSupplier(); },
        .refresh = [c] { return c->fetchSupplierList(); },
    });
}
