#pragma once

#include "kit/choice_field_state.h"
#include "kit/controller.h"
#include "kit/focus_handle.h"
#include "kit/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>
// focus_handle.h needs the full QWidget for its QPointer.
#include <QWidget>

#include <optional>
#include <stdexcept>

// Where a kind of partner is stored and how its table differs.
struct PartnerTable
{
    // The snackbars' title.
    QString feature;
    QString table;
    // The columns the list reads.
    QString listColumns;
    // The column a business number is looked for in.
    QString bizNoColumn;
    // A number may be stored once only: the lookup refuses a stored one and an insert checks
    // again. Otherwise the lookup asks first.
    bool uniqueBizNo = false;
    // A load that fails is also written to the console.
    bool warnOnLoadFailure = false;
    // The row for an input map of checkInput, without the audit fields.
    QVariantMap (*rowFor)(const QVariantMap &input) = nullptr;
};

// What suppliers and guests share: the list and the record being edited, the partner status,
// the business data that only the registration lookup (or a stored row) fills, the
// business-place address, the tax-invoice e-mail and the company's numbers, e-mail and memo,
// each with the error text shown under its field, and the reads and writes of the table, one
// source file per kind. The lookup flow works on this part alone; PartnerSupplierController
// and PartnerGuestController name the operations and add their own fields.
struct ListFetch;
class PartnerController : public Controller
{
    Q_OBJECT

    // First, so it exists before the fields that register in it.
    QList<TextFieldState *> m_texts;

public:
    PartnerController(PartnerTable table, QObject *parent = nullptr);
    ~PartnerController() override;

    void onInit() override;

    const PartnerTable &table() const { return m_table; }

    // The list rows (listColumns only), in the backend's order.
    QProperty<QList<QVariantMap>> partnerList;
    // The full row being edited; empty while adding.
    QProperty<QVariantMap> partner;

    // "active", "inactive" or "temporary".
    ChoiceFieldState *const status = field<ChoiceFieldState>(QStringLiteral("active"));
    // The number typed for a lookup, as the business-number formatter shows it.
    TextFieldState *const searchBizNoText = textField();
    TextFieldState *const bizNoText = textField();
    TextFieldState *const bizNameText = textField();
    TextFieldState *const bizRepText = textField();
    TextFieldState *const bizUptaeText = textField();
    TextFieldState *const bizJongmokText = textField();
    TextFieldState *const bizUpjongText = textField();
    // The registered address the lookup gave; stored, never shown.
    QProperty<QString> bizAddress;
    TextFieldState *const postCodeText = textField();
    TextFieldState *const roadAddressText = textField();
    TextFieldState *const detailAddressText = textField();
    FocusHandle *const detailAddressFocus = new FocusHandle(this);
    TextFieldState *const taxEmailText = textField();
    TextFieldState *const companyTelText = textField();
    TextFieldState *const companyMobileText = textField();
    TextFieldState *const companyFaxText = textField();
    TextFieldState *const companyEmailText = textField();
    TextFieldState *const companyMemoText = textField();

    QProperty<QString> &statusError() { return status->errorText; }
    QProperty<QString> &searchBizNoError() { return searchBizNoText->errorText; }
    QProperty<QString> &postCodeError() { return postCodeText->errorText; }
    QProperty<QString> &roadAddressError() { return roadAddressText->errorText; }
    QProperty<QString> &taxEmailError() { return taxEmailText->errorText; }
    QProperty<QString> &companyTelError() { return companyTelText->errorText; }
    QProperty<QString> &companyMobileError() { return companyMobileText->errorText; }
    QProperty<QString> &companyFaxError() { return companyFaxText->errorText; }
    QProperty<QString> &companyEmailError() { return companyEmailText->errorText; }

    // True while the record being edited has no id (adding).
    bool isNew() const;
    // biz.no of the record being edited; empty while adding.
    QString storedBizNo() const;
    // Whether a partner of this kind is stored with this number; nothing when the backend
    // could not tell. No overlay, no snackbar.
    QCoro::Task<std::optional<bool>> isExistedBizNo(QString bizNo);
    // The lookup's findings: the seven business values and no error under the lookup field.
    void applyLookup(const QVariantMap &biz);

    // Empty form for a new partner.
    virtual void clearForm() = 0;
    // The input map with trimmed texts and digits-only numbers, or nothing after marking the
    // first field that fails.
    virtual std::optional<QVariantMap> checkInput() = 0;
    // Fills the form from a stored row; a missing or null value reads as empty, an unknown choice
    // as the new-partner default.
    virtual void fillForm(const QVariantMap &row) = 0;

    // Fetch
    QCoro::Task<bool> fetchList();
    QCoro::Task<bool> fetchRecord(QString id);
    // Insert
    QCoro::Task<bool> insertRecord();
    // Update
    QCoro::Task<bool> updateRecord();
    // Delete
    QCoro::Task<bool> deleteRecord();

protected:
    // Every error of the form, in the order of the rules.
    virtual QList<QProperty<QString> *> errorFields();
    // A text field that clearing empties.
    TextFieldState *textField();

    // The shared part of clearing: no record, status "active", empty fields and no errors.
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
    // The company's numbers (digits only), e-mail and memo of the input map.
    QVariantMap companyInput() const;
    // biz as stored (snake_case keys).
    static QVariantMap bizRow(const QVariantMap &biz);
    // The company's numbers, e-mail and memo as stored, and the search copies both kinds keep.
    static QVariantMap companyRow(const QVariantMap &company);
    static QVariantMap searchRow(const QVariantMap &biz, const QVariantMap &company);
    // Steps shared by both loads: the record, status and the business fields. A missing or null
    // value loads as empty, an unknown status as "active".
    void fillBiz(const QVariantMap &row);
    // The company's numbers as the contact formatter shows them (a missing one is empty), then
    // its e-mail and memo.
    void fillCompany(const QVariantMap &row);

private:
    PartnerTable m_table;

    // The list read, for the fetch and for reading again after a lost connection.
    ListFetch listFetch();
    // Keeps the list current with the changes colleagues make.
    void watchListChanges();
};
