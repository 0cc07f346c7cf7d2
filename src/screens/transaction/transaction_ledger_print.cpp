/*
 * Lays the ledger document out as an A4 portrait sheet with 12 mm margins and renders it onto any
 * paged device. savePdf renders through a PDF writer and preview through the preview dialog's
 * printer. ledgerSheet describes the first-page head with the totals, a shorter head for the pages
 * after it, a six-column table using the screen's cell texts, and the footers. SheetPainter::paint
 * draws the sheet and returns the page count.
 */
#include "screens/transaction/transaction_ledger_print.h"

#include "screens/transaction/transaction.h"

#include "kit/widgets/dialog_answer.h"
#include "screens/order/print/sheet_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

QPageLayout a4Layout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

Sheet ledgerSheet(const SheetPainter &sp, const LedgerDocument &document)
{
    const QString title = u"거래처 원장"_s;
    const QString customer = document.customer.isEmpty() ? u"-"_s : document.customer;
    const QString period = document.periodText;
    const QString printed = document.printedOn.toString(Qt::ISODate);
    const Ledger &ledger = document.ledger;
    Sheet sheet;
    sheet.footerLeft = u"거래처 원장  ·  "_s + customer;
    sheet.footerRight = u"출력일 "_s + printed;

    // The title takes 15 mm, the customer line starts at 17 mm, and the two figure rows sit at 27
    // mm and 37 mm, 9 mm each. They end at 46 mm, which leaves 8 mm above the table.
    sheet.firstHead.height = sp.mm(54);
    // [=] copies the strings and the ledger into the lambda, so the head does not refer back to
    // the document.
    sheet.firstHead.draw = [=](SheetPainter &p, const QRectF &r) {
        p.title(QRectF(r.left(), r.top(), r.width(), p.mm(15)), title);
        const QRectF meta(r.left(), r.top() + p.mm(17), r.width(), p.mm(7));
        p.text(meta, u"거래처  "_s + customer, p.font(11, true), Qt::AlignLeft | Qt::AlignVCenter);
        p.text(meta, u"기간  "_s + period + u"     출력일  "_s + printed, p.font(9),
               Qt::AlignRight | Qt::AlignVCenter);
        // Two figures a row: a row of four leaves too little room for ten-digit amounts.
        p.figureRow(QRectF(r.left(), r.top() + p.mm(27), r.width(), p.mm(9)),
                    {{u"이월 잔액"_s, wonText(ledger.opening)}, {u"주문 합계"_s, wonText(ledger.orderedTotal)}});
        p.figureRow(QRectF(r.left(), r.top() + p.mm(37), r.width(), p.mm(9)),
                    {{u"입금 합계"_s, wonText(ledger.depositedTotal)}, {u"기말 잔액"_s, wonText(ledger.closing)}});
    };
    sheet.nextHead.height = sp.mm(12);
    sheet.nextHead.draw = [=](SheetPainter &p, const QRectF &r) {
        p.continuation(r, title, customer + u"  ·  "_s + period);
    };

    const QList<TableColumn> columns{
        {u"일자"_s, 16, Qt::AlignCenter},   {u"구분"_s, 9, Qt::AlignCenter},
        {u"내용"_s, 45, Qt::AlignLeft},     {u"주문금액"_s, 18, Qt::AlignRight},
        {u"입금액"_s, 18, Qt::AlignRight},  {u"잔액"_s, 19, Qt::AlignRight},
    };
    const SheetTable table = sp.table(columns);
    sheet.tableHeader = table.headerBlock();
    for (const QStringList &cells : ledgerTexts(ledger, document.withOpening))
        sheet.body.append(table.rowBlock(cells));
    // Without lines or a carried-forward row the table would be empty, so one row carries a
    // message in the content column; with an opening balance the "이월" row alone is shown.
    if (ledger.lines.isEmpty() && !document.withOpening)
        sheet.body.append(table.rowBlock({QString(), QString(), u"기간 안의 거래가 없습니다"_s}));
    return sheet;
}

} // namespace

namespace LedgerPrint {

int render(const LedgerDocument &document, QPagedPaintDevice *device)
{
    // No device, or a painter that fails to start, gives 0 pages, which savePdf reports as a
    // failure.
    if (!device)
        return 0;
    // The layout is set before the painter begins, so painting uses the A4 page and its margins.
    device->setPageLayout(a4Layout());
    QPainter painter;
    if (!painter.begin(device))
        return 0;
    SheetPainter sp(&painter, device);
    const int pages = sp.paint(ledgerSheet(sp, document), false);
    painter.end();
    return pages;
}

QString suggestedFileName(const LedgerDocument &document)
{
    // The name is trimmed, path characters become "_", and an empty name becomes "거래처": "A/B"
    // gives "거래처원장_A_B.pdf".
    QString name = document.customer.trimmed();
    // A name is no path: separators and the like become "_".
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|')
            c = u'_';
    return u"거래처원장_"_s + (name.isEmpty() ? u"거래처"_s : name) + u".pdf"_s;
}

QString savePdf(const LedgerDocument &document, const QString &path)
{
    // The message shows the absolute path in the platform's own separators.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Written beside the target and renamed over it at the end: a failure never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"PDF 파일을 저장하지 못했습니다. 폴더에 쓸 수 있는지 확인해주세요. 파일 위치: %1"_s.arg(shown);
    int pages = 0;
    {
        // The writer lives in its own block, so it is destroyed before the file is committed or
        // cancelled.
        QPdfWriter writer(&file);
        // chopped(4) drops the ".pdf" ending for the document title.
        writer.setTitle(suggestedFileName(document).chopped(4));
        writer.setCreator(u"솔마루"_s);
        pages = render(document, &writer);
    }
    // With nothing rendered, the temporary file is discarded and the target stays untouched.
    if (pages == 0) {
        file.cancelWriting();
        return u"PDF 파일을 만들지 못했습니다. 파일 위치: %1"_s.arg(shown);
    }
    if (!file.commit())
        return u"PDF 파일을 저장하지 못했습니다. 디스크 공간을 확인해주세요. 파일 위치: %1"_s.arg(shown);
    // An empty string means the PDF was saved; any other return value is a message for the user.
    return {};
}

// The document is taken by value because the paintRequested handler keeps its own copy, and the
// preview can ask for pages again at any time while it is open.
QCoro::Task<int> preview(LedgerDocument document, QWidget *parent)
{
    // Parented to the whole window, and deleted by Qt when closed.
    auto *dialog = new QPrintPreviewDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"ledgerPrintPreviewDialog"_s);
    const QString name = u"거래처 원장 미리보기"_s;
    dialog->setWindowTitle(name);
    dialog->setAccessibleName(name);
    dialog->printer()->setDocName(suggestedFileName(document).chopped(4));
    // The printer gets the same A4 layout as the PDF, so preview pages match saved ones.
    dialog->printer()->setPageLayout(a4Layout());
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [document](QPrinter *printer) { render(document, printer); });
    return DialogAnswer::open(dialog);
}

} // namespace LedgerPrint
