/*
 * Shows one customer's ledger in a table that is rebuilt from the controller's ledgerRows when
 * rows arrive or the period changes. rebuild first recomputes the LedgerDocument: customer, period
 * text, ledger, opening flag and print date. It then fills the model and the summary from that
 * document, so the screen, the spreadsheet export and the printout all come from the same data.
 * The controller is held through a QPointer and checked before use. Without a controller the
 * dialog shows an empty ledger and fetches nothing.
 */
#include "screens/transaction/transaction_ledger_dialog.h"

#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_period_row.h"
#include "controller/transaction_controller.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/row_values.h"
#include "utils/clock.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TransactionLedgerDialog::TransactionLedgerDialog(const QVariantMap &balance, QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<TransactionController>()),
      m_customer(rowText(balance, u"name"_s))
{
    setObjectName(u"ledgerDialog"_s);
    setAccessibleName(u"거래처 원장"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(u"거래처 원장"_s);
    title->setObjectName(u"ledgerTitleLabel"_s);
    QFont big = title->font();
    big.setPixelSize(22);
    title->setFont(big);
    auto *name = new QLabel(m_customer);
    name->setObjectName(u"ledgerCustomerLabel"_s);
    name->setTextFormat(Qt::PlainText);
    name->setAccessibleName(u"거래처"_s);
    QFont bold = name->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    name->setFont(bold);
    titleRow->addWidget(title);
    titleRow->addSpacing(16);
    titleRow->addWidget(name);
    titleRow->addStretch(1);
    // Opens on the whole period, which has no start day, so there is no carried-forward line at
    // first.
    TransactionPeriod all;
    all.kind = TransactionPeriod::All;
    m_period = new TransactionPeriodRow(u"ledgerPeriod"_s, all, true);
    titleRow->addWidget(m_period);
    layout->addLayout(titleRow);

    m_summary = new QLabel;
    m_summary->setObjectName(u"ledgerSummaryLabel"_s);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setAccessibleName(u"원장 합계"_s);
    layout->addWidget(m_summary);

    m_model = new QStandardItemModel(this);
    m_table = new QTableView;
    m_table->setObjectName(u"ledgerTableView"_s);
    m_table->setAccessibleName(u"거래처 원장"_s);
    m_table->setModel(m_model);
    // Read-only, and a click selects the whole row.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(40);
    layout->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *exportButton = new QPushButton(u"엑셀 내보내기"_s);
    exportButton->setObjectName(u"ledgerExportButton"_s);
    exportButton->setProperty("variant", u"outlined"_s);
    auto *printButton = new QPushButton(u"인쇄"_s);
    printButton->setObjectName(u"ledgerPrintButton"_s);
    printButton->setProperty("variant", u"outlined"_s);
    auto *closeButton = new QPushButton(u"닫기"_s);
    closeButton->setObjectName(u"ledgerCloseButton"_s);
    closeButton->setProperty("variant", u"filled"_s);
    buttons->addWidget(exportButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Exports the same cells the table shows, each passed through exportCell, with the period text
    // as the search field. The button stays disabled until the export task ends, whatever its
    // result.
    connect(exportButton, &QPushButton::clicked, this, [this, exportButton] {
        ExportSheet sheet;
        sheet.listName = u"거래처원장_"_s + m_customer;
        sheet.headers = ledgerHeaders();
        for (const QStringList &cells : ledgerTexts(m_document.ledger, m_document.withOpening)) {
            QVariantList row;
            for (const QString &cell : cells)
                row.append(exportCell(cell));
            sheet.rows.append(row);
        }
        sheet.searchField = u"기간"_s;
        sheet.searchText = m_document.periodText;
        exportButton->setEnabled(false);
        runFor(exportButton, exportToSpreadsheet(this, sheet), [exportButton](bool) { exportButton->setEnabled(true); });
    });
    connect(printButton, &QPushButton::clicked, this, [this, printButton] {
        printButton->setEnabled(false);
        // The preview gets a copy of the document as it stands at the click.
        runFor(printButton, LedgerPrint::preview(m_document, this), [printButton](int) { printButton->setEnabled(true); });
    });
    // Going back with an empty result closes the dialog.
    connect(closeButton, &QPushButton::clicked, this, [] { Navigator::instance().back(QVariant()); });
    connect(m_period, &TransactionPeriodRow::periodChosen, this, [this] { rebuild(); });

    // Builds the table before any watch exists, from whatever rows the controller holds at that
    // moment.
    rebuild();
    if (m_controller) {
        // The watch is attached before the rows are reset, so the reset rebuilds the table and
        // rows left from an earlier customer do not stay on screen while fetchLedger runs.
        m_rowsWatch = m_controller->ledgerRows.addNotifier([this] { rebuild(); });
        m_controller->ledgerRows = LedgerRows();
        runFor(m_controller.data(), m_controller->fetchLedger(balance));
    }
}

// Returns a copy of the document, so later rebuilds do not change what the caller holds.
LedgerDocument TransactionLedgerDialog::document() const
{
    return m_document;
}

void TransactionLedgerDialog::rebuild()
{
    // One "today" serves the period's days, its text and the print date, so all three agree.
    const QDate today = Clock::now().date();
    const TransactionPeriod period = m_period->period();
    // A side with an invalid day is left open.
    const auto [first, last] = period.days(today);
    const LedgerRows rows = m_controller ? m_controller->ledgerRows.value() : LedgerRows();
    m_document.customer = m_customer;
    m_document.periodText = period.rangeText(today);
    m_document.ledger = buildLedger(ledgerItems(rows.orders, rows.deposits), first, last);
    // The carried-forward line appears only when the period has a start day.
    m_document.withOpening = first.isValid();
    m_document.printedOn = today;

    // clear() also drops the header labels, so they are set again.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(ledgerHeaders());
    const QList<QStringList> texts = ledgerTexts(m_document.ledger, m_document.withOpening);
    for (const QStringList &cells : texts) {
        QList<QStandardItem *> items;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            auto *item = new QStandardItem(cells.at(i));
            // Amount columns (3 and after) align right, the content column (2) left, and the date
            // and kind are centred.
            item->setTextAlignment(i >= 3 ? Qt::AlignRight | Qt::AlignVCenter
                                   : i == 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignCenter);
            items.append(item);
        }
        m_model->appendRow(items);
    }
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // 0 marks the content column, which stretches; the others get fixed starting widths. These are
    // set on every rebuild, so widths the user has dragged go back to these values whenever the
    // rows or the period change.
    const QList<int> widths{110, 70, 0, 130, 130, 140};
    for (int i = 0; i < widths.size(); ++i) {
        if (widths.at(i) > 0)
            m_table->setColumnWidth(i, widths.at(i));
        else
            header->setSectionResizeMode(i, QHeaderView::Stretch);
    }
    const Ledger &ledger = m_document.ledger;
    m_summary->setText(u"이월 잔액 %1   ·   주문 합계 %2   ·   입금 합계 %3   ·   기말 잔액 %4"_s.arg(
        wonText(ledger.opening), wonText(ledger.orderedTotal), wonText(ledger.depositedTotal),
        wonText(ledger.closing)));
}

void TransactionLedgerDialog::open(const QVariantMap &balance)
{
    // The balance row is captured by value for the dialog that is built later.
    runDetached(Navigator::instance().showDialog([balance] { return new TransactionLedgerDialog(balance); }, true));
}
