/*
 * Builds the deposit and withdrawal form on the controller's bound inputs, so every field reads
 * and writes the controller's state and the form keeps no values of its own. The partner field
 * gets a contains-match completer filled from the controller's partner options. Picking a
 * suggestion hands that option to the controller, while a name that is not picked stays in the
 * input as typed. Notifiers on the kind, the guest and supplier lists, the order options and the
 * partner text refill the completer, the order combo and the link hint whenever that state
 * changes. Submit, delete and refresh are routed to the controller through setActions.
 */
#include "screens/transaction/transaction_form.h"

#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_labels.h"
#include "controller/transaction_controller.h"

#include "formatters/attach_formatter.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// Each completer item keeps its position in the controller's partner options under this role, so a
// picked suggestion maps back to its option and not to its displayed name, even when two names are
// the same.
constexpr int PartnerIndexRole = Qt::UserRole + 1;

} // namespace

// The controller comes from the registry, and the private constructor dereferences it at once, so
// one must be registered before the form is built.
TransactionForm::TransactionForm(QWidget *parent)
    : TransactionForm(Registry::instance().find<TransactionController>(), parent)
{}

// The title is chosen by isEditing() once, here; it is not read again later.
TransactionForm::TransactionForm(TransactionController *c, QWidget *parent)
    : FormScaffold(Dialog, u"transaction"_s, c->isEditing(), u"입출금 등록"_s, u"입출금 수정"_s, parent),
      m_controller(c)
{
    setObjectName(u"transactionForm"_s);
    FormBody *form = body();
    form->setContentWidth(minContentWidth, maxContentWidth);
    form->addDateField(u"OccurredOn"_s, u" 거래일"_s, c->occurredOnInput);
    form->addComboBox(u"Kind"_s, u" 구분"_s, c->kindInput, transactionKinds(), u"구분"_s);

    // The partner: typing part of a name offers the matching partners of the kind; a name that
    // is not picked is kept as typed (rent, a one-off supplier).
    m_partner = form->addLineEdit(u"Partner"_s, u" 거래처"_s, c->partnerInput, u"거래처 이름 (목록에서 선택 또는 직접 입력)"_s);
    // The form owns this model, and fillPartners replaces all of its rows each time the options
    // change.
    m_partnerModel = new QStandardItemModel(this);
    m_completer = new QCompleter(m_partnerModel, this);
    m_completer->setObjectName(u"transactionPartnerCompleter"_s);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->popup()->setObjectName(u"transactionPartnerPopup"_s);
    m_completer->popup()->setAccessibleName(u"거래처 목록"_s);
    m_partner->setCompleter(m_completer);
    // The options are read again and the stored position is bounds-checked, because the list may
    // have changed since the model was filled; a position out of range is ignored and the typed
    // text stays.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) {
                const int at = index.data(PartnerIndexRole).toInt();
                const QList<PartnerOption> options = m_controller->partnerOptions();
                if (at >= 0 && at < options.size())
                    m_controller->choosePartner(options.at(at));
            });
    // Hint under the partner field, filled by showLink; empty text hides it.
    m_linkLabel = form->addLabel(u"PartnerLink"_s, QString());
    m_linkLabel->setProperty("role", u"fieldLabel"_s);

    QLineEdit *amount = form->addLineEdit(u"Amount"_s, u" 금액"_s, c->amountInput, u"ex) 1,234,000"_s);
    amount->setInputMethodHints(Qt::ImhDigitsOnly);
    // The text is regrouped with groupedAmount while it is typed, e.g. 1234000 shows as 1,234,000.
    attachFormatter(amount, &groupedAmount);
    form->addComboBox(u"Method"_s, u" 방법"_s, c->methodInput, transactionMethods(), u"방법"_s);
    // The first item, "주문 없음" with an empty id, is fixed; fillOrders keeps it at index 0 and
    // replaces only the items after it.
    m_order = form->addComboBox(u"Order"_s, u" 주문"_s, c->orderInput, ChoiceLabels{{QString(), u"주문 없음"_s}},
                                u"주문"_s);
    form->addTextArea(u"Memo"_s, u" 메모"_s, c->memoInput, u"메모"_s, 2);
    setMaximumWidth(maxContentWidth + 48);

    // Filled once before the notifiers exist, so the form shows the current state even if no
    // property changes afterwards.
    fillPartners();
    fillOrders();
    showLink();
    // A change of kind switches between the customer and supplier lists and can change how the
    // typed name links, so both the list and the hint are redone.
    m_kindWatch = c->kindInput->value.addNotifier([this] {
        fillPartners();
        showLink();
    });
    m_guestWatch = c->guestOptions.addNotifier([this] { fillPartners(); });
    m_supplierWatch = c->supplierOptions.addNotifier([this] { fillPartners(); });
    m_orderWatch = c->orderOptions.addNotifier([this] { fillOrders(); });
    m_partnerWatch = c->partnerInput->text.addNotifier([this] { showLink(); });

    // Captured by value, so submit inserts or updates according to how the form was opened.
    const bool editing = isEditing();
    setActions({
        .owner = c,
        .submit = [c, editing] { return editing ? c->updateTransaction() : c->insertTransaction(); },
        .remove = [c] { return c->deleteTransaction(); },
        .refresh = [c] { return c->fetchTransactionList(); },
        .table = Transaction::table(),
        .record = [c] { return c->transaction.value(); },
    });
    for (QLineEdit *edit : {m_partner, amount})
        submitOnReturn(edit);
    amount->setFocus();
}

void TransactionForm::fillPartners()
{
    m_partnerModel->clear();
    const QList<PartnerOption> options = m_controller->partnerOptions();
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto *item = new QStandardItem(options.at(i).name);
        item->setData(int(i), PartnerIndexRole);
        m_partnerModel->appendRow(item);
    }
}

void TransactionForm::fillOrders()
{
    const QSignalBlocker quiet(m_order);
    while (m_order->count() > 1)
        m_order->removeItem(1);
    const QList<OrderOption> options = m_controller->orderOptions.value();
    for (const OrderOption &option : options)
        m_order->addItem(option.label(), option.id);
    m_order->setCurrentIndex(m_order->findData(m_controller->orderInput->value.value()));
    m_order->setEnabled(!options.isEmpty());
}

void TransactionForm::showLink()
{
    const std::optional<PartnerOption> linked = m_controller->linkedPartner();
    QString text;
    if (linked && !linked->id.isEmpty())
        text = linked->type == partnerTypeGuest() ? u"등록된 거래처(회원)와 연결됩니다"_s
                                                  : u"등록된 거래처(공장)와 연결됩니다"_s;
    else if (linked)
        text = u"삭제된 거래처의 이름입니다"_s;
    else if (!m_controller->partnerInput->trimmed().isEmpty())
        text = u"목록에 없는 이름으로 저장됩니다"_s;
    m_linkLabel->setText(text);
    m_linkLabel->setVisible(!text.isEmpty());
}

void TransactionForm::open()
{
    runDetached(Navigator::instance().showDialog([] { return new TransactionForm; }, false));
}
