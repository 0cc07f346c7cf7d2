#pragma once

#include <QString>

// What an order has been paid, from the deposits linked to it (the database's view
// order_payments gives the same).
namespace orderPayment {

enum class State { Unpaid, Partial, Paid };

// Nothing paid: unpaid; less than the total: partial; the total or more: paid.
State state(qint64 total, qint64 paid);
// "unpaid", "partial", "paid": the view's codes.
QString code(State state);
// "미입금", "부분입금 12,000원", "입금완료"
QString label(State state, qint64 paid);

} // namespace orderPayment
