#pragma once

#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_labels.h"
#include "screens/transaction/transaction_period.h"

#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/date_field_state.h"
#include "kit/state/field_table.h"
#include "kit/state/record_controller.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// A customer or supplier the form offers as the partner.
struct PartnerOption
{
    QString type;
    QString id;
    QString name;
};

// An order of the chosen customer the form offers for a deposit: its total and what the deposits
// linked to it have paid (the database's order_payments).
struct OrderOption
{
    QString id;
    QString orderNo;
    QDate day;
    qint64 total = 0;
    qint64 paid = 0;

    qint64 unpaid() const { return total > paid ? total - paid : 0; }
    // "260105-001 (2026-01-05) 합계 1,234,000원 · 미수 234,000원"
    QString label() const;
};

// A customer's orders and deposits, read whole for the ledger.
struct LedgerRows
{
    QList<QVariantMap> orders;
    QList<QVariantMap> deposits;
};

// Deposits and withdrawals: the period's entries (live), the form of the one being added or
// edited with the partners and orders it offers, the customers' balances and one customer's
// ledger rows. The list, the record and their operations are the kit's record controller.
class TransactionController : public Controller
{
    Q_OBJECT

public:
    explicit TransactionController(QObject *parent = nullptr);
    ~TransactionController() override;

    void onInit() override;

    // The period's entries, latest day first.
    QProperty<QList<QVariantMap>> transactionList;
    // The entry being edited; without an "id" the form adds a new one.
    QProperty<QVariantMap> transaction;
    // The days the list reads (this month at first).
    QProperty<TransactionPeriod> period;
    // Administrator names by id, for 등록자.
    QProperty<QHash<QString, QString>> adminNames;
    // Order numbers by id, for the orders the listed deposits pay.
    QProperty<QHash<QString, QString>> orderNumbers;
    QProperty<QList<PartnerOption>> guestOptions;
    QProperty<QList<PartnerOption>> supplierOptions;
    // The chosen customer's orders (not cancelled), newest first.
    QProperty<QList<OrderOption>> orderOptions;
    // One row per customer (view guest_balances).
    QProperty<QList<QVariantMap>> balanceList;
    QProperty<LedgerRows> ledgerRows;

    DateFieldState *const occurredOnInput = field<DateFieldState>();
    ChoiceFieldState *const kindInput = field<ChoiceFieldState>(transactionDeposit());
    // The partner's name as picked or typed.
    TextFieldState *const partnerInput = field<TextFieldState>();
    // "1,234,000" as typed.
    TextFieldState *const amountInput = field<TextFieldState>();
    ChoiceFieldState *const methodInput = field<ChoiceFieldState>(transactionMethodTransfer());
    // An order id; empty: none.
    ChoiceFieldState *const orderInput = field<ChoiceFieldState>();
    TextFieldState *const memoInput = field<TextFieldState>();

    bool isEditing() const { return m_records.recordId().has_value(); }
    bool hasUnsavedChanges() const override { return m_fields.isModified(); }

    // A partner picked from the list: the name field shows its name and the entry links to it.
    void choosePartner(const PartnerOption &option);
    // The partner the entry links to while the name field shows its name; nothing for a free name.
    std::optional<PartnerOption> linkedPartner() const;
    // The partners the form offers for the chosen kind.
    QList<PartnerOption> partnerOptions() const;
    QString adminName(const QString &id) const;
    QString orderNumber(const QString &id) const;

    // A new entry: today, a deposit by transfer.
    void clearTransaction();
    // The row a save writes, or nothing after marking the first bad field.
    std::optional<QVariantMap> checkInputData();

    // The period's list; changing the period reads it again.
    QCoro::Task<bool> fetchTransactionList();
    QCoro::Task<bool> setPeriod(TransactionPeriod next);
    // Puts a listed entry into the form; reads nothing.
    void fetchTransaction(const QVariantMap &record);
    QCoro::Task<bool> insertTransaction() { return m_records.insert(); }
    QCoro::Task<bool> updateTransaction() { return m_records.update(); }
    QCoro::Task<bool> deleteTransaction() { return m_records.remove(); }

    // Quiet reads beside the list (a failure keeps the last ones).
    QCoro::Task<void> fetchAdminNames();
    QCoro::Task<void> fetchPartnerOptions();
    // The numbers of the listed entries' orders not known yet.
    QCoro::Task<void> fetchOrderNumbers();
    // The orders of the linked customer; none without one.
    QCoro::Task<void> fetchOrderOptions();

    QCoro::Task<bool> fetchBalanceList();
    // The orders and deposits of the customer of a balance row.
    QCoro::Task<bool> fetchLedger(QVariantMap balance);

    static QString featureName() { return QStringLiteral("입출금"); }

private:
    struct Link
    {
        QString type;
        QString id;
        QString name;
        bool operator==(const Link &) const = default;
    };

    // Drops the order when the entry can no longer pay one; the link when the kind changed.
    void followForm();

    Link m_link;
    Link m_loadedLink;
    QPropertyNotifier m_kindWatch;
    QPropertyNotifier m_partnerWatch;
    QPropertyNotifier m_listWatch;
    bool m_readingNumbers = false;
    // The owner of the balances' read, which no live list touches.
    QObject m_balanceOwner;

    const RecordPart<Transaction> m_linkPart{
        .load = [this](const Transaction &t) {
            m_link = {t.partnerType, t.partnerId, t.partnerName};
            m_loadedLink = m_link;
        },
        .take = [this](Transaction &t) {
            const std::optional<PartnerOption> linked = linkedPartner();
            t.partnerType = linked ? linked->type : QString();
            t.partnerId = linked ? linked->id : QString();
            return true;
        },
        .isModified = [this] { return m_link != m_loadedLink; },
    };

    // In the order they are checked.
    const FieldTable<Transaction> m_fields{
        {.member = &Transaction::occurredOn, .state = occurredOnInput, .errorText = QStringLiteral("거래일을 선택해주세요"),
         .accepts = [](const QString &text) { return QDate::fromString(text, Qt::ISODate).isValid(); }},
        {.member = &Transaction::kind, .choice = kindInput, .choices = &transactionKinds(),
         .fallback = transactionDeposit(), .errorText = QStringLiteral("구분을 선택해주세요")},
        {.member = &Transaction::partnerName, .state = partnerInput, .errorText = QStringLiteral("거래처를 입력해주세요")},
        {.part = &m_linkPart},
        {.member = &Transaction::amount, .state = amountInput, .errorText = QStringLiteral("금액을 입력해주세요")},
        {.member = &Transaction::amount, .state = amountInput, .errorText = QStringLiteral("금액이 올바르지 않습니다"),
         .accepts = [](const QString &text) { return parseAmount(text).has_value(); }},
        {.member = &Transaction::method, .choice = methodInput, .choices = &transactionMethods(),
         .fallback = transactionMethodTransfer(), .errorText = QStringLiteral("방법을 선택해주세요")},
        // Only a deposit from a listed customer pays one of their orders.
        {.member = &Transaction::orderId, .choice = orderInput, .keepUnknownCode = true, .accepts = anyText,
         .when = [](const Transaction &t) {
             return t.kind == transactionDeposit() && t.partnerType == partnerTypeGuest() && !t.partnerId.isEmpty();
         }},
        {.member = &Transaction::memo, .state = memoInput, .accepts = anyText},
    };
    RecordController m_records;
};
