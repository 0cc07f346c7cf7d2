#pragma once

#include "kit/form_scaffold.h"

#include <QList>
#include <QPointer>
#include <QProperty>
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

    // After the tabs are added; errorsByTab[i] are the error texts tab i shows, in rule order.
    void setUpActions(const QList<QList<QProperty<QString> *>> &errorsByTab);

    // Runs before every save's validation: a field that applies its text only when left.
    virtual void commitTyping() {}

    // The errors of the "사업자" tab and of the company's own fields.
    static QList<QProperty<QString> *> bizErrors(PartnerController *controller);
    static QList<QProperty<QString> *> companyErrors(PartnerController *controller);

private:
    QPointer<PartnerController> m_controller;
};
