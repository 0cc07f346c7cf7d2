#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Changes or deletes the row with this id and answers how many rows that touched (0: it is
// gone), by asking the service to return the ids it changed.
QCoro::Task<int> updateRowById(QString table, QVariant id, QVariantMap row);
QCoro::Task<int> deleteRowById(QString table, QVariant id);
