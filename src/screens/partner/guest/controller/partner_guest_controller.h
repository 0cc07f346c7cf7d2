#pragma once

#include "partner_controller.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// The non-member customers (거래처(비회원)): the partner controller on the guests table, plus a
// contact person and the delivery data (receiver, Daesin Freight branch or parcel address).
// Several guests may share a business number.
class PartnerGuestController : public PartnerController
{
    Q_OBJECT

public:
    explicit PartnerGuestController(QObject *parent = nullptr);
    ~PartnerGuestController() override;

    // id, created_at, status and search of every guest, in the backend's order.
    QProperty<QList<QVariantMap>> &guestList = partnerList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> &guest = partner;

    TextFieldState *const managerNameText = textField();
    TextFieldState *const managerContactText = textField();
    TextFieldState *const receiverNameText = textField();
    TextFieldState *const receiverContactText = textField();
    // "daesin_freight" or "parcel".
    ChoiceFieldState *const deliveryType =
        field<ChoiceFieldState>(QStringLiteral("daesin_freight"));
    // id, code and branch of the chosen branch; empty texts when none is chosen.
    QProperty<QVariantMap> daesinBranch{emptyBranch()};
    QProperty<QString> daesinBranchError;
    TextFieldState *const parcelPostCodeText = textField();
    TextFieldState *const parcelRoadAddressText = textField();
    TextFieldState *const parcelDetailAddressText = textField();
    FocusHandle *const parcelDetailAddressFocus = new FocusHandle(this);

    QProperty<QString> &managerNameError() { return managerNameText->errorText; }
    QProperty<QString> &managerContactError() { return managerContactText->errorText; }
    QProperty<QString> &receiverNameError() { return receiverNameText->errorText; }
    QProperty<QString> &receiverContactError() { return receiverContactText->errorText; }
    QProperty<QString> &deliveryTypeError() { return deliveryType->errorText; }
    QProperty<QString> &parcelPostCodeError() { return parcelPostCodeText->errorText; }
    QProperty<QString> &parcelRoadAddressError() { return parcelRoadAddressText->errorText; }

    void clearGuest();
    // {status, biz, company, delivery}, or nothing after marking the first field that fails.
    std::optional<QVariantMap> checkInputData();
    // Whether a guest is stored with this business number (biz.no compared as text); nothing
    // when the backend could not tell.
    QCoro::Task<std::optional<bool>> isExistedGuest(QString bizNo)
    {
        return isExistedBizNo(std::move(bizNo));
    }

    QCoro::Task<bool> fetchGuestList() { return fetchList(); }
    QCoro::Task<bool> fetchGuest(QString id) { return fetchRecord(std::move(id)); }
    QCoro::Task<bool> insertGuest() { return insertRecord(); }
    QCoro::Task<bool> updateGuest() { return updateRecord(); }
    QCoro::Task<bool> deleteGuest() { return deleteRecord(); }

    // The guests row for an input map of checkInputData, without the audit fields.
    static QVariantMap guestRow(const QVariantMap &input);
    void fillGuest(const QVariantMap &row);

    void clearForm() override { clearGuest(); }
    std::optional<QVariantMap> checkInput() override { return checkInputData(); }
    void fillForm(const QVariantMap &row) override { fillGuest(row); }

    static QVariantMap emptyBranch();
    static QVariantMap emptyParcel();

    static constexpr QStringView featureName = u"거래처(비회원)";

protected:
    QList<QProperty<QString> *> errorFields() override;
};
