/*
 * Shows the products of one kind from the shared ProductController: rebuild() filters productList
 * by kind into a ProductTableModel and reruns whenever that property changes. Supplier names reach
 * both the 공장 column and the search through one guarded callback; when the supplier options change
 * only that column is redrawn. Opening a row loads it into the controller, then shows the product
 * form.
 */
#include "screens/product/product_tab.h"

#include "screens/product/product.h"
#include "screens/product/product_form.h"
#include "screens/product/product_labels.h"
#include "screens/product/product_table_model.h"
#include "controller/product_controller.h"

#include "kit/state/registry.h"
#include "kit/state/row_values.h"
#include "screens/partner/components/partner_chip_delegate.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

SearchableTableTab::Config tabConfig(const QString &kind, const QString &prefix,
                                     std::function<QString(const QString &)> supplierName)
{
    using Model = ProductTableModel;
    // Columns not given a width below, such as the name column, keep 0.
    QList<int> widths(Model::ColumnCount, 0);
    widths[Model::NoColumn] = 56;
    widths[Model::CategoryColumn] = 96;
    widths[Model::CodeColumn] = 110;
    widths[Model::ColorsColumn] = 150;
    widths[Model::UnitColumn] = 56;
    widths[Model::PriceColumn] = 110;
    widths[Model::MinQtyColumn] = 64;
    widths[Model::SupplierColumn] = 130;
    widths[Model::StatusColumn] = 96;
    widths[Model::UpdatedColumn] = 96;
    const QString kindLabel = productKinds().label(kind);
    return {
        .namePrefix = prefix,
        .tableName = prefix + u"TableView"_s,
        .listName = kindLabel + u" 상품"_s,
        .emptyText = u"데이터가 없습니다"_s,
        .searchHint = u"검색어를 입력해주세요"_s,
        .searchName = u"상품 검색"_s,
        .searchFields = {u"제품명"_s, u"품번"_s, u"분류"_s, u"공장"_s},
        .columnWidths = widths,
        .searchMaxWidth = 560,
        .tableMaxWidth = ProductTab::tableMaxWidth,
        .tableMinWidth = 1100,
        .rowHeight = 48,
        .matches =
            [kind, supplierName](const QVariantMap &record, int field, const QString &query) {
                const auto has = [&query](const QString &text) { return text.contains(query, Qt::CaseInsensitive); };
                const auto byName = [&] { return has(rowText(record, Product::nameKey())); };
                const auto byCode = [&] { return has(rowText(record, Product::codeKey())); };
                const auto byCategory = [&] {
                    const QString code = rowText(record, Product::categoryKey());
                    const QString label = productCategories(kind).label(code);
                    // A code missing from the kind's list is searched as the raw code, so an
                    // unlisted "velvet" still matches the query "vel".
                    return has(label.isNull() ? code : label);
                };
                const auto bySupplier = [&] { return has(supplierName(rowText(record, Product::supplierIdKey()))); };
                switch (field) {
                case ProductTab::NameField:
                    return byName();
                case ProductTab::CodeField:
                    return byCode();
                case ProductTab::CategoryField:
                    return byCategory();
                case ProductTab::SupplierField:
                    return bySupplier();
                default:
                    // Any other index, "전체" included, matches when any one of the four fields
                    // does.
                    return byName() || byCode() || byCategory() || bySupplier();
                }
            },
        .sortable = true,
        .rowNumberColumn = Model::NoColumn,
    };
}

std::function<QString(const QString &)> supplierNames(QPointer<ProductController> controller)
{
    // The QPointer makes lookups return an empty name once the controller is gone, rather than
    // calling through a dangling pointer.
    return [controller](const QString &id) { return controller ? controller->supplierName(id) : QString(); };
}

} // namespace

// The registry is asked three times; when it holds no controller, m_controller is null, the table
// stays empty and rows cannot be opened.
ProductTab::ProductTab(const QString &kind, const QString &namePrefix, QWidget *parent)
    : SearchableTableTab(tabConfig(kind, namePrefix,
                                   supplierNames(Registry::instance().find<ProductController>())),
                         new ProductTableModel(supplierNames(Registry::instance().find<ProductController>())),
                         parent),
      m_kind(kind),
      m_controller(Registry::instance().find<ProductController>())
{
    setObjectName(namePrefix + u"Tab"_s);
    // Relies on sourceModel() returning the ProductTableModel built in the initializer list.
    m_model = static_cast<ProductTableModel *>(sourceModel());
    // ChipKindRole directly follows RecordRole, so this also pins RecordRole to Qt::UserRole + 1.
    static_assert(int(ProductTableModel::ChipKindRole) == Qt::UserRole + 2,
                  "the partner chip delegate reads the chip kind there");
    tableView()->setItemDelegateForColumn(ProductTableModel::StatusColumn, new PartnerChipDelegate(tableView()));
    // Filled once here because the notifiers below fire only on later changes.
    rebuild();
    if (m_controller) {
        // The notifier objects are members, so the callbacks stop when the tab is destroyed.
        m_listWatch = m_controller->productList.addNotifier([this] { rebuild(); });
        m_supplierWatch = m_controller->supplierOptions.addNotifier([this] { m_model->suppliersChanged(); });
    }
}

void ProductTab::rebuild()
{
    QList<QVariantMap> rows;
    if (m_controller) {
        const QList<QVariantMap> all = m_controller->productList.value();
        rows.reserve(all.size());
        // A row without a known kind (written by another tool) shows under 블라인드, so it can
        // be opened and fixed.
        const bool curtainTab = m_kind == productKindCurtain();
        for (const QVariantMap &row : all)
            if ((rowText(row, Product::kindKey()) == productKindCurtain()) == curtainTab)
                rows.append(row);
    }
    // With no controller the rows list stays empty, so the table is cleared.
    m_model->setRows(std::move(rows));
}

void ProductTab::openRow(const QVariantMap &record)
{
    if (!m_controller)
        return;
    // The record is loaded before the form opens, so the form shows this product.
    m_controller->fetchProduct(record);
    ProductForm::open();
}
