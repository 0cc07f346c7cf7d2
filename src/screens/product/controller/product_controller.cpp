/*
 * Holds the product catalogue state. The kit's record controller runs list, load, insert, update
 * and delete over productList and product, while the field table converts between the inputs and a
 * Product. onInit subscribes to list changes and then reads the list. Each list read also reads
 * the supplier names offered as the product's factory. Backend refusals for a product in use, or
 * for a duplicate name or code, become user texts, and duplicates are also marked on their field.
 */
#include "screens/product/controller/product_controller.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/state/row_values.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

ProductController::ProductController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName(),
                          .table = Product::table(),
                          // Newest first; rows stamped alike (one import) by their id, newest first too.
                          .order = {{Product::createdAtKey(), false}, {Product::idKey(), false}},
                          .list = &productList,
                          .record = &product,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm = [this](const QVariantMap &row) { m_fields.fill(Product::fromRow(row)); },
                          .clearForm =
                              [this] {
                                  m_fields.clear();
                                  // Billed from one unit unless the product says otherwise.
                                  minQtyInput->load(QStringLiteral("1.0"));
                              },
                          .refusal = [self = QPointer<ProductController>(this)](const BackendError &error)
                              -> std::optional<QString> { return refusalText(self, error); },
                      })
{}

ProductController::~ProductController() = default;

void ProductController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    m_records.watchList();
    runFor(this, fetchProductList());
}

QString ProductController::supplierName(const QString &id) const
{
    if (id.isEmpty())
        return {};
    // Linear search through the options; the first one with a matching id wins.
    for (const SupplierOption &option : supplierOptions.value())
        if (option.id == id)
            return option.name;
    return {};
}

void ProductController::clearProduct(const QString &kind)
{
    // Clearing resets every field including the kind, so the kind must be set after it or it would
    // be lost.
    m_records.clear();
    // A kind not in productKinds falls back to productKindBlind; for example clearProduct("x")
    // starts a blind product.
    kindInput->load(productKinds().contains(kind) ? kind : productKindBlind());
}

std::optional<QVariantMap> ProductController::checkInputData()
{
    const std::optional<Product> checked = m_fields.check();
    if (!checked)
        return std::nullopt;
    return checked->toRow();
}

QCoro::Task<bool> ProductController::fetchProductList()
{
    // The factory names are read beside the list, quietly: the list is the operation.
    runFor(this, fetchSupplierOptions());
    // Only the list read decides the returned result, since the supplier read runs beside it and
    // swallows its own failure.
    const bool read = co_await m_records.fetchList();
    co_return read;
}

QCoro::Task<void> ProductController::fetchSupplierOptions()
{
    QPointer<ProductController> self(this);
    QList<QVariantMap> rows;
    // Any failure of the read is dropped, leaving supplierOptions as they were.
    try {
        TableQuery query = SupabaseClient::instance().from(u"suppliers"_s);
        query.select(u"id, biz"_s);
        rows = co_await query.list();
    } catch (...) {
        co_return;
    }
    // The controller may be gone once the read returns.
    if (!self)
        co_return;
    QList<SupplierOption> options;
    options.reserve(rows.size());
    for (const QVariantMap &row : std::as_const(rows)) {
        const QString id = rowText(row, u"id"_s);
        // A row without an id could not be chosen, so it is skipped.
        if (id.isEmpty())
            continue;
        // The name comes from the nested "biz" object; a missing name shows as "-".
        QString name = rowText(rowObject(row, u"biz"_s), u"name"_s);
        options.append({id, name.isEmpty() ? u"-"_s : name});
    }
    // The stable sort with a locale-aware compare keeps equal names in the order the backend
    // returned them.
    std::stable_sort(options.begin(), options.end(), [](const SupplierOption &a, const SupplierOption &b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    self->supplierOptions = std::move(options);
}

// Maps a backend error to the text shown to the user, or to nothing for the default handling. When
// self is null, no field is marked but the text is still returned.
std::optional<QString> ProductController::refusalText(ProductController *self, const BackendError &error)
{
    // 23503: the database keeps a product an order uses (db/schema.sql, keep_ordered_products).
    if (error.code() == u"23503"_s && error.message().contains(Product::usedByOrdersConstraint()))
        return usedByOrdersText();
    // 23505: unique_violation; the message names the index.
    if (error.code() != u"23505"_s)
        return std::nullopt;
    // The code index is checked before the name index, so a message naming both marks only the
    // code.
    if (error.message().contains(Product::codeIndex())) {
        if (self)
            self->codeInput->setError(duplicateCodeText());
        return duplicateCodeText();
    }
    if (error.message().contains(Product::nameIndex())) {
        if (self)
            self->nameInput->setError(duplicateNameText());
        return duplicateNameText();
    }
    return std::nullopt;
}
