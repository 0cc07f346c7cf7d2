#pragma once

#include "partner_controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// The partner factories (거래처(공장)): the partner controller on the suppliers table, whose
// business number is a column of its own and stored once only.
class PartnerSupplierController : public PartnerController
{
    Q_OBJECT

public:
    explicit PartnerSupplierController(QObject *parent = nullptr);
    ~PartnerSupplierController() override;

    // id, created_at, biz_no, status and search of every supplier, in the backend's order.
    QProperty<QList<QVariantMap>> &supplierList = partnerList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> &supplier = partner;

    void clearSupplier() { clearPartnerFields(); }
    // {status, biz, company} with trimmed texts and digits-only numbers, or nothing after
    // marking the first field that fails.
    std::optional<QVariantMap> checkInputData();
    QCoro::Task<std::optional<bool>> isExistedSupplier(QString bizNo)
    {
        return isExistedBizNo(std::move(bizNo));
    }

    QCoro::Task<bool> fetchSupplierList() { return fetchList(); }
    QCoro::Task<bool> fetchSupplier(QString id) { return fetchRecord(std::move(id)); }
    QCoro::Task<bool> insertSupplier() { return insertRecord(); }
    QCoro::Task<bool> updateSupplier() { return updateRecord(); }
    QCoro::Task<bool> deleteSupplier() { return deleteRecord(); }

    // The suppliers row for an input map of checkInputData, without the audit fields.
    static QVariantMap supplierRow(const QVariantMap &input);
    void fillSupplier(const QVariantMap &row);

    void clearForm() override { clearSupplier(); }
    std::optional<QVariantMap> checkInput() override { return checkInputData(); }
    void fillForm(const QVariantMap &row) override { fillSupplier(row); }

    static constexpr QStringView featureName = u"거래처";
};
