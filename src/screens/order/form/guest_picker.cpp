/*
 * Shows a modal list of guest rows read from the backend, sorted by business name and narrowed on
 * every keystroke of the search field. pick creates the dialog and starts load tied to it, then
 * awaits the dialog's answer. load marks the list as loading, reads every row, and hands them to
 * setGuests, which sorts them and reruns applyFilter. applyFilter rebuilds m_shown and the model
 * together, so a table row index is also an m_shown index. choose copies that m_shown row into
 * m_chosen before accepting.
 */
#include "screens/order/form/guest_picker.h"

#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/dialog_answer.h"
#include "kit/state/remote_operation.h"
#include "kit/state/row_values.h"
#include "screens/partner/common/partner_labels.h"
#include "screens/partner/common/partner_records.h"
#include "screens/partner/components/partner_chip_delegate.h"
#include "screens/partner/components/partner_search.h"
#include "screens/partner/components/partner_table_model.h"
#include "ui/custom_snackbar.h"
#include "utils/format_biz_no.h"
#include "utils/format_contact.h"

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

// Builds a dotted path into a nested part of a row: the part key, a dot, then the field key.
QString at(const QString &part, const QString &key)
{
    return part + u'.' + key;
}

// Names as text, numbers by their digits (PartnerSearch compares a number field only for a
// query of digits, hyphens and spaces).
const QList<PartnerSearchField> &pickerFields()
{
    // Built once on first use and shared by every search. The trailing flag is false for the name
    // entry and true for the number entry.
    static const QList<PartnerSearchField> fields{
        {u"이름"_s,
         {at(PartnerRecord::bizKey(), BizData::nameKey()), at(PartnerRecord::bizKey(), BizData::repKey()),
          at(PartnerRecord::companyKey(), GuestCompany::managerNameKey())},
         false},
        {u"번호"_s,
         {at(PartnerRecord::bizKey(), BizData::noKey()), at(PartnerRecord::companyKey(), CompanyData::telKey()),
          at(PartnerRecord::companyKey(), CompanyData::mobileKey()),
          at(PartnerRecord::companyKey(), GuestCompany::managerContactKey())},
         true},
    };
    return fields;
}

// An empty value shows as "-" so no cell looks blank.
QString shownOr(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

// A read-only cell; only the name column passes a left alignment, and every other cell is centred.
QStandardItem *guestCell(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(QVariant(alignment), Qt::TextAlignmentRole);
    return item;
}

} // namespace

GuestPicker::GuestPicker(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"guestPicker"_s);
    setWindowTitle(u"거래처 선택"_s);
    setAccessibleName(u"거래처 선택"_s);
    setModal(true);

    auto *title = new QLabel(u"거래처 선택"_s);
    title->setObjectName(u"guestPickerTitleLabel"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_search = new QLineEdit;
    m_search->setObjectName(u"guestPickerSearchLineEdit"_s);
    m_search->setAccessibleName(u"거래처명, 사업자번호 또는 연락처 검색"_s);
    m_search->setPlaceholderText(u"거래처명, 사업자번호 또는 연락처"_s);
    m_search->setClearButtonEnabled(true);

    // The header labels must stay in the order of the Column enum, since cells are appended in
    // that order.
    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({u"거래처명"_s, u"사업자번호"_s, u"대표자"_s, u"연락처"_s, u"상태"_s});
    m_table = new QTableView;
    m_table->setObjectName(u"guestPickerTable"_s);
    m_table->setAccessibleName(u"거래처 목록"_s);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The chip delegate draws the status from the ChipKindRole that applyFilter sets on each
    // status item.
    m_table->setItemDelegateForColumn(StatusColumn, new PartnerChipDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(36);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(BizNoColumn, 120);
    m_table->setColumnWidth(RepColumn, 90);
    m_table->setColumnWidth(ContactColumn, 130);
    m_table->setColumnWidth(StatusColumn, 100);

    m_empty = new QLabel;
    m_empty->setObjectName(u"guestPickerEmptyLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    auto *listHolder = new QWidget;
    // applyFilter reaches this stack through m_table->parentWidget()->layout() and casts it, so
    // the table must stay directly in this layout.
    auto *stack = new QStackedLayout(listHolder);
    stack->addWidget(m_table);
    stack->addWidget(m_empty);

    auto *cancel = new QPushButton(u"취소"_s);
    cancel->setObjectName(u"guestPickerCancelButton"_s);
    cancel->setAccessibleName(u"취소"_s);
    cancel->setProperty("variant", u"text"_s);
    // Without this, Enter could go to 취소 when it has focus instead of the default 선택 button.
    cancel->setAutoDefault(false);
    m_choose = new QPushButton(u"선택"_s);
    m_choose->setObjectName(u"guestPickerChooseButton"_s);
    m_choose->setAccessibleName(u"선택"_s);
    m_choose->setProperty("variant", u"filled"_s);
    // Enter in the search field presses 선택, which takes the current row; applyFilter puts that on
    // the first match.
    m_choose->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_choose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(m_search);
    layout->addWidget(listHolder, 1);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &GuestPicker::applyFilter);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &GuestPicker::choose);
    connect(m_table, &QAbstractItemView::activated, this, &GuestPicker::choose);
    connect(m_choose, &QPushButton::clicked, this, &GuestPicker::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // 선택 is enabled only while the table has a current row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_choose->setEnabled(m_table->currentIndex().isValid()); });

    // With no rows and m_loading still false, this first pass shows "등록된 거래처가 없습니다"; load switches
    // it to the loading text at once.
    applyFilter();
    setMinimumSize(560, 400);
    resize(sizeHint());
    m_search->setFocus();
}

QSize GuestPicker::sizeHint() const
{
    return {720, 520};
}

// Uses the same fields as the list filter, building a fresh search for each call.
bool GuestPicker::matches(const QVariantMap &row, const QString &query)
{
    return PartnerSearch(pickerFields(), query).matches(row);
}

void GuestPicker::setGuests(const QList<QVariantMap> &rows)
{
    m_guests = rows;
    // A stable sort, so guests with equal business names keep the order the read gave them.
    std::stable_sort(m_guests.begin(), m_guests.end(), [](const QVariantMap &a, const QVariantMap &b) {
        const QString left = rowText(rowObject(a, PartnerRecord::bizKey()), BizData::nameKey());
        const QString right = rowText(rowObject(b, PartnerRecord::bizKey()), BizData::nameKey());
        return left.localeAwareCompare(right) < 0;
    });
    // Cleared before filtering, so an empty result reads as no guests rather than as still
    // loading.
    m_loading = false;
    applyFilter();
}

QCoro::Task<void> GuestPicker::load()
{
    // The dialog deletes itself on close and may be gone when the read resumes; self turns null
    // then, and the rows are dropped.
    QPointer<GuestPicker> self(this);
    m_loading = true;
    applyFilter();
    QList<QVariantMap> rows;
    bool failed = false;
    try {
        TableQuery query = SupabaseClient::instance().from(Guest::table());
        query.select();
        rows = co_await query.list();
    } catch (...) {
        failed = true;
    }
    // The snackbar does not touch the picker, so it is shown even when the dialog has already
    // closed.
    if (failed)
        CustomSnackbar::showFailSnackbar(u"거래처(비회원)"_s, remoteFailureText(RemoteKind::Fetch));
    if (!self)
        co_return;
    self->setGuests(rows);
}

void GuestPicker::applyFilter()
{
    const PartnerSearch search(pickerFields(), m_search->text());
    m_shown.clear();
    for (const QVariantMap &row : std::as_const(m_guests)) {
        if (search.matches(row))
            m_shown.append(row);
    }

    m_model->removeRows(0, m_model->rowCount());
    for (const QVariantMap &row : std::as_const(m_shown)) {
        const Guest guest = Guest::fromRow(row);
        // The contact is the first non-empty value of tel, mobile and the manager's contact. With
        // tel empty and mobile set, the mobile number shows; the manager's contact shows only when
        // both are empty.
        QString contact = guest.company.tel;
        for (const QString &other : {guest.company.mobile, guest.company.managerContact}) {
            if (contact.isEmpty())
                contact = other;
        }
        const QString statusLabel = partnerStatusLabels().label(guest.status);
        // A status with no label shows its raw code, or "-" when the code is empty.
        QStandardItem *status = guestCell(statusLabel.isNull() ? shownOr(guest.status) : statusLabel);
        status->setData(partnerStatusChipKind(guest.status), PartnerTableModel::ChipKindRole);
        m_model->appendRow({guestCell(shownOr(guest.biz.name), Qt::AlignLeft | Qt::AlignVCenter),
                            guestCell(shownOr(formatBizNo(guest.biz.no))), guestCell(shownOr(guest.biz.rep)),
                            guestCell(shownOr(formatContact(contact))), status});
    }

    auto *stack = static_cast<QStackedLayout *>(m_table->parentWidget()->layout());
    if (m_shown.isEmpty()) {
        // Loading wins over the other messages. Once loaded, an empty m_guests means no guests at
        // all, and otherwise the search matched none.
        m_empty->setText(m_loading ? u"불러오는 중..."_s
                                   : (m_guests.isEmpty() ? u"등록된 거래처가 없습니다"_s
                                                         : u"일치하는 거래처가 없습니다"_s));
        stack->setCurrentWidget(m_empty);
    } else {
        stack->setCurrentWidget(m_table);
        // Enter takes the first match until the user moves.
        m_table->setCurrentIndex(m_model->index(0, NameColumn));
    }
    m_choose->setEnabled(!m_shown.isEmpty() && m_table->currentIndex().isValid());
}

void GuestPicker::choose()
{
    const QModelIndex current = m_table->currentIndex();
    // A double-click can also report activated, so choose may run twice for one gesture. The
    // Accepted check keeps it to one accept, and the size check keeps the row inside m_shown.
    if (!current.isValid() || current.row() >= m_shown.size() || result() == Accepted)
        return;
    m_chosen = m_shown.at(current.row());
    accept();
}

QCoro::Task<std::optional<QVariantMap>> GuestPicker::pick(QWidget *parent)
{
    auto *picker = new GuestPicker(parent);
    // The dialog frees itself once closed, so chosen is read inside the answer callback, where the
    // dialog is handed in, rather than after the await.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The read is started with runFor tied to the picker, so the dialog shows its loading text
    // while the guests arrive.
    runFor(picker, picker->load());
    std::optional<QVariantMap> chosen;
    const std::function<void(QDialog &, int)> read = [&chosen](QDialog &shown, int code) {
        if (code == QDialog::Accepted)
            chosen = static_cast<GuestPicker &>(shown).chosen();
    };
    const int code = co_await DialogAnswer::open(picker, read);
    // A cancelled dialog, or an accept that left no row or an empty row, gives nothing.
    if (code != QDialog::Accepted || !chosen || chosen->isEmpty())
        co_return std::nullopt;
    co_return chosen;
}
