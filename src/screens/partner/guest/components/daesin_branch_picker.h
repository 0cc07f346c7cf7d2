#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class DaesinBranchController;
class PartnerGuestController;
class QCompleter;
class QLineEdit;
class QPropertyNotifier;
class QStandardItemModel;

// Turns a line edit into the branch picker of the guest form: it offers the branches whose
// names contain the text typed (all of them for an empty field), in the list's order, with the
// first one highlighted; choosing one (pointer, or Enter on the highlighted one) sets the
// guest's daesinBranch and shows its name. Typing alone changes nothing; leaving the field
// applies DaesinBranchChoice::onLeave. Lives as a child of the line edit.
class DaesinBranchPicker : public QObject
{
    Q_OBJECT

public:
    DaesinBranchPicker(QLineEdit *edit, PartnerGuestController *guest, DaesinBranchController *branches);
    ~DaesinBranchPicker() override;

    QCompleter *completer() const { return m_completer; }
    // Shows the options for the field's text now (the field does it on focus, click and typing).
    void showOptions();
    // Applies the typed text as leaving the field does; a save calls it first, since a button
    // press does not take the focus on every platform.
    void commit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int position);
    void showChosen();
    QList<QVariantMap> branchList() const;

    QPointer<QLineEdit> m_edit;
    QPointer<PartnerGuestController> m_guest;
    QPointer<DaesinBranchController> m_branches;
    QStandardItemModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;
    std::unique_ptr<QPropertyNotifier> m_chosenWatch;
    std::unique_ptr<QPropertyNotifier> m_listWatch;
};
