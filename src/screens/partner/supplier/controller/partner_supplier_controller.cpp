/*
 * Joins the supplier controller to the shared partner controller and to the kit's record
 * controller. The record config ties supplierList and supplier to three callbacks: one turns the
 * checked form into a row, one fills the form from a stored row, and one empties it. Both the fill
 * and the clear callbacks also reset the lookup field.
 */
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

PartnerSupplierController::PartnerSupplierController(QObject *parent)
    : PartnerController({.feature = featureName.toString(),
                         .table = Supplier::table(),
                         .bizNoColumn = Supplier::bizNoKey(),
                         .uniqueBizNo = true},
                        parent),
      m_records(this, recordConfig(
                          &supplierList, &supplier,
                          [this]() -> std::optional<QVariantMap> {
                              const std::optional<Supplier> checked = checkInputData();
                              // A failed check yields no row, so the record controller has nothing
                              // to write.
                              if (!checked)
                                  return std::nullopt;
                              return checked->toRow();
                          },
                          [this](const QVariantMap &row) {
                              // A fresh lookup field.
                              searchBizNoText->clear();
                              m_fields.fill(Supplier::fromRow(row));
                          },
                          [this] {
                              searchBizNoText->clear();
                              m_fields.clear();
                          },
                          Supplier::listColumns()))
{}

PartnerSupplierController::~PartnerSupplierController() = default;

bool PartnerSupplierController::hasUnsavedChanges() const
{
    // Either a changed form field or a typed lookup number counts as unsaved.
    return m_fields.isModified() || searchBizNoText->isModified();
}

std::optional<Supplier> PartnerSupplierController::checkInputData()
{
    return m_fields.check();
}
