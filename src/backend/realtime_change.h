#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One row change as the realtime service reports it. A delete carries only the primary key.
struct RealtimeChange
{
    enum class Type { Insert, Update, Delete };

    QString table;
    Type type = Type::Insert;
    // The row after the change; empty for a delete.
    QVariantMap record;
    // A delete's primary key (and an update's old key, when the table sends it).
    QVariantMap oldRecord;

    // The changed row's id, from the record or, for a delete, from the old record.
    QVariant id() const;

    // The `data` of a postgres_changes payload; nothing when it is not a row change.
    static std::optional<RealtimeChange> fromPayload(const QJsonObject &payload);
};
