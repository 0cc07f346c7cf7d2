#include "pages/main/main_screens.h"

#include "kit/widgets/placeholder_view.h"
#include "pages/main/main_destination.h"
#include "screens/board/board_screen.h"
#include "screens/company/company_screen.h"
#include "screens/order/order_screen.h"
#include "screens/partner/partner_screen.h"
#include "screens/product/product_screen.h"
#include "screens/restock/restock_screen.h"
#include "screens/transaction/transaction_screen.h"

using namespace Qt::StringLiterals;

// The one place where the feature screens plug into the main page: replace a placeholder line
// with the feature's screen (0 order, 1 partner, 3 product, 4 restock, 5 board, 6 company).
QWidget *buildMainScreen(int index)
{
    switch (index) {
    case 0:
        return new OrderScreen;
    case 1:
        return new PartnerScreen;
    case 2:
        return new TransactionScreen;
    case 3:
        return new ProductScreen;
    case 4:
        return new RestockScreen;
    case 5:
        return new BoardScreen;
    case 6:
        return new CompanyScreen;
    default:
        break;
    }
    const QList<MainDestination> destinations = mainDestinations();
    if (index >= 0 && index < destinations.size())
        return new PlaceholderView(destinations.at(index).label, u"placeholderScreen"_s);
    return new PlaceholderView(QString(), u"placeholderScreen"_s);
}
