#pragma once

#include "partner_controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

class RemoteContext;

// The partner factories (거래처(공장)): the list the supplier tab shows, the supplier being
// edited with every field of its form, and the reads and writes of the suppliers table. One
// source file per kind of remote operation.
class PartnerSupplierController : public PartnerController
{
    Q_OBJECT

public:
    explicit PartnerSupplierController(QObject *parent = nullptr);
    ~PartnerSupplierController() override;

    void onInit() override;

    // id, created_at, biz_no, status and search of every supplier, in the backend's order.
    QProperty<QList<QVariantMap>> supplierList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> supplier;

    QVariantMap currentRecord() const override { return supplier.value(); }
    QCoro::Task<std::optional<bool>> isExistedBizNo(QString bizNo) override;

    // Empty form for a new supplier.
    void clearSupplier();
    // {status, biz, company} with trimmed texts and digits-only numbers, or nothing after
    // marking the first field that fails.
    std::optional<QVariantMap> checkInputData();
    // Whether a supplier with this biz_no is stored; nothing when the backend could not tell.
    QCoro::Task<std::optional<bool>> isExistedSupplier(QString bizNo);

    // Fetch
    QCoro::Task<bool> fetchSupplierList();
    QCoro::Task<bool> fetchSupplier(QString id);
    // Insert
    QCoro::Task<bool> insertSupplier();
    // Update
    QCoro::Task<bool> updateSupplier();
    // Delete
    QCoro::Task<bool> deleteSupplier();

    // The suppliers row for an input map of checkInputData, without the audit fields.
    static QVariantMap supplierRow(const QVariantMap &input);
    // Fills the form from a stored row in the order the form reads it; throws PartnerRowError
    // at the first required value that is missing or not a text (what was filled stays).
    void fillSupplier(const QVariantMap &row);

    static constexpr QStringView featureName = u"거래처";
    static constexpr QStringView table = u"suppliers";
    static constexpr QStringView listColumns = u"id, created_at, biz_no, status, search";
};
