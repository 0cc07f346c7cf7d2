#pragma once

#include "kit/controller.h"
#include "kit/focus_handle.h"
#include "kit/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QVariantMap>
// focus_handle.h needs the full QWidget for its QPointer.
#include <QWidget>

#include <optional>
#include <stdexcept>

// A stored partner row that lacks a value the form needs, or holds it in another kind.
class PartnerRowError : public std::runtime_error
{
public:
    explicit PartnerRowError(const QString &path);
};

// What suppliers and guests share: the partner status, the business data that only the
// registration lookup (or a stored row) fills, the business-place address, the tax-invoice
// e-mail and the company's numbers, e-mail and memo, each with the error text shown under its
// field. The lookup flow works on this part alone.
//
// Error texts of text fields live in the field (TextFieldState::errorText); the accessors
// below give them their form names.
class PartnerController : public Controller
{
    Q_OBJECT

    // First, so they exist before the field members that register in them.
    QList<QPointer<TextFieldState>> m_fields;
    QList<QPointer<FocusHandle>> m_focuses;

public:
    explicit PartnerController(QObject *parent = nullptr);
    ~PartnerController() override;

    void onClose() override;

    QProperty<QString> status{QStringLiteral("active")};
    QProperty<QString> statusError;
    // The number typed for a lookup, as the business-number formatter shows it.
    QPointer<TextFieldState> searchBizNoText;
    QPointer<TextFieldState> bizNoText;
    QPointer<TextFieldState> bizNameText;
    QPointer<TextFieldState> bizRepText;
    QPointer<TextFieldState> bizUptaeText;
    QPointer<TextFieldState> bizJongmokText;
    QPointer<TextFieldState> bizUpjongText;
    // The registered address the lookup gave; stored, never shown.
    QProperty<QString> bizAddress;
    QPointer<TextFieldState> postCodeText;
    QPointer<TextFieldState> roadAddressText;
    QPointer<TextFieldState> detailAddressText;
    QPointer<FocusHandle> detailAddressFocus;
    QPointer<TextFieldState> taxEmailText;
    QPointer<TextFieldState> companyTelText;
    QPointer<TextFieldState> companyMobileText;
    QPointer<TextFieldState> companyFaxText;
    QPointer<TextFieldState> companyEmailText;
    QPointer<TextFieldState> companyMemoText;

    QProperty<QString> &searchBizNoError();
    QProperty<QString> &postCodeError();
    QProperty<QString> &roadAddressError();
    QProperty<QString> &taxEmailError();
    QProperty<QString> &companyTelError();
    QProperty<QString> &companyMobileError();
    QProperty<QString> &companyFaxError();
    QProperty<QString> &companyEmailError();

    // The row being edited; empty while adding.
    virtual QVariantMap currentRecord() const = 0;
    // True while the record being edited has no id (adding).
    bool isNew() const;
    // biz.no of the record being edited; empty while adding.
    QString storedBizNo() const;
    // Whether a partner of this kind is stored with this number; nothing when the backend
    // could not tell. No overlay, no snackbar.
    virtual QCoro::Task<std::optional<bool>> isExistedBizNo(QString bizNo) = 0;
    // The lookup's findings: the seven business values and no error under the lookup field.
    void applyLookup(const QVariantMap &biz);

protected:
    // Every error of the form, in the order of the rules.
    virtual QList<QProperty<QString> *> errorFields();
    TextFieldState *newField();
    FocusHandle *newFocus();

    // The shared part of clearing: status "active", empty fields and no errors.
    void clearPartnerFields();
    void clearErrors();
    // Sets this error, clears every other one, and gives nothing.
    std::optional<QVariantMap> failAt(QProperty<QString> &error, const QString &message);
    // Rules 1 to 5 (status, looked-up number, post code, road address, tax e-mail); false after
    // marking the first that fails.
    bool passesBizRules();
    // The company's telephone, mobile, fax and e-mail rules; false after marking.
    bool passesCompanyRules();
    // biz of the input map (camelCase keys, trimmed; the address as the lookup gave it).
    QVariantMap bizInput() const;
    // biz as stored (snake_case keys).
    static QVariantMap bizRow(const QVariantMap &biz);
    // Steps shared by both loads: the record, status and the business fields. Throws
    // PartnerRowError for a missing or non-text value.
    void fillBiz(const QVariantMap &row);

    static QString requireText(const QVariantMap &map, const QString &key, const QString &path);
    static QVariantMap requireMap(const QVariantMap &map, const QString &key);
};
