#pragma once

#include "backend/table_query.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

// Every row of a view that has no "id" to page on (guest_balances, order_payments), read in pages
// ordered by one of its unique columns: each page starts after the last key of the one before
// (never at an offset), and the read ends at an empty page, so a server row limit below the page
// size never cuts it. query: the view with its select and filters; key: the unique column
// (ascending). The rows come back in key order.
QCoro::Task<QList<QVariantMap>> readViewRows(TableQuery query, QString key);
