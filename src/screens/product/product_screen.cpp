/*
 * Builds the product screen's two tabs, one per kind, over a single ProductController taken from
 * the registry. Each tab gets a refresh action that rereads the whole list, an export action for
 * that tab's rows, and an add action that resets the controller's form state to the tab's kind
 * before showing the form.
 */
#include "screens/product/product_screen.h"

#include "screens/product/product_form.h"
#include "screens/product/product_labels.h"
#include "screens/product/product_tab.h"
#include "controller/product_controller.h"

#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

ProductScreen::ProductScreen(QWidget *parent) : TabbedScreen(u"단가표/상품관리"_s, u"product"_s, parent)
{
    Registry &registry = Registry::instance();
    // Registering only when absent lets a later ProductScreen reuse the controller already in the
    // registry.
    if (!registry.isRegistered<ProductController>())
        registry.lazyPut<ProductController>();
    // The first lookup builds the controller, which starts reading the list.
    auto *controller = registry.find<ProductController>();
    m_blind = new ProductTab(productKindBlind(), u"productBlind"_s);
    m_curtain = new ProductTab(productKindCurtain(), u"productCurtain"_s);
    const auto tab = [controller](const QString &label, ProductTab *view, const QString &prefix) {
        const QString kind = view->kind();
        return ScreenTab(label, view, controller)
            .withRefresh(prefix + u"RefreshButton"_s, [controller] { return controller->fetchProductList(); })
            .withExport(prefix + u"ExportButton"_s, [view] { return view->exportSheet(); })
            .withAdd(u"상품 등록"_s, prefix + u"AddButton"_s, [controller, kind] {
                // The form reads the controller's state, so without this reset the add form would
                // show the last opened product instead of an empty one of this kind.
                controller->clearProduct(kind);
                ProductForm::open();
            });
    };
    addTab(tab(u"블라인드"_s, m_blind, u"productBlind"_s));
    addTab(tab(u"커튼"_s, m_curtain, u"productCurtain"_s));
}
