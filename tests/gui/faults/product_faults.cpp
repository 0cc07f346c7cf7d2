/*
 * Supplies the product rows of the fault table. It seeds the product screen with one complete
 * stored product. The form opens either loaded from that product or as a new item with a category,
 * a name and a typed price. The controller's four remote calls go to formFeatureOperations. The
 * snackbar title comes from ProductController::featureName(), which is called here rather than
 * converted from a string view as in the other features.
 */
#include "fault_operations.h"

#include "screens/product/controller/product_controller.h"
#include "screens/product/product_form.h"
#include "screens/product/product_screen.h"

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

ProductController *products()
{
    return controller<ProductController>();
}

// Carries every column the form edits, plus id 7 from storedRow, so the edit form holds what a
// stored product would.
const QVariantMap productRow = storedRow({{u"kind"_s, u"blind"_s},
                                          {u"category"_s, u"wood"_s},
                                          {u"name"_s, u"우드 블라인드 50mm"_s},
                                          {u"code"_s, u"WD-501"_s},
                                          {u"unit"_s, u"sqm"_s},
                                          {u"unit_price"_s, 45000},
                                          {u"min_qty"_s, 1.5},
                                          {u"status"_s, u"selling"_s}});

// The list shows one product, so a read that empties it shows.
void showProductScreen()
{
    showScreen<ProductScreen>();
    products()->productList = {productRow};
}

void openProductForm(bool editing)
{
    showProductScreen();
    if (editing) {
        products()->fetchProduct(productRow);
    } else {
        // Cleared as a blind, then the category is switched to roll below.
        products()->clearProduct(u"blind"_s);
        products()->categoryInput->value = u"roll"_s;
        products()->nameInput->text = u"롤스크린 암막"_s;
        // Typed with a thousands separator, as a user enters it into the price field.
        products()->unitPriceInput->text = u"23,000"_s;
    }
    // Set in both branches and after fetchProduct, so an edited record differs from the stored one
    // by its memo.
    products()->memoInput->text = u"단가 인상분 반영"_s;
    // Opened last, once the controller holds every value the form shows.
    ProductForm::open();
}

} // namespace

QList<FaultOperation> productFaultOperations()
{
    return formFeatureOperations({
        .name = u"product"_s,
        .feature = ProductController::featureName(),
        .showList = showProductScreen,
        .openForm = openProductForm,
        .fetch = [] { return products()->fetchProductList(); },
        .insert = [] { return products()->insertProduct(); },
        .update = [] { return products()->updateProduct(); },
        .remove = [] { return products()->deleteProduct(); },
    });
}
