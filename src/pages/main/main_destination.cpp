/*
 * Builds the rail's destination list. Both icon paths come from one base name; for example,
 * "order" gives :/icons/order_outlined.svg and :/icons/order_filled.svg.
 */
#include "pages/main/main_destination.h"

using namespace Qt::StringLiterals;

namespace {
MainDestination destination(const QString &label, const QString &icon)
{
    return {label, u":/icons/%1_outlined.svg"_s.arg(icon), u":/icons/%1_filled.svg"_s.arg(icon)};
}
} // namespace

QList<MainDestination> mainDestinations()
{
    // The order of entries here sets each destination's index.
    return {
        destination(u"주문목록"_s, u"order"_s),
        destination(u"거래처"_s, u"partner"_s),
        destination(u"입출금내역"_s, u"transaction"_s),
        destination(u"단가표/상품관리"_s, u"product"_s),
        destination(u"재입고일정"_s, u"restock"_s),
        destination(u"게시판"_s, u"board"_s),
        destination(u"영업시간/회사"_s, u"company"_s),
    };
}
