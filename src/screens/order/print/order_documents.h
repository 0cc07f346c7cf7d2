#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QWidget;
struct CompanyInfo;
struct Order;

// The two printed forms of an order: "거래명세서" for the customer (our company, the customer, the
// lines with prices, supply/VAT/total, a signature box) and "작업지시서" for the workshop (sizes,
// pieces, colours, options, the delivery, no prices). A4 portrait in Noto Sans KR; every order
// starts on a new page, and its pages are numbered "1/2" on their own, so several orders printed
// at once can be handed out one by one.
namespace OrderDocuments {

enum class Kind { Statement, WorkOrder };

// "거래명세서" or "작업지시서".
QString title(Kind kind);

// Paint the orders onto `device`, which is set to A4 portrait first. They answer the number of
// pages painted; 0 when there was nothing to paint or the device could not be painted on.
int renderStatement(const QList<Order> &orders, const CompanyInfo &info, QPagedPaintDevice *device);
int renderWorkOrder(const QList<Order> &orders, const CompanyInfo &info, QPagedPaintDevice *device);
int render(Kind kind, const QList<Order> &orders, const CompanyInfo &info,
           QPagedPaintDevice *device);

// A file name to offer: "거래명세서_260105-001.pdf" (with "외 2건" for several orders).
QString suggestedFileName(Kind kind, const QList<Order> &orders);

// Writes the PDF at `path` in one step (a failed write leaves no file and keeps an existing one).
// Answers an empty text on success, else what went wrong, to show to the user.
QString savePdf(Kind kind, const QList<Order> &orders, const CompanyInfo &info,
                const QString &path);

// Opens the print preview (window-modal over `parent`'s window); its print button leads to the
// platform's print dialog. Answers the preview's result code when it closes.
QCoro::Task<int> preview(Kind kind, const QList<Order> &orders, const CompanyInfo &info,
                         QWidget *parent);

} // namespace OrderDocuments
