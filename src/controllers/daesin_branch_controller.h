#pragma once

#include "kit/state/controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QVariantMap>

// The Daesin Freight branch offices that a guest's delivery can name. Read once, when the
// guest form's delivery tab first needs them; a failed read leaves the list as it was, quietly.
class DaesinBranchController : public Controller
{
    Q_OBJECT

public:
    explicit DaesinBranchController(QObject *parent = nullptr);
    ~DaesinBranchController() override;

    void onInit() override;

    // id, code and branch of every branch, in the backend's order.
    QProperty<QList<QVariantMap>> daesinBranchList;

    // No overlay and no snackbar: the picker simply offers what arrived.
    QCoro::Task<bool> fetchDaesinBranchList();
};
