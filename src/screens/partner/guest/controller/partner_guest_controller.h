#pragma once

#include "partner_controller.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// The non-member customers (거래처(비회원)): like suppliers, plus a contact person and the
// delivery data (receiver, Daesin Freight branch or parcel address). One source file per kind
// of remote operation.
class PartnerGuestController : public PartnerController
{
    Q_OBJECT

public:
    explicit PartnerGuestController(QObject *parent = nullptr);
    ~PartnerGuestController() override;

    void onInit() override;

    // id, created_at, status and search of every guest, in the backend's order.
    QProperty<QList<QVariantMap>> guestList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> guest;

    QPointer<TextFieldState> managerNameText;
    QPointer<TextFieldState> managerContactText;
    QPointer<TextFieldState> receiverNameText;
    QPointer<TextFieldState> receiverContactText;
    QProperty<QString> deliveryType{QStringLiteral("daesin_freight")};
    QProperty<QString> deliveryTypeError;
    // id, code and branch of the chosen branch; empty texts when none is chosen.
    QProperty<QVariantMap> daesinBranch{emptyBranch()};
    QProperty<QString> daesinBranchError;
    QPointer<TextFieldState> parcelPostCodeText;
    QPointer<TextFieldState> parcelRoadAddressText;
    QPointer<TextFieldState> parcelDetailAddressText;
    QPointer<FocusHandle> parcelDetailAddressFocus;

    QProperty<QString> &managerNameError();
    QProperty<QString> &managerContactError();
    QProperty<QString> &receiverNameError();
    QProperty<QString> &receiverContactError();
    QProperty<QString> &parcelPostCodeError();
    QProperty<QString> &parcelRoadAddressError();

    QVariantMap currentRecord() const override { return guest.value(); }
    QCoro::Task<std::optional<bool>> isExistedBizNo(QString bizNo) override;

    void clearGuest();
    // {status, biz, company, delivery}, or nothing after marking the first field that fails.
    std::optional<QVariantMap> checkInputData();
    // Whether a guest is stored with this business number (biz.no compared as text); nothing
    // when the backend could not tell.
    QCoro::Task<std::optional<bool>> isExistedGuest(QString bizNo);

    // Fetch
    QCoro::Task<bool> fetchGuestList();
    QCoro::Task<bool> fetchGuest(QString id);
    // Insert
    QCoro::Task<bool> insertGuest();
    // Update
    QCoro::Task<bool> updateGuest();
    // Delete
    QCoro::Task<bool> deleteGuest();

    // The guests row for an input map of checkInputData, without the audit fields.
    static QVariantMap guestRow(const QVariantMap &input);
    // Fills the form from a stored row; throws PartnerRowError at the first required value
    // that is missing or not a text (what was filled stays).
    void fillGuest(const QVariantMap &row);

    static QVariantMap emptyBranch();
    static QVariantMap emptyParcel();

    static constexpr QStringView featureName = u"거래처(비회원)";
    static constexpr QStringView table = u"guests";
    static constexpr QStringView listColumns = u"id, created_at, status, search";

protected:
    QList<QProperty<QString> *> errorFields() override;
};
