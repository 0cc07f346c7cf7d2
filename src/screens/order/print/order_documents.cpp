/*
 * Lays out and paints the 거래명세서 and 작업지시서 for a list of orders on A4 pages, and offers them as a
 * saved PDF or a print preview. For each order a Sheet is built from SheetPainter blocks. These
 * are a first-page head, a shorter head for later pages, the table header, one block per line, and
 * a closing group. render() sets the A4 layout, opens one QPainter on the device, paints each
 * sheet in turn and sums the pages drawn. savePdf writes that output through QSaveFile, and
 * preview renders it again on every paintRequested.
 */
#include "screens/order/print/order_documents.h"

#include "kit/widgets/dialog_answer.h"
#include "screens/company/info/company_info.h"
#include "screens/order/print/sheet_layout.h"
#include "screens/order/record/order.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

using namespace Qt::StringLiterals;
using OrderDocuments::Kind;

namespace {

// Korean locale grouping with no suffix: 1234000 gives "1,234,000".
QString won(qint64 value)
{
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(value);
}

// Unknown units get no mark, so the billed figure prints bare.
QString unitMark(const QString &unit)
{
    if (unit == u"sqm"_s)
        return u"㎡"_s;
    if (unit == u"m"_s)
        return u"m"_s;
    if (unit == u"ea"_s)
        return u"개"_s;
    return {};
}

// Billed per piece, always with one decimal: "2.5㎡", "3.0m", "1.0개".
QString billedText(const OrderLine &line)
{
    const qint64 tenths = line.billedTenths();
    // Splits the tenths with integer division: 25 gives "2.5", and 30 gives "3.0".
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) + unitMark(line.unit);
}

QString sizePart(const std::optional<qint64> &tenths)
{
    // A missing measurement prints "-".
    return tenths ? orderFigures::tenthsText(*tenths) : u"-"_s;
}

QString widthText(const OrderLine &line)
{
    // A width the line doesn't ask for prints "-", even if a value is stored.
    return line.asksWidth() ? sizePart(line.widthTenths) : u"-"_s;
}

QString heightText(const OrderLine &line)
{
    return line.asksHeight() ? sizePart(line.heightTenths) : u"-"_s;
}

// "120.5 × 200" for an area, "300" for a length, "-" for pieces.
QString sizeText(const OrderLine &line)
{
    // Only lines that ask for a height get the "W × H" form.
    if (line.asksHeight())
        return widthText(line) + u" × "_s + heightText(line);
    return widthText(line);
}

QString orShown(const QString &text)
{
    // Trimmed text, or "-" when nothing but blanks remain.
    return text.trimmed().isEmpty() ? u"-"_s : text.trimmed();
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : u"-"_s;
}

// An order not saved yet has no time of its own: it is being taken now.
QDateTime takenAt(const Order &order)
{
    // Converted to local time, so the printed date and time use the machine's clock.
    return order.orderedAt.isValid() ? order.orderedAt.toLocalTime() : QDateTime::currentDateTime();
}

QString deliveryTypeLabel(const QString &type)
{
    // An unknown type code prints as itself, and an empty one as "-".
    if (type == u"daesin_freight"_s)
        return u"대신화물"_s;
    if (type == u"parcel"_s)
        return u"일반택배"_s;
    if (type == u"pickup"_s)
        return u"직접수령"_s;
    return orShown(type);
}

QString deliveryPlace(const OrderDelivery &delivery)
{
    // Freight prints "branch (code)". It prints either part alone when the other is empty, and "-"
    // when both are.
    if (delivery.type == u"daesin_freight"_s) {
        if (delivery.branch.isEmpty())
            return orShown(delivery.branchCode);
        return delivery.branchCode.isEmpty()
            ? delivery.branch
            : delivery.branch + u" ("_s + delivery.branchCode + u')';
    }
    if (delivery.type == u"parcel"_s) {
        // Parcel joins the postcode in parentheses, the road address and the detail, skipping
        // empty parts.
        QStringList parts;
        if (!delivery.postCode.isEmpty())
            parts << u'(' + delivery.postCode + u')';
        if (!delivery.roadAddress.isEmpty())
            parts << delivery.roadAddress;
        if (!delivery.detailAddress.isEmpty())
            parts << delivery.detailAddress;
        return parts.isEmpty() ? u"-"_s : parts.join(u' ');
    }
    if (delivery.type == u"pickup"_s)
        return u"매장 방문 수령"_s;
    return u"-"_s;
}

// The two texts that are there, with `separator` between them.
QString joined(const QString &a, const QString &b, const QString &separator = u"  "_s)
{
    // Both parts are trimmed. When both are empty, the result is empty.
    if (a.trimmed().isEmpty())
        return b.trimmed();
    if (b.trimmed().isEmpty())
        return a.trimmed();
    return a.trimmed() + separator + b.trimmed();
}

QString infoRow(const CompanyInfo &info, const QString &key)
{
    // The first row with the key wins. No match gives a null string.
    for (const CompanyInfoRow &row : info.businessRows()) {
        if (row.key == key)
            return row.value;
    }
    return {};
}

QString contactText(const CompanyInfo &info)
{
    QStringList parts;
    if (!info.companyTel.isEmpty())
        parts << u"TEL "_s + info.companyTel;
    if (!info.companyFax.isEmpty())
        parts << u"FAX "_s + info.companyFax;
    // Empty when neither the phone nor the fax number is set.
    return parts.join(u"  /  "_s);
}

QString footerLeft(const Order &order)
{
    return u"주문번호 "_s + orShown(order.orderNo) + u"  ·  "_s + orShown(order.customer.name);
}

// ---------------------------------------------------------------------------------------------
// 거래명세서

Sheet statementSheet(const SheetPainter &sp, const Order &order, const CompanyInfo &info)
{
    // Every value the draw lambdas use is computed here and captured by copy ([=]), because
    // SheetPainter calls them after this function has returned.
    const Kind kind = Kind::Statement;
    const orderFigures::Totals totals = order.totals();
    Sheet sheet;
    sheet.footerLeft = footerLeft(order);
    sheet.footerRight = info.companyLegalName;

    const QString dayText = dateText(takenAt(order).date());
    const QString title = OrderDocuments::title(kind);
    const QList<PartyRow> supplier{
        {u"등록번호"_s, info.businessNumber},
        {u"상호"_s, info.companyLegalName},
        {u"대표자"_s, info.representativeName},
        {u"주소"_s, info.businessAddress},
        {u"업태·종목"_s,
         joined(infoRow(info, u"businessType"_s), infoRow(info, u"businessItem"_s), u" / "_s)},
        {u"연락처"_s, contactText(info)},
    };
    const QList<PartyRow> customer{
        {u"등록번호"_s, order.customer.bizNo},
        {u"상호"_s, order.customer.name},
        {u"대표자"_s, order.customer.rep},
        {u"전화"_s, order.customer.tel},
        {u"담당자"_s, joined(order.customer.managerName, order.customer.managerContact)},
        {u"배송"_s,
         order.delivery.type.isEmpty()
             ? QString()
             : deliveryTypeLabel(order.delivery.type) + u"  "_s + deliveryPlace(order.delivery)},
    };
    const QString orderNo = orShown(order.orderNo);
    const QString due = dateText(order.dueDate);
    const qint64 total = totals.total;

    // The 79mm reserve holds the 15mm title, the 6mm meta line at 16mm, the 39mm party boxes at
    // 23mm, and the 10mm sum box at 65mm, which ends at 75mm.
    sheet.firstHead.height = sp.mm(79);
    sheet.firstHead.draw = [=](SheetPainter &p, const QRectF &r) {
        p.title(QRectF(r.left(), r.top(), r.width(), p.mm(15)), title);
        const QRectF meta(r.left(), r.top() + p.mm(16), r.width(), p.mm(6));
        p.text(meta, u"주문번호  "_s + orderNo, p.font(9), Qt::AlignLeft | Qt::AlignVCenter);
        p.text(meta, u"거래일자  "_s + dayText + u"     출고예정일  "_s + due, p.font(9),
               Qt::AlignRight | Qt::AlignVCenter);
        const qreal gap = p.mm(3);
        // Two equal boxes with a 3mm gap: on a 186mm width each box is 91.5mm.
        const qreal boxWidth = (r.width() - gap) / 2;
        const QRectF parties(r.left(), r.top() + p.mm(23), boxWidth, p.mm(39));
        p.party(parties, u"공급자"_s, supplier);
        p.party(parties.translated(boxWidth + gap, 0), u"공급받는자"_s, customer);
        const QRectF sum(r.left(), r.top() + p.mm(65), r.width(), p.mm(10));
        p.sumBox(sum, u"합계금액 (공급가액 + 부가세)"_s, won(total), u"(단위: 원)"_s);
    };

    sheet.nextHead.height = sp.mm(12);
    sheet.nextHead.draw = [=](SheetPainter &p, const QRectF &r) {
        p.continuation(r, title, u"주문번호 "_s + orderNo + u"  ·  거래일자 "_s + dayText);
    };

    const QList<TableColumn> columns{
        {u"No"_s, 7, Qt::AlignCenter},        {u"품명"_s, 44, Qt::AlignLeft},
        {u"규격(cm)"_s, 25, Qt::AlignCenter}, {u"색상"_s, 19, Qt::AlignLeft},
        {u"수량"_s, 11, Qt::AlignRight},      {u"청구수량"_s, 17, Qt::AlignRight},
        {u"단가"_s, 18, Qt::AlignRight},      {u"금액"_s, 22, Qt::AlignRight},
    };
    const SheetTable table = sp.table(columns);
    sheet.tableHeader = table.headerBlock();
    for (qsizetype i = 0; i < order.lines.size(); ++i) {
        const OrderLine &line = order.lines.at(i);
        // Each line is its own block, numbered 1-based.
        sheet.body.append(table.rowBlock(
            {QString::number(i + 1), orShown(line.name), sizeText(line), orShown(line.color),
             won(line.qty), billedText(line), won(line.unitPrice), won(line.amount())}));
    }

    Block sums;
    sums.height = sp.mm(11);
    sums.draw = [=](SheetPainter &p, const QRectF &r) {
        p.figureRow(QRectF(r.left(), r.top() + p.mm(2), r.width(), p.mm(9)),
                    {{u"공급가액"_s, won(totals.supply)},
                     {u"부가세"_s, won(totals.vat)},
                     {u"합계"_s, won(totals.total)}});
    };
    // The last line is flagged keepWithNext, ahead of the closing block appended below. With no
    // lines, nothing is flagged.
    if (!sheet.body.isEmpty())
        sheet.body.last().keepWithNext = true;
    // The sums, the optional bank line and the signature are stacked into one block.
    QList<Block> closing{sums};

    // The bank line appears only when an account is set. The holder's name is appended when known.
    if (!info.bankAccount.isEmpty()) {
        const QString account = info.bankHolder.isEmpty()
            ? info.bankAccount
            : info.bankAccount + u"  (예금주 "_s + info.bankHolder + u')';
        Block bank;
        bank.height = sp.mm(8);
        bank.draw = [=](SheetPainter &p, const QRectF &r) {
            p.text(QRectF(r.left(), r.top() + p.mm(2), r.width(), p.mm(6)),
                   u"입금계좌  "_s + account, p.font(9), Qt::AlignLeft | Qt::AlignVCenter);
        };
        closing.append(bank);
    }

    Block signature;
    signature.height = sp.mm(26);
    signature.draw = [=](SheetPainter &p, const QRectF &r) {
        const QRectF area(r.left(), r.top() + p.mm(4), r.width(), p.mm(22));
        // The left half holds the supply sentence with the transaction day. The 82mm signature box
        // is flush right.
        p.text(QRectF(area.left(), area.top(), area.width() * 0.5, area.height()),
               u"위와 같이 공급합니다.\n"_s + dayText, p.font(9.5),
               Qt::AlignLeft | Qt::AlignVCenter);
        const qreal boxWidth = p.mm(82);
        p.signatureBox(QRectF(area.right() - boxWidth, area.top(), boxWidth, area.height()),
                       u"인수자"_s, u"(서명 또는 인)"_s);
    };
    closing.append(signature);
    sheet.body.append(stacked(closing));
    return sheet;
}

// ---------------------------------------------------------------------------------------------
// 작업지시서

Sheet workOrderSheet(const SheetPainter &sp, const Order &order, const CompanyInfo &info)
{
    const Kind kind = Kind::WorkOrder;
    Sheet sheet;
    sheet.footerLeft = footerLeft(order);
    sheet.footerRight = info.companyLegalName;

    const QString title = OrderDocuments::title(kind);
    const QString orderNo = orShown(order.orderNo);
    const QString taken = takenAt(order).toString(u"yyyy-MM-dd HH:mm"_s);
    const QString due = dateText(order.dueDate);
    const QList<PartyRow> customer{
        {u"상호"_s, order.customer.name},
        {u"전화"_s, order.customer.tel},
        {u"담당자"_s, order.customer.managerName},
        {u"연락처"_s, order.customer.managerContact},
    };
    const OrderDelivery &delivery = order.delivery;
    // The second row's label switches between 주소 and 지점, to match what deliveryPlace returns for
    // the type.
    const QList<PartyRow> shipping{
        {u"배송방법"_s, deliveryTypeLabel(delivery.type)},
        {delivery.type == u"parcel"_s ? u"주소"_s : u"지점"_s, deliveryPlace(delivery)},
        {u"수령인"_s, delivery.receiverName},
        {u"연락처"_s, delivery.receiverContact},
    };

    // The 58mm reserve holds the 15mm title, the meta line at 16mm, and the 30mm boxes at 23mm,
    // which end at 53mm.
    sheet.firstHead.height = sp.mm(58);
    sheet.firstHead.draw = [=](SheetPainter &p, const QRectF &r) {
        p.title(QRectF(r.left(), r.top(), r.width(), p.mm(15)), title);
        const QRectF meta(r.left(), r.top() + p.mm(16), r.width(), p.mm(6));
        p.text(meta, u"주문번호  "_s + orderNo + u"     접수일시  "_s + taken, p.font(9),
               Qt::AlignLeft | Qt::AlignVCenter);
        // On this sheet the due date is larger and bold.
        p.text(meta, u"출고예정일  "_s + due, p.font(10.5, true),
               Qt::AlignRight | Qt::AlignVCenter);
        const qreal gap = p.mm(3);
        const qreal boxWidth = (r.width() - gap) / 2;
        const QRectF boxes(r.left(), r.top() + p.mm(23), boxWidth, p.mm(30));
        p.party(boxes, u"거래처"_s, customer);
        p.party(boxes.translated(boxWidth + gap, 0), u"배송"_s, shipping);
    };

    sheet.nextHead.height = sp.mm(12);
    sheet.nextHead.draw = [=](SheetPainter &p, const QRectF &r) {
        p.continuation(r, title, u"주문번호 "_s + orderNo + u"  ·  출고예정일 "_s + due);
    };

    const QList<TableColumn> columns{
        {u"No"_s, 7, Qt::AlignCenter},       {u"품명"_s, 38, Qt::AlignLeft},
        {u"코드"_s, 17, Qt::AlignLeft},      {u"색상"_s, 20, Qt::AlignLeft},
        {u"가로(cm)"_s, 14, Qt::AlignRight}, {u"세로(cm)"_s, 14, Qt::AlignRight},
        {u"수량"_s, 10, Qt::AlignRight},     {u"옵션"_s, 34, Qt::AlignLeft},
        {u"확인"_s, 9, Qt::AlignCenter},
    };
    // The memo in full above the lines, however long: the workshop reads it before it starts.
    const QString memo = order.memo.trimmed();
    // A memo that is only blanks is left out.
    if (!memo.isEmpty())
        sheet.body.append(sp.noteBlock(u"메모"_s, memo));

    const SheetTable table = sp.table(columns);
    sheet.tableHeader = table.headerBlock();
    for (qsizetype i = 0; i < order.lines.size(); ++i) {
        const OrderLine &line = order.lines.at(i);
        // The 확인 column is left blank. The option is trimmed and may stay empty rather than show
        // "-".
        sheet.body.append(table.rowBlock(
            {QString::number(i + 1), orShown(line.name), orShown(line.code), orShown(line.color),
             widthText(line), heightText(line), won(line.qty), line.option.trimmed(), QString()}));
    }

    // Both figures are computed before the lambda: with three lines, the row shows "3건" and the
    // pieces total from order.totals().
    const qint64 pieces = order.totals().pieces;
    const qsizetype lineCount = order.lines.size();
    Block sums;
    sums.height = sp.mm(11);
    sums.draw = [=](SheetPainter &p, const QRectF &r) {
        p.figureRow(QRectF(r.left(), r.top() + p.mm(2), r.width(), p.mm(9)),
                    {{u"품목"_s, won(lineCount) + u"건"_s},
                     {u"총 수량"_s, won(pieces) + u"개"_s},
                     {u"출고예정일"_s, due}});
    };

    Block checks;
    checks.height = sp.mm(26);
    checks.draw = [=](SheetPainter &p, const QRectF &r) {
        const QRectF area(r.left(), r.top() + p.mm(4), r.width(), p.mm(22));
        p.text(QRectF(area.left(), area.top(), area.width() * 0.5, area.height()),
               u"치수와 색상, 옵션을 확인한 뒤 제작해주세요."_s, p.font(9),
               Qt::AlignLeft | Qt::AlignVCenter);
        p.checkBoxes(QRectF(area.right() - p.mm(75), area.top(), p.mm(75), area.height()),
                     {u"작업"_s, u"검수"_s, u"출고"_s});
    };
    if (!sheet.body.isEmpty())
        sheet.body.last().keepWithNext = true;
    sheet.body.append(stacked({sums, checks}));
    return sheet;
}

QPageLayout a4Layout()
{
    // Portrait A4 with 12mm margins on every side.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

} // namespace

namespace OrderDocuments {

QString title(Kind kind)
{
    // Any kind other than Statement is titled 작업지시서.
    return kind == Kind::Statement ? u"거래명세서"_s : u"작업지시서"_s;
}

int render(Kind kind, const QList<Order> &orders, const CompanyInfo &info,
           QPagedPaintDevice *device)
{
    // A null device or an empty list paints nothing and returns 0, which savePdf treats as
    // failure.
    if (!device || orders.isEmpty())
        return 0;
    device->setPageLayout(a4Layout());
    QPainter painter;
    // A painter that cannot begin yields 0 pages.
    if (!painter.begin(device))
        return 0;
    SheetPainter sp(&painter, device);
    int pages = 0;
    for (const Order &order : orders) {
        const Sheet sheet = kind == Kind::Statement ? statementSheet(sp, order, info)
                                                    : workOrderSheet(sp, order, info);
        // pages > 0 tells paint whether earlier orders already drew pages.
        const int drawn = sp.paint(sheet, pages > 0);
        // A sheet that draws nothing stops the loop. Pages drawn before it are still returned.
        if (drawn == 0)
            break;
        pages += drawn;
    }
    painter.end();
    return pages;
}

int renderStatement(const QList<Order> &orders, const CompanyInfo &info, QPagedPaintDevice *device)
{
    return render(Kind::Statement, orders, info, device);
}

int renderWorkOrder(const QList<Order> &orders, const CompanyInfo &info, QPagedPaintDevice *device)
{
    return render(Kind::WorkOrder, orders, info, device);
}

QString suggestedFileName(Kind kind, const QList<Order> &orders)
{
    QString name = title(kind);
    // Two orders, the first numbered N, give "거래명세서_N 외 1건.pdf"; with no number, the underscore
    // part is left out.
    if (!orders.isEmpty() && !orders.constFirst().orderNo.isEmpty())
        name += u'_' + orders.constFirst().orderNo;
    if (orders.size() > 1)
        name += u" 외 "_s + QString::number(orders.size() - 1) + u"건"_s;
    return name + u".pdf"_s;
}

QString savePdf(Kind kind, const QList<Order> &orders, const CompanyInfo &info, const QString &path)
{
    if (orders.isEmpty())
        return u"출력할 주문이 없습니다."_s;
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Written beside the target and renamed over it at the end: a failure never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"PDF 파일을 저장하지 못했습니다. 폴더에 쓸 수 있는지 확인해주세요. 파일 위치: %1"_s
            .arg(shown);
    int pages = 0;
    {
        QPdfWriter writer(&file);
        // chopped(4) drops ".pdf" to form the document title.
        writer.setTitle(suggestedFileName(kind, orders).chopped(4));
        writer.setCreator(u"솔마루"_s);
        pages = render(kind, orders, info, &writer);
    }
    // Zero pages cancels the save, so any existing file at the path is left as it was.
    if (pages == 0) {
        file.cancelWriting();
        return u"PDF 파일을 만들지 못했습니다. 파일 위치: %1"_s.arg(shown);
    }
    if (!file.commit())
        return u"PDF 파일을 저장하지 못했습니다. 디스크 공간을 확인해주세요. 파일 위치: %1"_s.arg(
            shown);
    // An empty string means success. Any other return is a message for the user.
    return {};
}

QCoro::Task<int> preview(Kind kind, const QList<Order> &orders, const CompanyInfo &info,
                         QWidget *parent)
{
    // Parented to the caller's window, or to nothing without a parent, and deleted when closed.
    auto *dialog = new QPrintPreviewDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"orderPrintPreviewDialog"_s);
    const QString name = title(kind) + u" 미리보기"_s;
    dialog->setWindowTitle(name);
    dialog->setAccessibleName(name);
    dialog->printer()->setDocName(suggestedFileName(kind, orders).chopped(4));
    dialog->printer()->setPageLayout(a4Layout());
    // Copies: the preview paints again whenever its printer settings change.
    QObject::connect(
        dialog, &QPrintPreviewDialog::paintRequested, dialog,
        [kind, orders, info](QPrinter *printer) { render(kind, orders, info, printer); });
    // The task resolves with whatever DialogAnswer reports for this dialog.
    return DialogAnswer::open(dialog);
}

} // namespace OrderDocuments
