#pragma once

#include "screens/partner/common/partner_controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// The non-member customers (거래처(비회원)): the kit's record controller on table "guests", plus
// a contact person and the delivery data (receiver, Daesin Freight branch or parcel address).
// Several guests may share a business number.
class PartnerGuestController : public PartnerController
{
    Q_OBJECT

public:
    explicit PartnerGuestController(QObject *parent = nullptr);
    ~PartnerGuestController() override;

    // id, created_at, updated_at, status and search of every guest, newest first.
    QProperty<QList<QVariantMap>> guestList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> guest;

    TextFieldState *const managerNameText = field<TextFieldState>();
    TextFieldState *const managerContactText = field<TextFieldState>();
    TextFieldState *const receiverNameText = field<TextFieldState>();
    TextFieldState *const receiverContactText = field<TextFieldState>();
    // "daesin_freight" or "parcel".
    ChoiceFieldState *const deliveryType = field<ChoiceFieldState>(Delivery::daesinFreightType());
    // id, code and branch of the chosen branch; empty texts when none is chosen.
    QProperty<QVariantMap> daesinBranch{emptyBranch()};
    QProperty<QString> daesinBranchError;
    TextFieldState *const parcelPostCodeText = field<TextFieldState>();
    TextFieldState *const parcelRoadAddressText = field<TextFieldState>();
    TextFieldState *const parcelDetailAddressText = field<TextFieldState>();
    FocusHandle *const parcelDetailAddressFocus = new FocusHandle(this);

    QProperty<QString> &managerNameError() { return managerNameText->errorText; }
    QProperty<QString> &managerContactError() { return managerContactText->errorText; }
    QProperty<QString> &receiverNameError() { return receiverNameText->errorText; }
    QProperty<QString> &receiverContactError() { return receiverContactText->errorText; }
    QProperty<QString> &deliveryTypeError() { return deliveryType->errorText; }
    QProperty<QString> &parcelPostCodeError() { return parcelPostCodeText->errorText; }
    QProperty<QString> &parcelRoadAddressError() { return parcelRoadAddressText->errorText; }

    RecordController &records() override { return m_records; }
    std::optional<int> tabInError() const override { return m_fields.sectionInError(); }
    bool hasUnsavedChanges() const override;

    void clearGuest() { m_records.clear(); }
    // The guest with trimmed texts and digits-only numbers, or nothing after marking the first
    // field that fails. The branch counts only for Daesin Freight, the parcel address only for
    // parcels.
    std::optional<Guest> checkInputData();
    // Whether a guest is stored with this business number (biz.no compared as text); nothing
    // when the backend could not tell.
    QCoro::Task<std::optional<bool>> isExistedGuest(QString bizNo) { return isExistedBizNo(std::move(bizNo)); }

    QCoro::Task<bool> fetchGuestList() { return m_records.fetchList(); }
    QCoro::Task<bool> fetchGuest(QString id) { return m_records.fetchRecord(std::move(id)); }
    // Puts a stored row into the form; reads nothing.
    void fillGuest(const QVariantMap &row) { m_records.load(row); }
    QCoro::Task<bool> insertGuest() { return m_records.insert(); }
    QCoro::Task<bool> updateGuest() { return m_records.update(); }
    QCoro::Task<bool> deleteGuest() { return m_records.remove(); }

    static QVariantMap emptyBranch() { return DaesinBranch().toRow(); }
    static QVariantMap emptyParcel() { return PostalAddress().toRow(); }

    static constexpr QStringView featureName = u"거래처(비회원)";

private:
    // daesinBranch in the field table.
    QVariantMap m_loadedBranch = emptyBranch();
    const RecordPart<Guest> m_branch{
        .load = [this](const Guest &record) {
            const QVariantMap branch = record.delivery.daesinFreight.toRow();
            daesinBranch = branch;
            m_loadedBranch = branch;
            daesinBranchError = QString();
        },
        .take = [this](Guest &record) {
            record.delivery.daesinFreight = DaesinBranch::fromRow(daesinBranch.value());
            return record.delivery.daesinFreight.isChosen();
        },
        .isModified = [this] { return daesinBranch.value() != m_loadedBranch; },
        .error = &daesinBranchError,
    };
    const RecordPart<Guest> m_bizAddress = bizAddressPart<Guest>();
    // In the order they are checked; tabs 0 "사업자", 1 "회사", 2 "배송지".
    const FieldTable<Guest> m_fields;
    RecordController m_records;

    QList<RecordField<Guest>> fieldRows() const;
};
