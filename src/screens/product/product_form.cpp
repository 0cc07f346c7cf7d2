/*
 * Builds the product dialog on the form scaffold, binding each widget to the controller's field
 * states in display order. Three notifiers keep the form in step with the controller. A kind
 * change refills the category choices, a unit change locks the minimum for a piece, and a new
 * supplier list refills the factory box. open shows a newly built form as a dialog through the
 * navigator.
 */
#include "screens/product/product_form.h"

#include "screens/product/product.h"
#include "screens/product/product_labels.h"
#include "controller/product_controller.h"

#include "formatters/attach_formatter.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

ProductForm::ProductForm(QWidget *parent)
    : ProductForm(Registry::instance().find<ProductController>(), parent)
{}

// The scaffold reads the editing flag from the controller at construction, so the product must be
// loaded or cleared before the form is built.
ProductForm::ProductForm(ProductController *c, QWidget *parent)
    : FormScaffold(Dialog, u"product"_s, c->isEditing(), u"상품 등록"_s, u"상품 수정"_s, parent),
      m_controller(c)
{
    setObjectName(u"productForm"_s);
    FormBody *form = body();
    form->setContentWidth(minContentWidth, maxContentWidth);
    form->addComboBox(u"Kind"_s, u" 구분"_s, c->kindInput, productKinds(), u"구분"_s);
    m_category = form->addComboBox(u"Category"_s, u" 분류"_s, c->categoryInput,
                                   productCategories(c->kindInput->value.value()), u"분류"_s);
    // Remembers which kind's categories are listed, so fillCategories can skip a notification that
    // leaves the kind unchanged.
    m_shownKind = c->kindInput->value.value();
    QLineEdit *name = form->addLineEdit(u"Name"_s, u" 제품명"_s, c->nameInput, u"제품명을 입력해주세요"_s);
    QLineEdit *code = form->addLineEdit(u"Code"_s, u" 품번"_s, c->codeInput, u"ex) CB-101"_s);
    QLineEdit *colors = form->addLineEdit(u"Colors"_s, u" 색상"_s, c->colorsInput, u"ex) 화이트, 아이보리, 그레이"_s);
    form->addComboBox(u"Unit"_s, u" 단위"_s, c->unitInput, productUnits(), u"단위"_s);
    QLineEdit *price = form->addLineEdit(u"UnitPrice"_s, u" 단가"_s, c->unitPriceInput, u"ex) 12,300"_s);
    price->setInputMethodHints(Qt::ImhDigitsOnly);
    // groupedPrice is the formatter attached to the price field; it turns "12300" into "12,300".
    attachFormatter(price, &groupedPrice);
    m_minQty = form->addLineEdit(u"MinQty"_s, u" 최소 청구량"_s, c->minQtyInput, u"ex) 1.0"_s);

    // "없음" first; the suppliers follow by name, searchable by typing part of a name.
    m_supplier = form->addComboBox(u"Supplier"_s, u" 공장"_s, c->supplierInput, ChoiceLabels{{QString(), u"없음"_s}},
                                   u"공장"_s);
    // The box is editable with no inserts: typing filters the popup by any part of a name,
    // ignoring case, but never adds an item.
    m_supplier->setEditable(true);
    m_supplier->setInsertPolicy(QComboBox::NoInsert);
    m_supplier->lineEdit()->setPlaceholderText(u"공장 이름으로 검색"_s);
    m_supplier->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_supplier->completer()->setFilterMode(Qt::MatchContains);
    m_supplier->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // A half-typed name that matched nothing goes back to the chosen factory.
    connect(m_supplier->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // If the chosen id is not listed, the index is -1 and the typed text is left alone.
        const int index = m_supplier->findData(m_controller->supplierInput->value.value());
        if (index >= 0 && m_supplier->lineEdit()->text() != m_supplier->itemText(index))
            m_supplier->lineEdit()->setText(m_supplier->itemText(index));
    });
    // Filled once now for the suppliers already read; the notifier set below refills it after
    // later reads.
    fillSuppliers();

    form->addComboBox(u"Status"_s, u" 상태"_s, c->statusInput, productStatuses(), u"상태"_s);
    form->addTextArea(u"Memo"_s, u" 메모"_s, c->memoInput, u"메모"_s, 2);
    setMaximumWidth(maxContentWidth + 48);

    // The notifier handles are kept as members, because each notification stays active only while
    // its handle lives.
    m_kindWatch = c->kindInput->value.addNotifier([this] { fillCategories(); });
    m_unitWatch = c->unitInput->value.addNotifier([this] { followUnit(); });
    m_supplierWatch = c->supplierOptions.addNotifier([this] { fillSuppliers(); });
    // Applied once for the unit already loaded, since the notifier fires only on a change.
    followUnit();

    // Captured once, so submit inserts or updates according to the state the form opened with.
    const bool editing = isEditing();
    setActions({
        .owner = c,
        .submit = [c, editing] { return editing ? c->updateProduct() : c->insertProduct(); },
        .remove = [c] { return c->deleteProduct(); },
        .refresh = [c] { return c->fetchProductList(); },
        .table = Product::table(),
        .record = [c] { return c->product.value(); },
    });
    // Return submits from each single-line field; the memo area is not among them.
    for (QLineEdit *edit : {name, code, colors, price, m_minQty})
        submitOnReturn(edit);
    name->setFocus();
}

void ProductForm::fillCategories()
{
    const QString kind = m_controller->kindInput->value.value();
    if (kind == m_shownKind)
        return;
    m_shownKind = kind;
    const ChoiceLabels &categories = productCategories(kind);
    {
        // Signals are blocked while the items are replaced, so the clear and the adds emit no
        // selection changes.
        const QSignalBlocker quiet(m_category);
        m_category->clear();
        for (const ChoiceItem &item : categories.items())
            m_category->addItem(item.label, item.code);
    }
    // Another kind's category is no choice of this one.
    if (!categories.contains(m_controller->categoryInput->value.value()))
        m_controller->categoryInput->value = QString();
    // For an empty or unlisted category, findData gives -1 and no item is selected.
    m_category->setCurrentIndex(m_category->findData(m_controller->categoryInput->value.value()));
}

void ProductForm::fillSuppliers()
{
    const QSignalBlocker quiet(m_supplier);
    // Keeps item 0, "없음", and replaces every item after it.
    while (m_supplier->count() > 1)
        m_supplier->removeItem(1);
    for (const SupplierOption &option : m_controller->supplierOptions.value())
        m_supplier->addItem(option.name, option.id);
    const QString chosen = m_controller->supplierInput->value.value();
    // A chosen id that is no longer listed gives -1 and no selection, while the controller's value
    // is kept.
    m_supplier->setCurrentIndex(m_supplier->findData(chosen));
}

void ProductForm::followUnit()
{
    // A piece is billed one at a time.
    const bool piece = m_controller->unitInput->value.value() == productUnitPiece();
    // Writes only when the text differs, so a repeated notification changes nothing.
    if (piece && m_controller->minQtyInput->text.value() != u"1.0"_s)
        m_controller->minQtyInput->text = u"1.0"_s;
    m_minQty->setEnabled(!piece);
}

void ProductForm::open()
{
    // Each opening builds a new form from the registered controller, so the form reflects that
    // controller's state at that moment.
    runDetached(Navigator::instance().showDialog([] { return new ProductForm; }, false));
}
