#include "partner_form.h"

#include "partner_controller.h"
#include "partner_form_fields.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

PartnerForm::PartnerForm(PartnerController *controller, const QString &namePrefix,
                         const QString &addTitle, const QString &editTitle, QWidget *parent)
    : FormScaffold(Page, namePrefix, !controller->isNew(), addTitle, editTitle, parent),
      m_controller(controller)
{}

QList<QProperty<QString> *> PartnerForm::bizErrors(PartnerController *c)
{
    return {&c->statusError(), &c->searchBizNoError(), &c->postCodeError(), &c->roadAddressError(),
            &c->taxEmailError()};
}

QList<QProperty<QString> *> PartnerForm::companyErrors(PartnerController *c)
{
    return {&c->companyTelError(), &c->companyMobileError(), &c->companyFaxError(),
            &c->companyEmailError()};
}

void PartnerForm::setUpActions(const QList<QList<QProperty<QString> *>> &errorsByTab)
{
    PartnerController *c = m_controller;
    const QPointer<QTabWidget> tabs(tabWidget());
    const bool editing = isEditing();
    if (!editing)
        setSubmitText(u"추가"_s, u":/icons/add.svg"_s);
    setActions({
        .owner = c,
        .submit =
            [self = QPointer(this), c, editing, tabs, errorsByTab] {
                if (self)
                    self->commitTyping();
                // Validation runs before the operation first waits, so its errors are known here.
                QCoro::Task<bool> write = editing ? c->updateRecord() : c->insertRecord();
                PartnerFormFields::revealFirstError(tabs, errorsByTab);
                return write;
            },
        .remove = [c] { return c->deleteRecord(); },
        .refresh = [c] { return c->fetchList(); },
        .table = c->table().table,
        .record = [c] { return c->partner.value(); },
    });
}
