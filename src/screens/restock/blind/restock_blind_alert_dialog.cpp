/*
 * Builds the blind restock form on the controller's field states: a category combo, a name field
 * with catalogue suggestions and a free-text date field. Submit, delete and refresh are wired to
 * the controller. The public constructor finds the shared controller in the Registry, and open()
 * shows a fresh dialog without waiting for it to close.
 */
#include "screens/restock/blind/restock_blind_alert_dialog.h"

#include "screens/restock/blind/controller/blind_categories.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_entry.h"
#include "screens/restock/blind/restock_name_completer.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

RestockBlindAlertDialog::RestockBlindAlertDialog(QWidget *parent)
    : RestockBlindAlertDialog(Registry::instance().find<RestockBlindController>(), parent)
{}

RestockBlindAlertDialog::RestockBlindAlertDialog(RestockBlindController *c, QWidget *parent)
    : FormScaffold(Dialog, u"restock"_s, c->isEditing(), u"블라인드 재입고일정 등록"_s,
                   u"블라인드 재입고일정 수정"_s, parent)
{
    setObjectName(u"restockBlindAlertDialog"_s);

    FormBody *form = body();
    form->setContentWidth(minContentWidth, maxContentWidth);
    // A code outside the table (an old row) selects nothing and shows the hint.
    form->addComboBox(u"Category"_s, u" 분류"_s, c->selectedCategory, blindCategories(), u"분류"_s);
    QLineEdit *name =
        form->addLineEdit(u"Name"_s, u" 제품명"_s, c->nameInput, u"제품명을 입력해주세요"_s);
    // The completer becomes a child of the name field, so it goes with the dialog; it re-reads the
    // product names whenever selectedCategory changes.
    new RestockNameCompleter(name, c->selectedCategory, c->productNames);
    QLineEdit *date = form->addLineEdit(u"Date"_s, u" 재입고 날짜"_s, c->dateInput,
                                        u"ex) 단종, 품절, 확인중, 01.01(목)"_s);
    setMaximumWidth(maxContentWidth + 48);

    // The mode is copied into the submit lambda, so this dialog keeps inserting or updating as it
    // was built even if the controller's state changes later.
    const bool editing = isEditing();
    setActions({
        .owner = c,
        .submit = [c,
                   editing] { return editing ? c->updateRestockBlind() : c->insertRestockBlind(); },
        .remove = [c] { return c->deleteRestockBlind(); },
        .refresh = [c] { return c->fetchRestockBlindList(); },
        .table = RestockEntry::table(),
        .record = [c] { return c->restockBlind.value(); },
    });
    // Return in either text field submits the form; the completer's event filter stops Enter on a
    // highlighted suggestion from doing so.
    submitOnReturn(name);
    submitOnReturn(date);
    name->setFocus();
}

void RestockBlindAlertDialog::open()
{
    // The factory builds the dialog only when shown, and the returned task runs detached, so
    // open() returns at once.
    runDetached(
        Navigator::instance().showDialog([] { return new RestockBlindAlertDialog; }, false));
}
