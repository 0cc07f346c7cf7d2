#pragma once

#include "kit/choice_field_state.h"
#include "kit/choice_labels.h"
#include "kit/text_field_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

// One form field of a record: the member it edits, its state, its rule and the text shown when
// the rule refuses the value. A text field has a state; a drop-down has a choice state and its
// list instead.
template<typename Record>
struct RecordField
{
    QString Record::*member = nullptr;
    TextFieldState *state = nullptr;
    ChoiceFieldState *choice = nullptr;
    const ChoiceLabels *choices = nullptr;
    // A drop-down's value when cleared, and when the record holds a code outside the list.
    QString fallback = {};
    // A code outside the list loads as stored instead (the drop-down shows nothing chosen, so
    // an old row is not silently moved to another choice).
    bool keepUnknownCode = false;
    QString errorText;
    // Empty: a text field is required (anything but blank passes), a drop-down needs a code of
    // its list. A text field's value is trimmed first; a code is taken as chosen.
    std::function<bool(const QString &value)> accepts = {};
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
        for (const RecordField<Record> &field : m_fields) {
            const QString &value = record.*field.member;
            if (field.choice)
                field.choice->load(field.keepUnknownCode || field.choices->contains(value) ? value
                                                                                            : field.fallback);
            else
                field.state->load(value);
        }
    }

    void clear() const
    {
        for (const RecordField<Record> &field : m_fields) {
            if (field.choice)
                field.choice->load(field.fallback);
            else
                field.state->clear();
        }
    }

    void clearErrors() const
    {
        for (const RecordField<Record> &field : m_fields)
            stateOf(field)->clearError();
    }

    // base with the trimmed values put in, or nothing after marking the first field that fails
    // its rule; only that field shows an error.
    std::optional<Record> check(Record base = {}) const
    {
        clearErrors();
        for (const RecordField<Record> &field : m_fields) {
            const QString value = field.choice ? field.choice->value.value() : field.state->trimmed();
            const bool ok = field.accepts ? field.accepts(value)
                            : field.choice ? field.choices->contains(value)
                                           : !value.isEmpty();
            if (!ok) {
                stateOf(field)->setError(field.errorText);
                return std::nullopt;
            }
            base.*field.member = value;
        }
        return base;
    }

private:
    static FieldState *stateOf(const RecordField<Record> &field)
    {
        return field.choice ? static_cast<FieldState *>(field.choice) : field.state;
    }

    QList<RecordField<Record>> m_fields;
};
