#pragma once

#include "partner_list_tab.h"

#include <QPointer>
#include <QPropertyNotifier>

class PartnerSupplierController;

// The "공장" tab: the suppliers of PartnerSupplierController with their number, name and
// representative, telephone and mobile, registration time and status chip. A tap loads the
// supplier and opens its form.
class PartnerSupplierTab : public PartnerListTab
{
    Q_OBJECT

public:
    explicit PartnerSupplierTab(QWidget *parent = nullptr);

    static QList<PartnerColumn> supplierColumns();

protected:
    void openRow(const QVariantMap &record) override;

private:
    QPointer<PartnerSupplierController> m_controller;
    QPropertyNotifier m_listWatch;
};
