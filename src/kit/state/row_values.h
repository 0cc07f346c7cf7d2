#pragma once

#include "kit/state/choice_labels.h"

#include <QString>
#include <QVariantMap>

// Values of a stored row as a form reads them. Rows written by other tools may lack a value or
// hold null; the form still opens so the row can be fixed or deleted.

// The text at key: "" when missing, null or not a plain value (an object, a list); numbers and
// booleans as written.
QString rowText(const QVariantMap &row, const QString &key);
// The object at key; empty when missing, null or not an object.
QVariantMap rowObject(const QVariantMap &row, const QString &key);
// The code at key when the choice list has it, otherwise the form's default choice.
QString rowChoice(const QVariantMap &row, const QString &key, const ChoiceLabels &choices,
                  const QString &fallback);
