/*
 * Reads a realtime row-change payload into a RealtimeChange. The id comes from the new row and,
 * failing that, from the old one.
 */
#include "backend/realtime_change.h"

#include "backend/json_values.h"

using namespace Qt::StringLiterals;

QVariant RealtimeChange::id() const
{
    const QVariant id = record.value(u"id"_s);
    // A JSON null id converts to an invalid QVariant, so "id": null in the record falls back to
    // the old record's id.
    return id.isValid() && !id.isNull() ? id : oldRecord.value(u"id"_s);
}

std::optional<RealtimeChange> RealtimeChange::fromPayload(const QJsonObject &payload)
{
    const QJsonObject data = payload.value(u"data"_s).toObject();
    const QString type = data.value(u"type"_s).toString();
    RealtimeChange change;
    if (type == u"INSERT"_s)
        change.type = Type::Insert;
    else if (type == u"UPDATE"_s)
        change.type = Type::Update;
    else if (type == u"DELETE"_s)
        change.type = Type::Delete;
    else
        return std::nullopt;
    change.table = data.value(u"table"_s).toString();
    change.record = jsonToMap(data.value(u"record"_s).toObject());
    change.oldRecord = jsonToMap(data.value(u"old_record"_s).toObject());
    // A change with no table, or with no id in either record, is dropped.
    if (change.table.isEmpty() || !change.id().isValid())
        return std::nullopt;
    return change;
}
