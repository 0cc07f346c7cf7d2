/*
 * The order entry page, built on FormScaffold over an OrderController: customer, delivery, lines,
 * totals, due date, status, memo and print buttons. Inputs are bound to the controller's fields
 * through FieldBinding, and notifiers held in the m_*Watch members redraw the customer label,
 * branch list, delivery part and totals whenever those controller values change. The lines editor
 * pushes every change into the controller, and the controller's line rows drive the totals. open()
 * must prepare the controller before a form is pushed: it clears it for a new order or fetches the
 * stored one. Two file-level hooks can stand in for the customer picker and queue answers for the
 * PDF save dialog.
 */
#include "screens/order/order_form.h"

#include "screens/order/order_labels.h"
#include "screens/order/order_table_model.h"
#include "controller/order_controller.h"

#include "controllers/daesin_branch_controller.h"
#include "formatters/attach_formatter.h"
#include "formatters/contact_formatter.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/dialog_answer.h"
#include "kit/widgets/field_binding.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/row_values.h"
#include "screens/company/info/company_info.h"
#include "screens/partner/common/partner_labels.h"
#include "screens/partner/form/partner_address_fill.h"
#include "ui/custom_snackbar.h"

#include "screens/order/form/guest_picker.h"
#include "screens/order/form/order_lines_editor.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

OrderForm::GuestPick &guestPick()
{
    // Empty by default, in which case chooseGuest falls back to GuestPicker::pick.
    static OrderForm::GuestPick pick;
    return pick;
}

QList<QString> &pdfAnswers()
{
    // A queue of paths; OrderPdfDialog::pick hands out the first one waiting before it ever opens
    // a file dialog.
    static QList<QString> answers;
    return answers;
}

// A label, the field and its error text under it, as FormBody lays out a group.
QWidget *fieldGroup(const QString &objectName, const QString &label, QWidget *field, QLabel **error)
{
    // The error label starts hidden and is only handed back when error is non-null; the binding
    // that receives it controls its text and visibility.
    auto *group = new QWidget;
    group->setObjectName(objectName);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *title = new QLabel(label);
    title->setProperty("role", u"fieldLabel"_s);
    title->setBuddy(field);
    layout->addWidget(title);
    layout->addWidget(field);
    auto *errorLabel = new QLabel;
    errorLabel->setObjectName(objectName + u"ErrorLabel"_s);
    errorLabel->setProperty("role", u"errorText"_s);
    // Plain text keeps error messages from being read as rich text.
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->hide();
    layout->addWidget(errorLabel);
    if (error)
        *error = errorLabel;
    return group;
}

QLineEdit *lineEdit(const QString &objectName, const QString &name, const QString &hint, TextFieldState *state)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setAccessibleName(name);
    edit->setPlaceholderText(hint);
    // The edit and state are bound here, so every caller gets an edit already synced with its
    // controller field.
    FieldBinding::bind(state, edit);
    return edit;
}

} // namespace

OrderForm::OrderForm(QWidget *parent)
    : OrderForm(Registry::instance().find<OrderController>(), parent)
{}

OrderForm::OrderForm(OrderController *c, QWidget *parent)
    : FormScaffold(Page, u"order"_s, c->isEditing(), u"주문 등록"_s, u"주문 수정"_s, parent),
      m_controller(c)
{
    setObjectName(u"orderForm"_s);
    // The form is set to be deleted once a submit succeeds.
    setDeleteAfterSubmit(true);
    if (!c->isEditing())
        setSubmitText(u"등록"_s);
    FormBody *form = body();
    form->setContentWidth(0, 1100);
    form->setContentMargins(16, 16, 16, 16);

    // The sections appear on the page in the order they are added here.
    form->addWidget(buildCustomer());
    form->addWidget(buildDelivery());
    form->addWidget(buildLines());
    form->addWidget(buildTotals());
    form->addDateField(u"DueDate"_s, u" 출고예정일"_s, c->dueDateInput,
                       [c] { return c->dueDateInput->date(); });
    form->addComboBox(u"Status"_s, u" 상태"_s, c->statusInput, orderStatuses(), u"상태"_s);
    form->addTextArea(u"Memo"_s, u" 메모"_s, c->memoInput, u"메모"_s, 2);
    form->addWidget(buildPrintRow());

    // editing is fixed at construction, so this form always submits as an update or always as an
    // insert, whatever happens to the controller later.
    const bool editing = isEditing();
    setActions({
        .owner = c,
        .submit = [c, editing] { return editing ? c->updateOrder() : c->insertOrder(); },
        .remove = [c] { return c->deleteOrder(); },
        .refresh = [c] { return c->fetchOrderList(); },
        .table = Order::table(),
        .record = [c] { return c->order.value(); },
    });
}

void OrderForm::open(const QString &id)
{
    auto *c = Registry::instance().find<OrderController>();
    // An empty id means a new order: the controller is cleared so the form opens blank.
    if (id.isEmpty()) {
        c->clearOrder();
        runDetached(Navigator::instance().push([] { return new OrderForm; }));
        return;
    }
    // The list holds every column, but the form edits the stored order as it is now.
    runFor(c, c->fetchOrder(id), [](bool read) {
        // The form is pushed only when the fetch reports success; a failed read pushes nothing.
        if (read)
            runDetached(Navigator::instance().push([] { return new OrderForm; }));
    });
}

void OrderForm::setGuestPick(GuestPick pick)
{
    // The hook is shared by every form, because it lives in one static slot.
    guestPick() = std::move(pick);
}

QWidget *OrderForm::buildCustomer()
{
    OrderController *c = m_controller;
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_customerLabel = new QLabel;
    m_customerLabel->setObjectName(u"orderCustomerNameLabel"_s);
    m_customerLabel->setTextFormat(Qt::PlainText);
    m_customerLabel->setAccessibleName(u"거래처"_s);
    auto *pick = new QPushButton(u"거래처 선택"_s);
    pick->setObjectName(u"orderCustomerPickButton"_s);
    pick->setProperty("variant", u"outlined"_s);
    line->addWidget(m_customerLabel, 1);
    line->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, &OrderForm::chooseGuest);
    QLabel *error = nullptr;
    QWidget *group = fieldGroup(u"orderCustomer"_s, u" 거래처"_s, row, &error);
    FieldBinding::bindErrorLabel(error, c->customerError, error);
    // The label is redrawn whenever the controller's customer changes; the handle is kept in
    // m_customerWatch.
    m_customerWatch = c->customer.addNotifier([this] { showCustomer(); });
    showCustomer();
    return group;
}

void OrderForm::showCustomer()
{
    const OrderCustomer customer = OrderCustomer::fromRow(m_controller->customer.value());
    // With no name, a placeholder is shown in place of the parts.
    if (customer.name.isEmpty()) {
        m_customerLabel->setText(u"선택된 거래처가 없습니다"_s);
        return;
    }
    // The name, the manager and the status label are joined with " · ". For example, name N,
    // manager M and status label L give "N · M · L"; a part that is empty or unknown is left out.
    QStringList parts{customer.name};
    if (!customer.managerName.isEmpty())
        parts.append(customer.managerName);
    const QString status = partnerStatusLabels().label(m_controller->guestStatus.value());
    if (!status.isNull() && !status.isEmpty())
        parts.append(status);
    m_customerLabel->setText(parts.join(u" · "_s));
}

void OrderForm::chooseGuest()
{
    // The hook is copied, so replacing it during a pick does not affect the pick already running.
    GuestPick pick = guestPick();
    if (!pick)
        pick = [](QWidget *parent) { return GuestPicker::pick(parent); };
    QWidget *parent = this;
    runFor(this, pick(parent), [this](std::optional<QVariantMap> row) {
        // A cancelled pick gives no row, and the customer is left as it was.
        if (row)
            runFor(this, takeGuest(*row));
    });
}

QCoro::Task<bool> OrderForm::takeGuest(QVariantMap guestRow)
{
    QPointer<OrderForm> self(this);
    // A customer with status "inactive" needs a confirmation first; declining returns false and
    // changes nothing.
    if (rowText(guestRow, u"status"_s) == u"inactive"_s) {
        QString title = u"거래처"_s;
        QString question = u"거래중단 거래처입니다. 계속하시겠습니까?"_s;
        const bool go = co_await ConfirmDialog::ask(title, question);
        // The form may have been closed while the question was open, so it is only touched through
        // self.
        if (!go || !self)
            co_return false;
    }
    if (!self || !self->m_controller)
        co_return false;
    // The controller is only changed after every check has passed.
    self->m_controller->chooseGuest(guestRow);
    co_return true;
}

QWidget *OrderForm::buildDelivery()
{
    OrderController *c = m_controller;
    auto *section = new QWidget;
    section->setObjectName(u"orderDeliverySection"_s);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *receiverRow = new QHBoxLayout;
    receiverRow->setSpacing(12);
    QLabel *error = nullptr;
    QWidget *name = fieldGroup(u"orderReceiverName"_s, u" 수신자명"_s,
                               lineEdit(u"orderReceiverNameLineEdit"_s, u"수신자명"_s, u"수신자명"_s,
                                        c->receiverNameInput),
                               &error);
    // The same error pointer is reused by each group; each bindError reads it right after the
    // fieldGroup call that set it.
    FieldBinding::bindError(c->receiverNameInput, error);
    QLineEdit *contactEdit = lineEdit(u"orderReceiverContactLineEdit"_s, u"수신자 연락처"_s, u"010-0000-0000"_s,
                                      c->receiverContactInput);
    attachFormatter(contactEdit, &ContactFormatter::format);
    QWidget *contact = fieldGroup(u"orderReceiverContact"_s, u" 수신자 연락처"_s, contactEdit, &error);
    FieldBinding::bindError(c->receiverContactInput, error);
    receiverRow->addWidget(name, 1);
    receiverRow->addWidget(contact, 1);

    auto *type = new QComboBox;
    type->setObjectName(u"orderDeliveryTypeComboBox"_s);
    type->setAccessibleName(u"배송 유형"_s);
    for (const ChoiceItem &item : orderDeliveryTypes())
        type->addItem(item.label, item.code);
    FieldBinding::bind(c->deliveryType, type);
    QWidget *typeGroup = fieldGroup(u"orderDeliveryType"_s, u" 배송"_s, type, &error);
    FieldBinding::bindError(c->deliveryType, error);

    // 대신화물: the branch, searchable by typing part of its name.
    m_branch = new QComboBox;
    m_branch->setObjectName(u"orderBranchComboBox"_s);
    m_branch->setAccessibleName(u"대신화물 영업소"_s);
    // The box is editable so the user can type to search. NoInsert keeps typed text from becoming
    // an item, and the contains-match popup finds a branch by any part of its name.
    m_branch->setEditable(true);
    m_branch->setInsertPolicy(QComboBox::NoInsert);
    m_branch->lineEdit()->setPlaceholderText(u"영업소 이름으로 검색"_s);
    m_branch->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_branch->completer()->setFilterMode(Qt::MatchContains);
    // Index -1 starts the box with nothing chosen until fillBranches sets it.
    m_branch->setCurrentIndex(-1);
    m_branchPart = fieldGroup(u"orderBranch"_s, u" 대신화물 영업소"_s, m_branch, &error);
    FieldBinding::bindErrorLabel(error, c->branchError, error);
    // activated fires only on a user choice, not on the programmatic refills in fillBranches. An
    // item with no map data is ignored; a real choice also clears the branch error.
    connect(m_branch, &QComboBox::activated, this, [this](int index) {
        const QVariantMap chosen = m_branch->itemData(index).toMap();
        if (!chosen.isEmpty()) {
            m_controller->branch = chosen;
            m_controller->branchError = QString();
        }
    });
    Registry &registry = Registry::instance();
    // The branch controller is registered lazily if no one has yet, so the find below always has
    // one.
    if (!registry.isRegistered<DaesinBranchController>())
        registry.lazyPut<DaesinBranchController>();
    auto *branches = registry.find<DaesinBranchController>();
    // The list is refilled both when the branches arrive and when the order's chosen branch
    // changes, so the selection follows either side.
    m_branchListWatch = branches->daesinBranchList.addNotifier([this] { fillBranches(); });
    m_branchWatch = c->branch.addNotifier([this] { fillBranches(); });
    fillBranches();

    // 일반택배: the address from the address search, the detail typed.
    m_parcelPart = new QWidget;
    m_parcelPart->setObjectName(u"orderParcelPart"_s);
    auto *parcel = new QVBoxLayout(m_parcelPart);
    parcel->setContentsMargins(0, 0, 0, 0);
    parcel->setSpacing(6);
    auto *postRow = new QWidget;
    auto *postLine = new QHBoxLayout(postRow);
    postLine->setContentsMargins(0, 0, 0, 0);
    QLineEdit *postCode = lineEdit(u"orderPostCodeLineEdit"_s, u"우편번호"_s, u"우편번호"_s, c->postCodeInput);
    postCode->setReadOnly(true);
    auto *search = new QPushButton(u"주소 검색"_s);
    search->setObjectName(u"orderAddressSearchButton"_s);
    search->setProperty("variant", u"outlined"_s);
    postLine->addWidget(postCode, 1);
    postLine->addWidget(search);
    parcel->addWidget(fieldGroup(u"orderPostCode"_s, u" 배송지"_s, postRow, &error));
    FieldBinding::bindError(c->postCodeInput, error);
    QLineEdit *road = lineEdit(u"orderRoadAddressLineEdit"_s, u"도로명 주소"_s, u"도로명 주소"_s, c->roadAddressInput);
    road->setReadOnly(true);
    parcel->addWidget(road);
    auto *roadError = new QLabel;
    roadError->setObjectName(u"orderRoadAddressErrorLabel"_s);
    roadError->setProperty("role", u"errorText"_s);
    FieldBinding::bindError(c->roadAddressInput, roadError);
    parcel->addWidget(roadError);
    // The focus handle lets the address search move focus to the detail field after it fills the
    // post code and road address.
    auto *focus = new FocusHandle(this);
    QLineEdit *detail = lineEdit(u"orderDetailAddressLineEdit"_s, u"상세 주소"_s, u"상세 주소"_s, c->detailAddressInput);
    focus->attach(detail);
    parcel->addWidget(detail);
    connect(search, &QPushButton::clicked, this, [c, focus] {
        searchAddressInto(c, {c->postCodeInput, c->roadAddressInput, c->detailAddressInput, focus});
    });

    layout->addWidget(typeGroup);
    layout->addWidget(m_branchPart);
    layout->addWidget(m_parcelPart);
    layout->addLayout(receiverRow);
    // Only the part that matches the chosen delivery type is shown.
    m_typeWatch = c->deliveryType->value.addNotifier([this] { showDeliveryPart(); });
    showDeliveryPart();
    return section;
}

void OrderForm::fillBranches()
{
    auto *branches = Registry::instance().find<DaesinBranchController>();
    const QVariantMap chosen = m_controller->branch.value();
    // Signals are blocked during the refill, so clearing the box does not count as the user
    // choosing.
    const QSignalBlocker quiet(m_branch);
    m_branch->clear();
    int current = -1;
    for (const QVariantMap &row : branches->daesinBranchList.value()) {
        const QVariantMap item{{u"id"_s, rowText(row, u"id"_s)},
                               {u"code"_s, rowText(row, u"code"_s)},
                               {u"branch"_s, rowText(row, u"branch"_s)}};
        m_branch->addItem(rowText(row, u"branch"_s), item);
        // Branches are matched by id, and only when the order has a non-empty id, so an order with
        // no branch selects nothing.
        if (!rowText(chosen, u"id"_s).isEmpty() && rowText(chosen, u"id"_s) == rowText(row, u"id"_s))
            current = m_branch->count() - 1;
    }
    // -1 leaves no item selected when no listed branch matched.
    m_branch->setCurrentIndex(current);
    // A branch no longer listed still shows by the name the order holds.
    if (current < 0)
        m_branch->setEditText(rowText(chosen, u"branch"_s));
}

void OrderForm::showDeliveryPart()
{
    const QString type = m_controller->deliveryType->value.value();
    // Each part is visible only for its own type; any other type shows neither.
    m_branchPart->setVisible(type == orderDeliveryFreight());
    m_parcelPart->setVisible(type == orderDeliveryParcel());
}

QWidget *OrderForm::buildLines()
{
    OrderController *c = m_controller;
    QLabel *error = nullptr;
    m_lines = new OrderLinesEditor;
    m_lines->setObjectName(u"orderLinesEditor"_s);
    QList<OrderLine> lines;
    // The editor starts from the controller's stored rows.
    for (const QVariantMap &row : c->lineRows.value())
        lines.append(OrderLine::fromRow(row));
    m_lines->setLines(lines);
    // Every change in the editor is pushed into the controller, which is where the totals are
    // worked out.
    connect(m_lines, &OrderLinesEditor::linesChanged, this, [this] {
        if (m_controller)
            m_controller->setLines(m_lines->lines());
    });
    QPointer<OrderLinesEditor> editor(m_lines);
    // The controller calls this hook to check the lines. Through the QPointer, a deleted editor
    // reports no failure instead of being reached.
    c->checkLines = [editor]() -> std::optional<QString> {
        return editor ? editor->checkLines() : std::nullopt;
    };
    QWidget *field = m_lines;
    QWidget *group = fieldGroup(u"orderLines"_s, u" 품목"_s, field, &error);
    FieldBinding::bindErrorLabel(error, c->linesError, error);
    return group;
}

QWidget *OrderForm::buildTotals()
{
    auto *row = new QWidget;
    row->setObjectName(u"orderTotalsRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    line->addStretch(1);
    const auto figure = [line](const QString &name) {
        auto *label = new QLabel;
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label);
        return label;
    };
    m_supply = figure(u"orderSupplyLabel"_s);
    m_vat = figure(u"orderVatLabel"_s);
    m_total = figure(u"orderTotalLabel"_s);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    // The totals are redrawn whenever the controller's line rows change, not straight from the
    // editor.
    m_linesWatch = m_controller->lineRows.addNotifier([this] { showTotals(); });
    showTotals();
    return row;
}

void OrderForm::showTotals()
{
    // The figures come from the order as the form currently holds it, not from the stored record.
    const orderFigures::Totals totals = m_controller->formOrder().totals();
    m_supply->setText(u"공급가액 "_s + OrderTableModel::wonText(totals.supply));
    m_vat->setText(u"부가세 "_s + OrderTableModel::wonText(totals.vat));
    m_total->setText(u"합계 "_s + OrderTableModel::wonText(totals.total));
}

QString OrderForm::totalsText() const
{
    // The three labels are joined with " / ", with their captions, as they are currently shown.
    return QStringList{m_supply->text(), m_vat->text(), m_total->text()}.join(u" / "_s);
}

QWidget *OrderForm::buildPrintRow()
{
    auto *row = new QWidget;
    row->setObjectName(u"orderPrintRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 0);
    line->setSpacing(8);
    // Each print button disables itself while its task runs and comes back on when the task ends,
    // whatever the result, so a second click cannot start a second run.
    const auto button = [this, line](const QString &text, const QString &name, auto run) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        b->setProperty("variant", u"outlined"_s);
        line->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b, run] {
            b->setEnabled(false);
            runFor(b, run(this), [b](bool) { b->setEnabled(true); });
        });
    };
    button(u"거래명세서"_s, u"orderStatementButton"_s,
           [](OrderForm *form) { return form->printOrder(OrderDocuments::Kind::Statement); });
    button(u"작업지시서"_s, u"orderWorkOrderButton"_s,
           [](OrderForm *form) { return form->printOrder(OrderDocuments::Kind::WorkOrder); });
    button(u"PDF로 저장"_s, u"orderPdfButton"_s, [](OrderForm *form) { return form->savePdf(); });
    line->addStretch(1);
    return row;
}

QCoro::Task<bool> OrderForm::printOrder(OrderDocuments::Kind kind)
{
    // Documents are made from the form's current values, so unsaved edits print too.
    const QList<Order> orders{m_controller->formOrder()};
    const CompanyInfo info = CompanyInfo::fromSettings();
    QWidget *parent = this;
    const int shown = co_await OrderDocuments::preview(kind, orders, info, parent);
    // A negative answer from the preview counts as not shown.
    co_return shown >= 0;
}

QCoro::Task<bool> OrderForm::savePdf()
{
    QPointer<OrderForm> self(this);
    const QList<Order> orders{m_controller->formOrder()};
    // The PDF is always the statement.
    const OrderDocuments::Kind kind = OrderDocuments::Kind::Statement;
    QString suggested = OrderDocuments::suggestedFileName(kind, orders);
    QWidget *parent = this;
    const QString path = co_await OrderPdfDialog::pick(parent, suggested);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        co_return false;
    const QString failure = OrderDocuments::savePdf(kind, orders, CompanyInfo::fromSettings(), path);
    // A non-empty failure text from the save is shown as the fail snackbar.
    if (!failure.isEmpty()) {
        CustomSnackbar::showFailSnackbar(OrderController::featureName(), failure);
        co_return false;
    }
    CustomSnackbar::showSuccessSnackbar(OrderController::featureName(), u"PDF로 저장했습니다."_s);
    co_return true;
}

QCoro::Task<QString> OrderPdfDialog::pick(QWidget *parent, QString suggestedName)
{
    // A queued answer is used without opening any dialog.
    if (!pdfAnswers().isEmpty())
        co_return pdfAnswers().takeFirst();
    // The dialog is parented to the form's top-level window.
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, u"PDF로 저장"_s);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(u"PDF (*.pdf)"_s);
    dialog->setDefaultSuffix(u"pdf"_s);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested name starts out in the user's documents folder.
    dialog->selectFile(QDir(folder).filePath(suggestedName));
    const QStringList chosen = co_await DialogAnswer::chosenFiles(dialog);
    // The first chosen file is returned, or an empty string when nothing was chosen.
    co_return chosen.isEmpty() ? QString() : chosen.first();
}

void OrderPdfDialog::setNextAnswer(const QString &path)
{
    // Answers are used in the order they were queued, one for each pick.
    pdfAnswers().append(path);
}
