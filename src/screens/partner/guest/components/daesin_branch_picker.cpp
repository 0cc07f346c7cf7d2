/*
 * Lets the user pick a Daesin Freight branch in a line edit from a popup list. The list's rows
 * come from DaesinBranchChoice::options for the current text, and each row keeps its position in
 * the branch list under Qt::UserRole. Picking a row passes that position to choose, which stores
 * the normalised row in the guest's daesinBranch and puts its name in the field. Two property
 * notifiers keep the field in step with daesinBranch and refresh the list when branches arrive.
 * The event filter opens the list on focus or click, and on a real focus loss it hides the list
 * and calls commit.
 */
#include "screens/partner/guest/components/daesin_branch_picker.h"

#include "screens/partner/guest/components/daesin_branch_choice.h"
#include "controllers/daesin_branch_controller.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"

#include "kit/state/focus_handle.h"
#include "kit/state/text_field_state.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPropertyNotifier>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

// Parented to the edit, so it is deleted with it. A null guest or branch controller only skips the
// matching watch.
DaesinBranchPicker::DaesinBranchPicker(QLineEdit *edit, PartnerGuestController *guest,
                                       DaesinBranchController *branches)
    : QObject(edit), m_edit(edit), m_guest(guest), m_branches(branches)
{
    m_model = new QStandardItemModel(this);
    // The options are worked out here (DaesinBranchChoice::options); the completer only shows
    // them and reports the one taken.
    m_completer = new QCompleter(m_model, this);
    // The completer does no filtering of its own, so every model row is shown: the rows already
    // are the matches.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Keeps the rows in the order options returned them.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(8);
    m_completer->setWidget(edit);
    // For example, an edit named guestDaesinBranchLineEdit gets a popup named
    // guestDaesinBranchLineEditPopup.
    m_completer->popup()->setObjectName(edit->objectName() + u"Popup"_s);
    m_completer->popup()->setAccessibleName(u"대신화물 영업소 목록"_s);
    // The row's UserRole holds the position in branchList(), not the popup row, so choose can
    // index the full list.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { choose(index.data(Qt::UserRole).toInt()); });

    // textEdited fires only on user edits and not on setText, so the texts written by choose,
    // commit and showChosen do not reopen the list.
    connect(edit, &QLineEdit::textEdited, this, [this] { showOptions(); });
    edit->installEventFilter(this);

    if (guest) {
        // The notifier stays registered while the unique_ptr holds it.
        m_chosenWatch = std::make_unique<QPropertyNotifier>(guest->daesinBranch.addNotifier([this] { showChosen(); }));
        // Drops the notifier once the controller that owns the watched property is gone.
        connect(guest, &QObject::destroyed, this, [this] { m_chosenWatch.reset(); });
    }
    if (branches) {
        m_listWatch = std::make_unique<QPropertyNotifier>(branches->daesinBranchList.addNotifier([this] {
            // Branches that arrive while the user is in the field are offered at once.
            if (m_edit && m_edit->hasFocus())
                showOptions();
        }));
        connect(branches, &QObject::destroyed, this, [this] { m_listWatch.reset(); });
    }
    // Shows the guest's current branch right away.
    showChosen();
}

DaesinBranchPicker::~DaesinBranchPicker() = default;

QList<QVariantMap> DaesinBranchPicker::branchList() const
{
    // Without a branch controller the list is empty, so showOptions hides the popup.
    return m_branches ? m_branches->daesinBranchList.value() : QList<QVariantMap>();
}

void DaesinBranchPicker::showOptions()
{
    if (!m_edit)
        return;
    // A single copy is used both to pick positions and to read names, so the two always agree.
    const QList<QVariantMap> branches = branchList();
    m_model->clear();
    for (int position : DaesinBranchChoice::options(m_edit->text(), branches)) {
        auto *item = new QStandardItem(branches.at(position).value(u"branch"_s).toString());
        item->setData(position, Qt::UserRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    // When nothing matches, the popup is hidden instead of being shown empty.
    if (m_model->rowCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    // The rows are already filtered, so the completer gets no prefix to match against.
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
    // Enter takes the highlighted option, the first one until the arrows move it.
    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
}

void DaesinBranchPicker::choose(int position)
{
    const QList<QVariantMap> branches = branchList();
    // A position that no longer fits the list is ignored. For example, if the list shrank from 5
    // to 3 rows, position 4 does nothing.
    if (!m_guest || position < 0 || position >= branches.size())
        return;
    const QVariantMap choice = DaesinBranchChoice::fromRow(branches.at(position));
    // Assigning triggers the daesinBranch notifier, which runs showChosen.
    m_guest->daesinBranch = choice;
    if (m_edit)
        m_edit->setText(choice.value(u"branch"_s).toString());
}

// DaesinBranchChoice::onLeave decides from the typed text, the current choice and the list which
// branch and text remain. Each one is written only when it differs.
void DaesinBranchPicker::commit()
{
    if (!m_guest || !m_edit)
        return;
    const DaesinBranchChoice::Leave result =
        DaesinBranchChoice::onLeave(m_edit->text(), m_guest->daesinBranch.value(), branchList());
    // Assigns only a different branch, so an unchanged choice does not count as a write.
    if (result.branch != m_guest->daesinBranch.value())
        m_guest->daesinBranch = result.branch;
    if (m_edit->text() != result.text)
        m_edit->setText(result.text);
}

// Copies the chosen branch's name into the field. An empty branch gives an empty field.
void DaesinBranchPicker::showChosen()
{
    if (!m_guest || !m_edit)
        return;
    const QString name = m_guest->daesinBranch.value().value(u"branch"_s).toString();
    // Skips setText when the text already matches, so the cursor is not reset.
    if (m_edit->text() != name)
        m_edit->setText(name);
}

bool DaesinBranchPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus coming back from the popup or from window activation does not rebuild the
            // list.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                showOptions();
            break;
        }
        case QEvent::FocusOut: {
            // The option list taking the focus, or another window, is not leaving the field.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                m_completer->popup()->hide();
                // The popup is hidden first, then the typed text is applied.
                commit();
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // A click on a field that already has focus brings no FocusIn, so a closed list is
            // reopened here.
            if (!m_completer->popup()->isVisible())
                showOptions();
            break;
        default:
            break;
        }
    }
    // No event is consumed, so the edit still handles each one itself.
    return QObject::eventFilter(watched, event);
}
