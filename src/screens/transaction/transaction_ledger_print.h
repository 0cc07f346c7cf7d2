#pragma once

#include "screens/transaction/transaction_ledger.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

class QPagedPaintDevice;
class QWidget;

// A customer's ledger as it is printed: A4 portrait in Noto Sans KR, the order documents' sheet
// layout (head, the table header again on every page, pages numbered "n/N").
struct LedgerDocument
{
    QString customer;
    // "2026-12-01 ~ 2026-12-31" or "전체 기간".
    QString periodText;
    Ledger ledger;
    // The period has a start: the first line carries what was owed before it.
    bool withOpening = false;
    QDate printedOn;
};

namespace LedgerPrint {

// Paints the ledger onto device (set to A4 portrait first); the pages painted, 0 on failure.
int render(const LedgerDocument &document, QPagedPaintDevice *device);
// "거래처원장_<customer>.pdf"
QString suggestedFileName(const LedgerDocument &document);
// Writes the PDF at path in one step; an empty text on success, else what went wrong.
QString savePdf(const LedgerDocument &document, const QString &path);
// The print preview over parent's window; its print button leads to the platform's print dialog.
QCoro::Task<int> preview(LedgerDocument document, QWidget *parent);

} // namespace LedgerPrint
