/*
 * Turns product rows into table cells: text() builds each column's shown text from labels, parsed
 * prices and supplier names, and data() serves it for display and accessibility, along with
 * tooltips, alignment, the status chip kind, typed sort keys and the raw record. Rows live in the
 * RecordRowsModel base; the supplier lookup is injected, so rereading suppliers only needs
 * suppliersChanged() to repaint the 공장 column.
 */
#include "screens/product/product_table_model.h"

#include "screens/product/product.h"
#include "screens/product/product_labels.h"

#include "kit/state/row_values.h"
#include "utils/format_date.h"
#include "utils/parse_timestamp.h"

using namespace Qt::StringLiterals;

namespace {

QVariant changedAt(const QVariantMap &record)
{
    const QVariant updated = record.value(Product::updatedAtKey());
    // An empty or missing updatedAt falls back to createdAt, so a never-edited product shows and
    // sorts by its creation time.
    return rowText(record, Product::updatedAtKey()).isEmpty() ? record.value(Product::createdAtKey()) : updated;
}

// A label of the list, else the stored code, else "-".
QString labelOr(const ChoiceLabels &labels, const QString &code)
{
    const QString label = labels.label(code);
    if (!label.isNull())
        return label;
    // For units: "sqm" shows "㎡", an unlisted "box" shows "box", an empty code shows "-".
    return code.isEmpty() ? u"-"_s : code;
}

} // namespace

ProductTableModel::ProductTableModel(std::function<QString(const QString &)> supplierName, QObject *parent)
    : RecordRowsModel(parent), m_supplierName(std::move(supplierName))
{}

void ProductTableModel::suppliersChanged()
{
    // With no rows, index(-1, …) would be invalid, so nothing is emitted.
    if (!rows().isEmpty())
        Q_EMIT dataChanged(index(0, SupplierColumn), index(int(rows().size()) - 1, SupplierColumn));
}

QString ProductTableModel::text(const QVariantMap &record, int column) const
{
    switch (column) {
    case CategoryColumn:
        // The category is looked up in the list of the row's own kind, so a blind code is never
        // labelled from the curtain list.
        return labelOr(productCategories(rowText(record, Product::kindKey())),
                       rowText(record, Product::categoryKey()));
    case NameColumn:
        return rowText(record, Product::nameKey());
    case CodeColumn:
        return rowText(record, Product::codeKey());
    case ColorsColumn:
        return rowText(record, Product::colorsKey());
    case UnitColumn:
        return labelOr(productUnits(), rowText(record, Product::unitKey()));
    case PriceColumn: {
        const std::optional<qint64> price = parseUnitPrice(rowText(record, Product::unitPriceKey()));
        // An empty price or one parseUnitPrice rejects shows "-".
        return price ? priceLabel(*price) : u"-"_s;
    }
    case MinQtyColumn: {
        // The shown minimum goes through Product::fromRow, while its sort key below reads the raw
        // minQty column.
        const QString minimum = Product::fromRow(record).minQty;
        return minimum.isEmpty() ? u"-"_s : minimum;
    }
    case SupplierColumn: {
        const QString id = rowText(record, Product::supplierIdKey());
        // An empty callback, an unknown id and an empty id all end up as "-".
        const QString name = m_supplierName ? m_supplierName(id) : QString();
        return name.isEmpty() ? u"-"_s : name;
    }
    case StatusColumn:
        return labelOr(productStatuses(), rowText(record, Product::statusKey()));
    case UpdatedColumn: {
        const QString date = formatDate(changedAt(record));
        return date.isEmpty() ? u"-"_s : date;
    }
    default:
        return {};
    }
}

int ProductTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductTableModel::data(const QModelIndex &index, int role) const
{
    // Guards against a view asking for a row after the rows shrank.
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const QVariantMap &record = rows().at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The tab numbers the rows as shown.
        return column == NoColumn ? QString::number(index.row() + 1) : text(record, column);
    case Qt::ToolTipRole:
        // Only the name and colours columns get tooltips.
        return column == NameColumn || column == ColorsColumn ? QVariant(text(record, column)) : QVariant();
    case Qt::TextAlignmentRole:
        // Prices are right-aligned so the digits line up; every other cell is centred.
        return QVariant(column == PriceColumn ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    case ChipKindRole:
        return column == StatusColumn ? productStatusChipKind(rowText(record, Product::statusKey())) : QString();
    case SortRole:
        switch (column) {
        case NoColumn:
            // The list's own order (newest first).
            return index.row();
        case PriceColumn: {
            const std::optional<qint64> price = parseUnitPrice(rowText(record, Product::unitPriceKey()));
            // An unparsable price yields an invalid QVariant rather than 0.
            return price ? QVariant(*price) : QVariant();
        }
        case MinQtyColumn: {
            bool ok = false;
            // Text such as "1.5" sorts as 1.5; non-numeric text gives no key.
            const double minimum = rowText(record, Product::minQtyKey()).toDouble(&ok);
            return ok ? QVariant(minimum) : QVariant();
        }
        case UpdatedColumn: {
            const std::optional<QDateTime> at = parseTimestamp(changedAt(record));
            // Milliseconds since the epoch let dates compare as plain numbers.
            return at ? QVariant(at->toMSecsSinceEpoch()) : QVariant();
        }
        default:
            return {};
        }
    case RecordRole:
        return record;
    default:
        return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{u"No"_s, u"분류"_s, u"제품명"_s, u"품번"_s, u"색상"_s, u"단위"_s,
                                     u"단가"_s, u"최소"_s, u"공장"_s, u"상태"_s, u"수정일"_s};
    // Vertical headers and sections past the eleven labels return nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return headers.at(section);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ProductTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
