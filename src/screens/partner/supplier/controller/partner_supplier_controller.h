#pragma once

#include "screens/partner/common/partner_controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// The partner factories (거래처(공장)): the kit's record controller on table "suppliers", whose
// business number is a column of its own and stored once only, with the form's fields in one
// table.
class PartnerSupplierController : public PartnerController
{
    Q_OBJECT

public:
    explicit PartnerSupplierController(QObject *parent = nullptr);
    ~PartnerSupplierController() override;

    // id, created_at, updated_at, biz_no, status and search of every supplier, newest first.
    QProperty<QList<QVariantMap>> supplierList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> supplier;

    RecordController &records() override { return m_records; }
    std::optional<int> tabInError() const override { return m_fields.sectionInError(); }
    bool hasUnsavedChanges() const override;

    void clearSupplier() { m_records.clear(); }
    // The supplier with trimmed texts and digits-only numbers, or nothing after marking the
    // first field that fails.
    std::optional<Supplier> checkInputData();
    QCoro::Task<std::optional<bool>> isExistedSupplier(QString bizNo) { return isExistedBizNo(std::move(bizNo)); }

    QCoro::Task<bool> fetchSupplierList() { return m_records.fetchList(); }
    QCoro::Task<bool> fetchSupplier(QString id) { return m_records.fetchRecord(std::move(id)); }
    // Puts a stored row into the form; reads nothing.
    void fillSupplier(const QVariantMap &row) { m_records.load(row); }
    QCoro::Task<bool> insertSupplier() { return m_records.insert(); }
    QCoro::Task<bool> updateSupplier() { return m_records.update(); }
    QCoro::Task<bool> deleteSupplier() { return m_records.remove(); }

    static constexpr QStringView featureName = u"거래처";

private:
    const RecordPart<Supplier> m_bizAddress = bizAddressPart<Supplier>();
    // In the order they are checked: the business tab, then the company tab.
    const FieldTable<Supplier> m_fields{bizFields<Supplier>(&m_bizAddress) + companyFields<Supplier>(1)};
    RecordController m_records;
};
