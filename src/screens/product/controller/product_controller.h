#pragma once

#include "screens/product/product.h"
#include "screens/product/product_labels.h"

#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/field_table.h"
#include "kit/state/record_controller.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

class BackendError;

// A supplier the form offers as the product's factory.
struct SupplierOption
{
    QString id;
    QString name;
};

// The catalogue: every product (both tabs show their kind of it), the form of the one being
// added or edited, and the suppliers the form offers. The list, the record and their
// operations are the kit's record controller; the fields are one table.
class ProductController : public Controller
{
    Q_OBJECT

public:
    explicit ProductController(QObject *parent = nullptr);
    ~ProductController() override;

    void onInit() override;

    // Every product, newest first.
    QProperty<QList<QVariantMap>> productList;
    // The product being edited; without an "id" the form adds a new one.
    QProperty<QVariantMap> product;
    // The suppliers by company name; read with the list.
    QProperty<QList<SupplierOption>> supplierOptions;

    ChoiceFieldState *const kindInput = field<ChoiceFieldState>(productKindBlind());
    // A code of productCategories(kind); empty: none chosen yet.
    ChoiceFieldState *const categoryInput = field<ChoiceFieldState>();
    TextFieldState *const nameInput = field<TextFieldState>();
    TextFieldState *const codeInput = field<TextFieldState>();
    TextFieldState *const colorsInput = field<TextFieldState>();
    ChoiceFieldState *const unitInput = field<ChoiceFieldState>(QStringLiteral("sqm"));
    // "12,300" as typed.
    TextFieldState *const unitPriceInput = field<TextFieldState>();
    TextFieldState *const minQtyInput = field<TextFieldState>(QStringLiteral("1.0"));
    // A supplier id; empty: "없음".
    ChoiceFieldState *const supplierInput = field<ChoiceFieldState>();
    ChoiceFieldState *const statusInput = field<ChoiceFieldState>(productStatusSelling());
    TextFieldState *const memoInput = field<TextFieldState>();

    bool isEditing() const { return m_records.recordId().has_value(); }
    // The company name of a supplier id; empty for none or one not (any more) listed.
    QString supplierName(const QString &id) const;

    // A new product of the kind the tab shows.
    void clearProduct(const QString &kind = productKindBlind());
    // The row a save writes, or nothing after marking the first bad field.
    std::optional<QVariantMap> checkInputData();

    QCoro::Task<bool> fetchProductList();
    // Puts a listed product into the form; reads nothing.
    void fetchProduct(const QVariantMap &record) { m_records.load(record); }
    QCoro::Task<bool> insertProduct() { return m_records.insert(); }
    QCoro::Task<bool> updateProduct() { return m_records.update(); }
    QCoro::Task<bool> deleteProduct() { return m_records.remove(); }
    // The suppliers the form offers (a failure leaves the last ones).
    QCoro::Task<void> fetchSupplierOptions();

    static QString featureName() { return QStringLiteral("상품관리"); }
    static QString duplicateNameText() { return QStringLiteral("같은 분류에 같은 제품명이 있습니다."); }
    static QString duplicateCodeText() { return QStringLiteral("이미 등록된 품번입니다."); }
    static QString usedByOrdersText()
    {
        return QStringLiteral("주문에 사용된 상품은 삭제할 수 없습니다. 단종으로 바꿔주세요.");
    }

private:
    // The unique name or code a save ran into, marked under its field while the form lives.
    static std::optional<QString> refusalText(ProductController *self, const BackendError &error);

    // In the order they are checked: 분류, 제품명, 단가, 최소 청구량 are the ones that can fail.
    const FieldTable<Product> m_fields{
        {.member = &Product::kind, .choice = kindInput, .choices = &productKinds(),
         .fallback = productKindBlind(), .errorText = QStringLiteral("구분을 선택해주세요")},
        {.member = &Product::category, .choice = categoryInput, .choices = &productCategories(productKindBlind()),
         .keepUnknownCode = true, .errorText = QStringLiteral("분류를 선택해주세요"),
         .accepts = [this](const QString &code) { return productCategories(kindInput->value.value()).contains(code); }},
        {.member = &Product::name, .state = nameInput, .errorText = QStringLiteral("제품명을 입력해주세요")},
        {.member = &Product::code, .state = codeInput, .accepts = [](const QString &) { return true; }},
        {.member = &Product::colors, .state = colorsInput, .accepts = [](const QString &) { return true; }},
        {.member = &Product::unit, .choice = unitInput, .choices = &productUnits(),
         .fallback = QStringLiteral("sqm"), .errorText = QStringLiteral("단위를 선택해주세요")},
        {.member = &Product::unitPrice, .state = unitPriceInput, .errorText = QStringLiteral("단가를 입력해주세요")},
        {.member = &Product::unitPrice, .state = unitPriceInput, .errorText = QStringLiteral("단가가 올바르지 않습니다"),
         .accepts = [](const QString &text) { return parseUnitPrice(text).has_value(); }},
        {.member = &Product::minQty, .state = minQtyInput, .errorText = QStringLiteral("최소 청구량이 올바르지 않습니다"),
         .accepts = [this](const QString &text) {
             return unitInput->value.value() == productUnitPiece() || parseMinQty(text).has_value();
         }},
        {.member = &Product::supplierId, .choice = supplierInput, .keepUnknownCode = true,
         .accepts = [](const QString &) { return true; }},
        {.member = &Product::status, .choice = statusInput, .choices = &productStatuses(),
         .fallback = productStatusSelling(), .errorText = QStringLiteral("상태를 선택해주세요")},
        {.member = &Product::memo, .state = memoInput, .accepts = [](const QString &) { return true; }},
    };
    RecordController m_records;
};
