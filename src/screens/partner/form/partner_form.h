#pragma once

#include "kit/widgets/form_scaffold.h"

#include <QPointer>
#include <QString>

class PartnerController;

// What the supplier and guest form pages share: the title for the mode (read once, when the
// page is built), "추가" while adding, "삭제" and "수정" while editing, each write followed by
// the list fetch when it succeeds, and, after a save that fails validation, the tab holding
// the first field in error shown.
class PartnerForm : public FormScaffold
{
    Q_OBJECT

protected:
    PartnerForm(PartnerController *controller, const QString &namePrefix, const QString &addTitle,
                const QString &editTitle, QWidget *parent);

    // After the tabs are added (in the order of the controller's field tabs).
    void setUpActions();

    // Runs before every save's validation: a field that applies its text only when left.
    virtual void commitTyping() {}

private:
    QPointer<PartnerController> m_controller;
};
