#pragma once

#include "kit/text_field_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

// One form field of a record: the member it edits, its state, its rule and the text shown when
// the rule refuses the trimmed value.
template<typename Record>
struct RecordField
{
    QString Record::*member = nullptr;
    TextFieldState *state = nullptr;
    QString errorText;
    // Empty: the field is required (anything but blank passes).
    std::function<bool(const QString &trimmed)> accepts = {};
};

// A feature's fields, described once in the order they are checked. Filling the form, checking
// it, clearing its errors and building the record all read this table, so a new field is one
// row here plus the widget that shows it.
template<typename Record>
class FieldTable
{
public:
    FieldTable(std::initializer_list<RecordField<Record>> fields) : m_fields(fields) {}

    // Loads each field from the record (which clears its error).
    void fill(const Record &record) const
    {
        for (const RecordField<Record> &field : m_fields)
            field.state->load(record.*field.member);
    }

    void clear() const
    {
        for (const RecordField<Record> &field : m_fields)
            field.state->clear();
    }

    void clearErrors() const
    {
        for (const RecordField<Record> &field : m_fields)
            field.state->clearError();
    }

    // base with the trimmed values put in, or nothing after marking the first field that fails
    // its rule; only that field shows an error.
    std::optional<Record> check(Record base = {}) const
    {
        clearErrors();
        for (const RecordField<Record> &field : m_fields) {
            const QString value = field.state->trimmed();
            const bool ok = field.accepts ? field.accepts(value) : !value.isEmpty();
            if (!ok) {
                field.state->setError(field.errorText);
                return std::nullopt;
            }
            base.*field.member = value;
        }
        return base;
    }

private:
    QList<RecordField<Record>> m_fields;
};
