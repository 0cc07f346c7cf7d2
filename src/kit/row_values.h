#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// Values of a stored row as a form reads them. Rows written by other tools may lack a value or
// hold null; the form still opens so the row can be fixed or deleted.

// The text at key: "" when missing, null or not a plain value (an object, a list); numbers and
// booleans as written.
QString rowText(const QVariantMap &row, const QString &key);
// The object at key; empty when missing, null or not an object.
QVariantMap rowObject(const QVariantMap &row, const QString &key);
// The text at key when isChoice accepts it, otherwise the form's default choice.
QString rowChoice(const QVariantMap &row, const QString &key,
                  const std::function<bool(const QString &)> &isChoice, const QString &fallback);
