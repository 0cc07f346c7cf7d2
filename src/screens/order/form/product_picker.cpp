/*
 * A modal dialog for choosing one product for an order line. load() reads the products table and
 * hands the rows to setProducts, which keeps only rows on sale or paused and sorts them by name.
 * applyFilter then narrows them by kind, category and search text into m_shown and rebuilds the
 * table, so row N of the table is always m_shown[N]. choose copies that row into m_chosen and
 * accepts. pick() ties these together: it creates a dialog that deletes itself on close, starts
 * the load and waits for the answer.
 */
#include "screens/order/form/product_picker.h"

#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/dialog_answer.h"
#include "kit/state/remote_operation.h"
#include "kit/state/row_values.h"
#include "screens/partner/components/partner_chip_delegate.h"
#include "screens/partner/components/partner_table_model.h"
#include "screens/product/controller/product_controller.h"
#include "screens/product/product.h"
#include "screens/product/product_labels.h"
#include "ui/custom_snackbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns the label the choice list gives for code. A null label means the code is unknown, so the
// raw code is shown instead, and "-" when the code is empty. For example, an unknown "X1" shows as
// "X1", and "" shows as "-".
QString productLabelOr(const ChoiceLabels &labels, const QString &code)
{
    const QString label = labels.label(code);
    if (!label.isNull())
        return label;
    return code.isEmpty() ? u"-"_s : code;
}

// Every cell is read-only; the table's NoEditTriggers alone would not stop the model from being
// edited through other views.
QStandardItem *productCell(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(QVariant(alignment), Qt::TextAlignmentRole);
    return item;
}

} // namespace

ProductPicker::ProductPicker(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"productPicker"_s);
    setWindowTitle(u"품목 선택"_s);
    setAccessibleName(u"품목 선택"_s);
    setModal(true);

    auto *title = new QLabel(u"품목 선택"_s);
    title->setObjectName(u"productPickerTitleLabel"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_kind = new QComboBox;
    m_kind->setObjectName(u"productPickerKindComboBox"_s);
    m_kind->setAccessibleName(u"구분"_s);
    // The empty code of 전체 is what applyFilter and fillCategories treat as no filter.
    m_kind->addItem(u"전체"_s, QString());
    for (const ChoiceItem &item : productKinds().items())
        m_kind->addItem(item.label, item.code);

    m_category = new QComboBox;
    m_category->setObjectName(u"productPickerCategoryComboBox"_s);
    m_category->setAccessibleName(u"분류"_s);
    m_category->setMinimumWidth(120);

    m_search = new QLineEdit;
    m_search->setObjectName(u"productPickerSearchLineEdit"_s);
    m_search->setAccessibleName(u"제품명 또는 품번 검색"_s);
    m_search->setPlaceholderText(u"제품명 또는 품번"_s);
    m_search->setClearButtonEnabled(true);

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_kind);
    filters->addWidget(m_category);
    filters->addWidget(m_search, 1);

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({u"제품명"_s, u"품번"_s, u"분류"_s, u"단위"_s, u"단가"_s, u"상태"_s});
    m_table = new QTableView;
    m_table->setObjectName(u"productPickerTable"_s);
    m_table->setAccessibleName(u"제품 목록"_s);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The chip delegate draws the status from the ChipKindRole that applyFilter sets on each
    // status cell.
    m_table->setItemDelegateForColumn(StatusColumn, new PartnerChipDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(36);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(CodeColumn, 100);
    m_table->setColumnWidth(CategoryColumn, 90);
    m_table->setColumnWidth(UnitColumn, 60);
    m_table->setColumnWidth(PriceColumn, 100);
    m_table->setColumnWidth(StatusColumn, 90);

    m_empty = new QLabel;
    m_empty->setObjectName(u"productPickerEmptyLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    auto *listHolder = new QWidget;
    // applyFilter finds this stack through m_table->parentWidget()->layout(), so the table must
    // stay directly inside listHolder.
    auto *stack = new QStackedLayout(listHolder);
    stack->addWidget(m_table);
    stack->addWidget(m_empty);

    auto *cancel = new QPushButton(u"취소"_s);
    cancel->setObjectName(u"productPickerCancelButton"_s);
    cancel->setAccessibleName(u"취소"_s);
    cancel->setProperty("variant", u"text"_s);
    cancel->setAutoDefault(false);
    m_choose = new QPushButton(u"선택"_s);
    m_choose->setObjectName(u"productPickerChooseButton"_s);
    m_choose->setAccessibleName(u"선택"_s);
    m_choose->setProperty("variant", u"filled"_s);
    m_choose->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_choose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addLayout(filters);
    layout->addWidget(listHolder, 1);
    layout->addLayout(buttons);

    // The categories are refilled before filtering, so applyFilter reads a category that belongs
    // to the new kind.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        fillCategories();
        applyFilter();
    });
    connect(m_category, &QComboBox::currentIndexChanged, this, &ProductPicker::applyFilter);
    connect(m_search, &QLineEdit::textChanged, this, &ProductPicker::applyFilter);
    // Double-click and activation can both fire for one gesture; choose ignores the second call
    // once the dialog is accepted.
    connect(m_table, &QAbstractItemView::doubleClicked, this, &ProductPicker::choose);
    connect(m_table, &QAbstractItemView::activated, this, &ProductPicker::choose);
    connect(m_choose, &QPushButton::clicked, this, &ProductPicker::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // 선택 is only enabled while the table has a current row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_choose->setEnabled(m_table->currentIndex().isValid()); });

    // The catalogue is still empty here and m_loading is false, so the empty label says no product
    // can be ordered until load() switches it to the loading text.
    fillCategories();
    applyFilter();
    setMinimumSize(560, 400);
    resize(sizeHint());
    m_search->setFocus();
}

QSize ProductPicker::sizeHint() const
{
    return {720, 520};
}

bool ProductPicker::isOffered(const QVariantMap &row)
{
    // Only the codes "selling" and "paused" pass; a row with no status or any other status is
    // never offered.
    const QString status = rowText(row, Product::statusKey());
    return status == u"selling"_s || status == u"paused"_s;
}

void ProductPicker::setProducts(const QList<QVariantMap> &rows)
{
    m_products.clear();
    for (const QVariantMap &row : rows) {
        if (isOffered(row))
            m_products.append(row);
    }
    // A locale-aware comparison orders the names as the user's language sorts them; stable_sort
    // keeps equal names in the order the backend gave them.
    std::stable_sort(m_products.begin(), m_products.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return rowText(a, Product::nameKey()).localeAwareCompare(rowText(b, Product::nameKey())) < 0;
    });
    // m_loading is cleared before filtering, so an empty result shows "no products" or "no match"
    // instead of the loading text.
    m_loading = false;
    applyFilter();
}

QCoro::Task<void> ProductPicker::load()
{
    // The dialog deletes itself on close, and the user may close it while the read is pending, so
    // after the await it is only reached through self.
    QPointer<ProductPicker> self(this);
    m_loading = true;
    // Filtering with m_loading set shows 불러오는 중... in place of the table.
    applyFilter();
    QList<QVariantMap> rows;
    bool failed = false;
    try {
        TableQuery query = SupabaseClient::instance().from(Product::table());
        query.select();
        rows = co_await query.list();
    } catch (...) {
        failed = true;
    }
    // The snackbar is shown even if the dialog is already gone. A failed read leaves rows empty,
    // so the list ends with the no-products text.
    if (failed)
        CustomSnackbar::showFailSnackbar(ProductController::featureName(), remoteFailureText(RemoteKind::Fetch));
    if (!self)
        co_return;
    self->setProducts(rows);
}

void ProductPicker::fillCategories()
{
    const QString kind = m_kind->currentData().toString();
    // The category chosen before is remembered so it survives a refill when the new kind also has
    // it.
    const QString before = m_category->currentData().toString();
    {
        // Signals are blocked so that clearing and refilling do not run applyFilter on a
        // half-built list; the kind handler filters once afterwards.
        const QSignalBlocker quiet(m_category);
        m_category->clear();
        m_category->addItem(u"전체"_s, QString());
        if (!kind.isEmpty()) {
            for (const ChoiceItem &item : productCategories(kind).items())
                m_category->addItem(item.label, item.code);
        }
        // findData gives -1 when the old code is not in the new list, and std::max turns that into
        // 0 (전체). For example, switching to a kind without the old category resets it to 전체.
        m_category->setCurrentIndex(std::max(0, m_category->findData(before)));
    }
    // Categories depend on the kind, so the box is disabled while the kind is 전체.
    m_category->setEnabled(!kind.isEmpty());
}

void ProductPicker::applyFilter()
{
    const QString kind = m_kind->currentData().toString();
    const QString category = m_category->currentData().toString();
    // The search is trimmed and matched case-insensitively as a substring of either the name or
    // the code. For example, " ab " matches a code "TAB-1".
    const QString query = m_search->text().trimmed();
    m_shown.clear();
    for (const QVariantMap &row : std::as_const(m_products)) {
        if (!kind.isEmpty() && rowText(row, Product::kindKey()) != kind)
            continue;
        if (!category.isEmpty() && rowText(row, Product::categoryKey()) != category)
            continue;
        if (!query.isEmpty() && !rowText(row, Product::nameKey()).contains(query, Qt::CaseInsensitive)
            && !rowText(row, Product::codeKey()).contains(query, Qt::CaseInsensitive))
            continue;
        m_shown.append(row);
    }

    // The model is rebuilt from scratch after every filter change so that its rows stay parallel
    // to m_shown.
    m_model->removeRows(0, m_model->rowCount());
    for (const QVariantMap &row : std::as_const(m_shown)) {
        const Product product = Product::fromRow(row);
        // A price that does not parse shows as "-" in place of a figure.
        const std::optional<qint64> price = parseUnitPrice(product.unitPrice);
        QStandardItem *status = productCell(productLabelOr(productStatuses(), product.status));
        status->setData(productStatusChipKind(product.status), PartnerTableModel::ChipKindRole);
        m_model->appendRow({productCell(product.name, Qt::AlignLeft | Qt::AlignVCenter),
                            productCell(product.code.isEmpty() ? u"-"_s : product.code),
                            productCell(productLabelOr(productCategories(product.kind), product.category)),
                            productCell(productLabelOr(productUnits(), product.unit)),
                            productCell(price ? priceLabel(*price) : u"-"_s, Qt::AlignRight | Qt::AlignVCenter), status});
    }

    // This cast relies on the QStackedLayout the constructor installed on the table's parent.
    auto *stack = static_cast<QStackedLayout *>(m_table->parentWidget()->layout());
    if (m_shown.isEmpty()) {
        m_empty->setText(m_loading ? u"불러오는 중..."_s
                                   : (m_products.isEmpty() ? u"주문할 수 있는 제품이 없습니다"_s
                                                           : u"일치하는 제품이 없습니다"_s));
        stack->setCurrentWidget(m_empty);
    } else {
        stack->setCurrentWidget(m_table);
        // Enter takes the first match until the user moves.
        m_table->setCurrentIndex(m_model->index(0, NameColumn));
    }
    // This re-checks the current index because selecting row 0 may not have taken effect.
    m_choose->setEnabled(!m_shown.isEmpty() && m_table->currentIndex().isValid());
}

QVariantMap ProductPicker::chosen() const
{
    return m_chosen;
}

void ProductPicker::choose()
{
    const QModelIndex current = m_table->currentIndex();
    // A row past m_shown, or a dialog that is already accepted, leaves the earlier choice
    // untouched.
    if (!current.isValid() || current.row() >= m_shown.size() || result() == Accepted)
        return;
    m_chosen = m_shown.at(current.row());
    accept();
}

QCoro::Task<std::optional<QVariantMap>> ProductPicker::pick(QWidget *parent)
{
    // Because of WA_DeleteOnClose the picker frees itself when closed, so nothing outside must
    // hold it after the dialog ends.
    auto *picker = new ProductPicker(parent);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Loading starts before the dialog is shown, so it opens with the loading text.
    runFor(picker, picker->load());
    std::optional<QVariantMap> chosen;
    // The choice is read in the callback, from the dialog handed to it, instead of through picker
    // after the await, since the picker deletes itself on close.
    const std::function<void(QDialog &, int)> read = [&chosen](QDialog &shown, int code) {
        if (code == QDialog::Accepted)
            chosen = static_cast<ProductPicker &>(shown).chosen();
    };
    const int code = co_await DialogAnswer::open(picker, read);
    // An empty row counts as no choice, as does any answer other than Accepted.
    if (code != QDialog::Accepted || !chosen || chosen->isEmpty())
        co_return std::nullopt;
    co_return chosen;
}
