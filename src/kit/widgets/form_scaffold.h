#pragma once

#include "kit/state/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class FormBody;
class FormChangeNotice;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class RouteFrame;

using FormWrite = std::function<QCoro::Task<bool>()>;

// What the form's buttons do. Each write is the controller's operation (it validates, closes
// the form and shows its snackbar itself); when it gives true, refresh (the list fetch) starts.
// owner is the controller whose fields the form edits: after a write the refresh runs only while
// it lives, and leaving asks first while it has unsaved changes.
struct FormActions
{
    Controller *owner = nullptr;
    FormWrite submit; // insert in add mode, update in edit mode
    FormWrite remove; // "삭제", edit mode only; runs once the delete question is answered "예"
    FormWrite refresh;
    // Edit mode: the record's table and the record as loaded, so that a colleague's change to
    // it is shown above the fields. Empty: not watched.
    QString table = {};
    std::function<QVariantMap()> record = {};
};

// The frame of every add/edit form, as an in-window dialog or as a full page.
//
// Dialog: the title row (with "삭제" in the error colour at its far right in edit mode), the
// fields (FormBody, scrolling when the window is low), and the "닫기" / submit row.
// Page: a title bar with a back button, the title and the buttons ("삭제" and the submit
// button), then either one FormBody or a tab bar with one FormBody per tab (addTab).
// "삭제" asks ConfirmDialog::askDelete first. "닫기", the back button and Escape leave the form;
// while the owner has unsaved changes they ask ConfirmDialog::askLeave first. A successful write
// closes the form itself, without asking.
//
//   auto *form = new FormScaffold(FormScaffold::Dialog, u"restock"_s, c->isEditing(),
//                                 u"… 등록"_s, u"… 수정"_s);
//   form->body()->addLineEdit(u"Name"_s, u" 제품명"_s, c->nameInput, u"제품명을 입력해주세요"_s);
//   form->setActions({.owner = c,
//                     .submit = [c, editing] { return editing ? c->update() : c->insert(); },
//                     .remove = [c] { return c->remove(); },
//                     .refresh = [c] { return c->fetchList(); }});
//
// Object names: <prefix>DialogTitleLabel (page: <prefix>TitleLabel), <prefix>DeleteButton,
// <prefix>CloseButton, <prefix>SubmitButton, <prefix>BackButton, <prefix>TabWidget; a dialog's
// body is <prefix>DialogScrollArea / <prefix>DialogContentWidget.
class FormScaffold : public QWidget
{
    Q_OBJECT

public:
    enum Kind { Dialog, Page };

    FormScaffold(Kind kind, const QString &namePrefix, bool editing, const QString &title,
                 QWidget *parent = nullptr);
    // The title for the mode: addTitle while adding, editTitle while editing.
    FormScaffold(Kind kind, const QString &namePrefix, bool editing, const QString &addTitle,
                 const QString &editTitle, QWidget *parent = nullptr)
        : FormScaffold(kind, namePrefix, editing, editing ? editTitle : addTitle, parent)
    {}

    bool isEditing() const { return m_editing; }
    Kind kind() const { return m_kind; }

    // The single body of a dialog or of a page without tabs.
    FormBody *body();
    // A page's tab with its own body; the bodies are <prefix><key>ScrollArea/ContentWidget.
    FormBody *addTab(const QString &label, const QString &key);
    QTabWidget *tabWidget() const { return m_tabs; }

    // Builds the buttons. Submit says "수정" in edit mode and "등록" otherwise unless
    // setSubmitText changed it; "삭제" shows in edit mode when remove is given.
    void setActions(FormActions actions);
    // Before setActions: another text (a page's "추가") and an optional icon resource.
    void setSubmitText(const QString &text, const QString &iconResource = {});
    // Page: "삭제" after the submit button instead of before it.
    void setDeleteAfterSubmit(bool after) { m_deleteAfterSubmit = after; }
    // Enter in this field presses the submit button.
    void submitOnReturn(QLineEdit *edit);

    QLabel *titleLabel() const { return m_title; }
    FormChangeNotice *changeNotice() const { return m_notice; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }

    void submit();
    // Asks, then deletes on "예".
    void remove();
    // Closes the form, asking first while it has unsaved changes.
    void leave();

    // The owner's fields differ from what they loaded.
    bool hasUnsavedChanges() const;
    // Not closed yet (a form outside any route counts as open).
    bool isOpen() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void write(const FormWrite &operation);
    void closeForm();
    RouteFrame *route() const;
    QPushButton *makeDeleteButton();
    QPushButton *makeSubmitButton();

    Kind m_kind;
    QString m_prefix;
    bool m_editing;
    bool m_deleteAfterSubmit = false;
    QString m_submitText;
    QString m_submitIcon;
    FormActions m_actions;
    QPointer<Controller> m_owner;
    QLabel *m_title = nullptr;
    FormChangeNotice *m_notice = nullptr;
    QWidget *m_titleRow = nullptr;
    QHBoxLayout *m_titleButtons = nullptr;
    QHBoxLayout *m_bottomButtons = nullptr;
    QVBoxLayout *m_layout = nullptr;
    FormBody *m_body = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_close = nullptr;
};
