#pragma once

#include "kit/widgets/form_scaffold.h"

#include "screens/order/print/order_documents.h"

#include <QCoroTask>
#include <QPointer>
#include <QPropertyNotifier>
#include <QVariantMap>

#include <functional>
#include <optional>

class OrderController;
class OrderLinesEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The order form page ("주문 등록" / "주문 수정"): 거래처 (the guest picker), 배송 (대신화물 branch,
// 일반택배 address with the address search, 직접수령; receiver), 품목 (the lines editor) with the
// totals under it, 출고예정일, 상태, 메모; "거래명세서", "작업지시서" and "PDF로 저장" print what the
// form shows.
class OrderForm : public FormScaffold
{
    Q_OBJECT

public:
    explicit OrderForm(QWidget *parent = nullptr);
    OrderForm(OrderController *controller, QWidget *parent = nullptr);

    // Opens the page: a new order without an id, else the stored order read whole first.
    static void open(const QString &id = {});

    // What the guest picker gives; a test may swap it. Nothing: cancelled.
    using GuestPick = std::function<QCoro::Task<std::optional<QVariantMap>>(QWidget *parent)>;
    static void setGuestPick(GuestPick pick);
    // Asks about a 거래중단 guest, then takes it into the form.
    QCoro::Task<bool> takeGuest(QVariantMap guestRow);

    // "공급가액 12,000원" and the like, of the lines as they are now.
    QString totalsText() const;

private:
    QWidget *buildCustomer();
    QWidget *buildDelivery();
    QWidget *buildLines();
    QWidget *buildTotals();
    QWidget *buildPrintRow();
    void showDeliveryPart();
    void showCustomer();
    void showTotals();
    void fillBranches();
    void chooseGuest();
    QCoro::Task<bool> printOrder(OrderDocuments::Kind kind);
    QCoro::Task<bool> savePdf();

    QPointer<OrderController> m_controller;
    QLabel *m_customerLabel = nullptr;
    QWidget *m_branchPart = nullptr;
    QWidget *m_parcelPart = nullptr;
    QComboBox *m_branch = nullptr;
    QLabel *m_supply = nullptr;
    QLabel *m_vat = nullptr;
    QLabel *m_total = nullptr;
    OrderLinesEditor *m_lines = nullptr;
    QPropertyNotifier m_typeWatch;
    QPropertyNotifier m_customerWatch;
    QPropertyNotifier m_linesWatch;
    QPropertyNotifier m_branchWatch;
    QPropertyNotifier m_branchListWatch;
};

// The save dialog for a printed form's PDF, behind a seam: tests queue the chosen path (empty:
// cancelled) instead of clicking a dialog they cannot reach.
class OrderPdfDialog
{
public:
    static QCoro::Task<QString> pick(QWidget *parent, QString suggestedName);
    static void setNextAnswer(const QString &path);
};
