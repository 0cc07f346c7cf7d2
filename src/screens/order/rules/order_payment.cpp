/*
 * Classifies what has been paid against an order's total and gives the matching stored code and
 * shown label.
 */
#include "screens/order/rules/order_payment.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace orderPayment {

State state(qint64 total, qint64 paid)
{
    if (paid <= 0)
        return State::Unpaid;
    // Zero or negative paid counts as unpaid even when the total is zero; paying more than the
    // total counts as paid.
    return paid < total ? State::Partial : State::Paid;
}

QString code(State state)
{
    switch (state) {
    case State::Unpaid:
        return u"unpaid"_s;
    case State::Partial:
        return u"partial"_s;
    case State::Paid:
        return u"paid"_s;
    }
    return {};
}

QString label(State state, qint64 paid)
{
    switch (state) {
    case State::Unpaid:
        return u"미입금"_s;
    case State::Partial:
        // The paid sum is grouped in the Korean locale, so 12000 is shown as 12,000.
        return u"부분입금 "_s + QLocale(QLocale::Korean, QLocale::SouthKorea).toString(paid) + u"원"_s;
    case State::Paid:
        return u"입금완료"_s;
    }
    return {};
}

} // namespace orderPayment
