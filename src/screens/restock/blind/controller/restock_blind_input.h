#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Outcome of checking the restock form. At most one error is set (the first failing field, in
// the order category, name, date); record holds the row values only when every field passes.
struct RestockBlindInputCheck
{
    QString categoryError;
    QString nameError;
    QString dateError;
    std::optional<QVariantMap> record;
};

RestockBlindInputCheck checkRestockBlindInput(const QString &category, const QString &name,
                                              const QString &date);
