/*
 * Builds the supplier and guest list tabs from a PartnerListShape, which holds the columns, the
 * search fields and the route of the form a row opens. tableConfig turns the shape into the kit's
 * searchable-table config, and PartnerTableModel draws the same columns. The constructor gives
 * every chip column one shared delegate and mirrors the controller's list property into the model
 * through a notifier. Opening a row first fetches the record through the controller and pushes the
 * form route only when that fetch reports the record loaded.
 */
#include "screens/partner/components/partner_list_tab.h"

#include "screens/partner/components/partner_chip_delegate.h"
#include "screens/partner/common/partner_controller.h"
#include "screens/partner/common/partner_records.h"
#include "screens/partner/common/partner_routes.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "kit/state/record_id.h"
#include "utils/format_biz_no.h"
#include "utils/format_contact.h"
#include "utils/format_relative_date.h"

#include <QTableView>

using namespace Qt::StringLiterals;
namespace {

QString searchValue(const QVariantMap &row, const QString &key)
{
    return PartnerRecord::searchText(row, key);
}

QString twoLines(const QString &first, const QString &second)
{
    return u"%1\n%2"_s.arg(first, second);
}

// Every column but the number and the contact person, in both tabs.
QList<PartnerColumn> partnerColumns(PartnerColumn bizNo, std::optional<PartnerColumn> manager)
{
    // The company-name column has width 0, so it takes the rest of the table's width; its cell
    // shows the name and, on a second line, the representative in parentheses.
    QList<PartnerColumn> columns{
        bizNo,
        {u"회사명"_s, 0,
         [](const QVariantMap &row) {
             return u"%1\n(%2)"_s.arg(searchValue(row, PartnerRecord::searchBizNameKey()),
                                      searchValue(row, PartnerRecord::searchBizRepKey()));
         }},
        {u"회사 연락처"_s, 140,
         [](const QVariantMap &row) {
             return twoLines(formatContact(searchValue(row, PartnerRecord::searchCompanyTelKey())),
                             formatContact(searchValue(row, PartnerRecord::searchCompanyMobileKey())));
         }},
    };
    // Only the guest shape passes a contact-person column, and appending it here puts it before
    // 등록일; the supplier shape passes nullopt.
    if (manager)
        columns.append(*manager);
    columns.append({u"등록일"_s, 120, [](const QVariantMap &row) {
                        return formatRelativeDateTime(row.value(PartnerRecord::createdAtKey()));
                    }});
    // The last column has no text function and its chip flag set, so the model gives it the status
    // label and the chip delegate draws it.
    columns.append({QString(), 100, {}, true});
    return columns;
}

// Selector labels and column widths keep the order of shape.searchFields and shape.columns, so
// index i in the config means the same field or column as index i in the shape.
SearchableTableTab::Config tableConfig(const PartnerListShape &shape)
{
    QStringList fields;
    for (const PartnerSearchField &field : shape.searchFields)
        fields.append(field.label);
    QList<int> widths;
    for (const PartnerColumn &column : shape.columns)
        widths.append(column.width);
    return {
        .namePrefix = shape.namePrefix,
        .tableName = shape.namePrefix + u"TableView"_s,
        .listName = shape.listName,
        .emptyText = shape.emptyText,
        .searchFields = fields,
        .columnWidths = widths,
        .searchMaxWidth = PartnerListTab::searchBarMaxWidth,
        .tableMaxWidth = PartnerListTab::tableMaxWidth,
        .tableMinWidth = PartnerListTab::tableMinWidth,
        .rowHeight = PartnerListTab::rowHeight,
        .matches =
            [fields = shape.searchFields](const QVariantMap &record, int field,
                                         const QString &query) {
                // An index inside the range searches only that field (supplier index 2: 대표자명
                // only); any other index, such as one for no choice, searches every field of the
                // tab.
                const QList<PartnerSearchField> chosen = field >= 0 && field < fields.size()
                    ? QList<PartnerSearchField>{fields.at(field)}
                    : fields;
                return PartnerSearch(chosen, query).matches(record);
            },
    };
}

} // namespace

// The supplier number is read from the row's top-level number key, while the guest shape reads it
// from the row's search values.
PartnerListShape supplierListShape()
{
    return {
        .namePrefix = u"partnerSupplier"_s,
        .listName = u"거래처(공장) 목록"_s,
        .emptyText = u"데이터가 없습니다."_s,
        .columns = partnerColumns(
            {u"사업자번호"_s, 130,
             [](const QVariantMap &row) { return formatBizNo(row.value(Supplier::bizNoKey())); }},
            std::nullopt),
        .searchFields = supplierSearchFields(),
        .formRoute = partnerSupplierFormRoute.toString(),
    };
}

PartnerListShape guestListShape()
{
    return {
        .namePrefix = u"partnerGuest"_s,
        .listName = u"거래처(비회원) 목록"_s,
        .emptyText = u"데이터가 없습니다"_s,
        .columns = partnerColumns(
            {u"사업자번호"_s, 130,
             [](const QVariantMap &row) {
                 return formatBizNo(searchValue(row, PartnerRecord::searchBizNoKey()));
             }},
            PartnerColumn{u"담당자"_s, 140,
                          [](const QVariantMap &row) {
                              return twoLines(
                                  searchValue(row, PartnerRecord::searchManagerNameKey()),
                                  formatContact(searchValue(row, PartnerRecord::searchManagerContactKey())));
                          }}),
        .searchFields = guestSearchFields(),
        .formRoute = partnerGuestFormRoute.toString(),
    };
}

// The model is created here and owned through the base class, which is why m_model can be
// recovered by a static_cast of sourceModel().
PartnerListTab::PartnerListTab(PartnerListShape shape, PartnerController *controller, QWidget *parent)
    : SearchableTableTab(tableConfig(shape), new PartnerTableModel(shape.columns), parent),
      m_formRoute(shape.formRoute),
      m_controller(controller),
      m_model(static_cast<PartnerTableModel *>(sourceModel()))
{
    // One delegate, parented to the table view, serves every chip column.
    auto *chips = new PartnerChipDelegate(tableView());
    for (int c = 0; c < shape.columns.size(); ++c)
        if (shape.columns.at(c).chip)
            tableView()->setItemDelegateForColumn(c, chips);
    // Without a controller no notifier is set up, and rows come only from setRows.
    if (!controller)
        return;
    setRows(controller->records().list().value());
    // The notifier is held in m_listWatch, so it ends with the tab; the QPointer check covers a
    // controller destroyed while the tab still lives.
    m_listWatch = controller->records().list().addNotifier([this] {
        if (m_controller)
            setRows(m_controller->records().list().value());
    });
}

void PartnerListTab::setRows(const QList<QVariantMap> &rows)
{
    m_model->setRows(rows);
}

void PartnerListTab::openRow(const QVariantMap &record)
{
    if (!m_controller)
        return;
    // The form opens only on a record that loaded; a failure has shown its own snackbar.
    runFor(this, m_controller->records().fetchRecord(recordId(record)), [route = m_formRoute](bool loaded) {
        if (loaded)
            runDetached(Navigator::instance().pushNamed(route));
    });
}
