/*
 * Builds the 주문목록 screen as one tab whose toolbar buttons act on the list tab's checked orders.
 * The constructor makes sure an OrderController is registered, looks it up, and wires refresh, two
 * bulk status moves, two print previews, export and add to that tab. The two helpers take guarded
 * pointers, so each checks that its objects still exist before reading the checked rows. With no
 * row checked they show a fail snackbar and return false, without calling the controller or
 * opening a preview.
 */
#include "screens/order/order_screen.h"

#include "screens/order/order_form.h"
#include "screens/order/order_labels.h"
#include "screens/order/order_list_tab.h"
#include "controller/order_controller.h"

#include "kit/state/registry.h"
#include "screens/company/info/company_info.h"
#include "screens/order/print/order_documents.h"
#include "ui/custom_snackbar.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString noneCheckedText() { return u"주문을 선택해주세요"_s; }

// Resolves to whatever changeOrderStatus reports. It is false without any call when the tab or the
// controller is gone or nothing is checked.
QCoro::Task<bool> moveChecked(QPointer<OrderListTab> tab, QPointer<OrderController> c, QString status)
{
    if (!tab || !c)
        co_return false;
    const QList<QVariantMap> rows = tab->checkedRows();
    if (rows.isEmpty()) {
        CustomSnackbar::showFailSnackbar(OrderController::featureName(), noneCheckedText());
        co_return false;
    }
    const bool changed = co_await c->changeOrderStatus(rows, status);
    co_return changed;
}

// Converts each checked row to an Order and previews the chosen document over the tab. The result
// is true when the preview's answer is zero or more.
QCoro::Task<bool> printChecked(QPointer<OrderListTab> tab, OrderDocuments::Kind kind)
{
    if (!tab)
        co_return false;
    const QList<QVariantMap> rows = tab->checkedRows();
    if (rows.isEmpty()) {
        CustomSnackbar::showFailSnackbar(OrderController::featureName(), noneCheckedText());
        co_return false;
    }
    QList<Order> orders;
    for (const QVariantMap &row : rows)
        orders.append(Order::fromRow(row));
    const CompanyInfo info = CompanyInfo::fromSettings();
    // Read from the guarded pointer right after the null check above, while the tab is known to be
    // alive.
    QWidget *parent = tab.data();
    const int shown = co_await OrderDocuments::preview(kind, orders, info, parent);
    co_return shown >= 0;
}

} // namespace

OrderScreen::OrderScreen(QWidget *parent) : TabbedScreen(u"주문목록"_s, u"order"_s, parent)
{
    Registry &registry = Registry::instance();
    // lazyPut runs only when nothing is registered yet, so a second OrderScreen reuses the
    // existing registration instead of adding another.
    if (!registry.isRegistered<OrderController>())
        registry.lazyPut<OrderController>();
    // The first lookup builds the controller, which starts reading the period.
    QPointer<OrderController> c = registry.find<OrderController>();
    m_list = new OrderListTab;
    // The action and export lambdas capture QPointer copies and test them, so a button pressed
    // after the tab or controller is destroyed sees null instead of a dangling pointer.
    QPointer<OrderListTab> tab = m_list;
    addTab(ScreenTab(u"주문목록"_s, m_list, c)
               .withRefresh(u"orderRefreshButton"_s, [c] { return c->fetchOrderList(); })
               .withAction({u"제작중으로"_s, u"orderToProducingButton"_s,
                            [tab, c] { return moveChecked(tab, c, orderStatusProducing()); }})
               .withAction({u"출고로"_s, u"orderToShippedButton"_s,
                            [tab, c] { return moveChecked(tab, c, orderStatusShipped()); }})
               .withAction({u"거래명세서"_s, u"orderListStatementButton"_s,
                            [tab] { return printChecked(tab, OrderDocuments::Kind::Statement); }})
               .withAction({u"작업지시서"_s, u"orderListWorkOrderButton"_s,
                            [tab] { return printChecked(tab, OrderDocuments::Kind::WorkOrder); }})
               .withExport(u"orderExportButton"_s, [tab] { return tab ? tab->table()->exportSheet() : ExportSheet(); })
               .withAdd(u"주문 등록"_s, u"orderAddButton"_s, [] { OrderForm::open(); }));
}
