/*
 * A form dialog for adding or editing one FAQ, bound to the registry's FAQ controller. Its
 * visibility, order, question and answer fields write into the controller's inputs. Whether it
 * edits is read from the controller at construction, and that fixes both the title and whether
 * submit updates or inserts. Delete, refresh and the record shown with the table are also passed
 * to the controller.
 */
#include "screens/board/faq/board_faq_alert_dialog.h"

#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_visibility.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool editingNow()
{
    // This runs twice in the initialiser list, once for the editing flag and once for the title,
    // both before the dialog's own members exist.
    return Registry::instance().find<BoardFaqController>()->isEditing();
}

} // namespace

BoardFaqAlertDialog::BoardFaqAlertDialog(QWidget *parent)
    : FormScaffold(Dialog, u"boardFaq"_s, editingNow(), editingNow() ? u"FAQ 수정"_s : u"FAQ 등록"_s, parent)
{
    setObjectName(u"boardFaqAlertDialog"_s);
    auto *c = Registry::instance().find<BoardFaqController>();

    FormBody *form = body();
    form->setContentWidth(contentWidth, contentWidth);
    form->setGroupSpacing(24);
    form->setContentMargins(0, 8, 0, 24);
    form->addComboBox(u"Visibility"_s, u" 분류"_s, c->visibility, boardVisibilities(), u"분류"_s);
    // Any characters go in; only validation checks the number.
    QLineEdit *order = form->addLineEdit(u"Order"_s, u" 순서"_s, c->orderInput, u"순서 번호를 입력해주세요."_s);
    form->addTextArea(u"Question"_s, u" 질문"_s, c->questionInput, u"질문을 입력해주세요"_s, 2);
    form->addTextArea(u"Answer"_s, u" 답변"_s, c->answerInput, u"답변을 입력해주세요"_s, 4);

    // Captured by value so that submit keeps the mode the dialog opened with, even if the
    // controller's state changes later.
    const bool editing = isEditing();
    setActions({
        .owner = c,
        .submit = [c, editing] { return editing ? c->updateFaq() : c->insertFaq(); },
        .remove = [c] { return c->deleteFaq(); },
        .refresh = [c] { return c->fetchFaqList(); },
        .table = Faq::table(),
        .record = [c] { return c->faq.value(); },
    });
    // Return in the order field submits the form, and the field takes focus when the dialog opens.
    submitOnReturn(order);
    order->setFocus();
}

void BoardFaqAlertDialog::open()
{
    runDetached(Navigator::instance().showDialog([] { return new BoardFaqAlertDialog; }, false));
}
