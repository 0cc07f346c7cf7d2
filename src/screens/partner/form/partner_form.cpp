/*
 * The base page of the partner forms: it takes the edit mode from the controller for FormScaffold
 * and wires submit, remove, refresh and the current record to the controller's record operations.
 */
#include "screens/partner/form/partner_form.h"

#include "screens/partner/common/partner_controller.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

// The controller is dereferenced here, so it must not be null.
PartnerForm::PartnerForm(PartnerController *controller, const QString &namePrefix,
                         const QString &addTitle, const QString &editTitle, QWidget *parent)
    : FormScaffold(Page, namePrefix, !controller->isNew(), addTitle, editTitle, parent),
      m_controller(controller)
{}

void PartnerForm::setUpActions()
{
    PartnerController *c = m_controller;
    const QPointer<QTabWidget> tabs(tabWidget());
    const bool editing = isEditing();
    if (!editing)
        setSubmitText(u"추가"_s, u":/icons/add.svg"_s);
    setActions({
        .owner = c,
        .submit =
            [self = QPointer(this), c, editing, tabs] {
                // The typed text is committed before insert or update, so validation sees the
                // field's latest value.
                if (self)
                    self->commitTyping();
                // Validation runs before the operation first waits, so its errors are known here.
                QCoro::Task<bool> write = editing ? c->records().update() : c->records().insert();
                // The tab of the first field in error, so the user sees why.
                const std::optional<int> tab = c->tabInError();
                // The QPointer covers a tab widget already destroyed, and the count check keeps an
                // index past its tabs from being applied.
                if (tabs && tab && *tab < tabs->count())
                    tabs->setCurrentIndex(*tab);
                return write;
            },
        .remove = [c] { return c->records().remove(); },
        .refresh = [c] { return c->records().fetchList(); },
        .table = c->table().table,
        .record = [c] { return c->records().record().value(); },
    });
}
