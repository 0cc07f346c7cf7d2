/*
 * Builds the restock screen with two tabs. The blind schedule's refresh, export and add actions
 * call the controller or the tab; the curtain tab is only a placeholder.
 */
#include "screens/restock/restock_screen.h"

#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_tab.h"

#include "kit/widgets/placeholder_view.h"
#include "kit/state/registry.h"


using namespace Qt::StringLiterals;

RestockScreen::RestockScreen(QWidget *parent) : TabbedScreen(u"재입고 일정"_s, u"restock"_s, parent)
{
    // The first lookup builds the controller, which starts reading the list.
    auto *controller = Registry::instance().find<RestockBlindController>();
    auto *blindTab = new RestockBlindTab;
    addTab(ScreenTab(u"블라인드"_s, blindTab, controller)
               .withRefresh(u"restockRefreshButton"_s,
                            [controller] { return controller->fetchRestockBlindList(); })
               .withExport(u"restockExportButton"_s, [blindTab] { return blindTab->exportSheet(); })
               .withAdd(u"블라인드 재입고"_s, u"restockAddButton"_s, [controller] {
                   // The form state is cleared before opening, so the dialog is built in add mode
                   // instead of editing the last opened row.
                   controller->clearRestockBlind();
                   RestockBlindAlertDialog::open();
               }));
    addTab(ScreenTab(u"커튼"_s, new PlaceholderView(u"준비중입니다"_s, u"restockCurtain"_s, 20)));
}
