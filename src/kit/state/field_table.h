#pragma once

#include "kit/state/choice_field_state.h"
#include "kit/state/choice_labels.h"
#include "kit/state/text_field_state.h"

#include <QList>
#include <QProperty>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

// A value of the form that no kit field state holds (a picker's whole choice, a value a lookup
// keeps without showing it): how the table loads it, takes it back and asks whether it changed.
template<typename Record>
struct RecordPart
{
    // Shows the record's value and takes it as the loaded one, clearing the error; clear() loads
    // an empty record.
    std::function<void(const Record &record)> load;
    // Puts the value shown into the record; false when it fails the row's rule.
    std::function<bool(Record &record)> take;
    std::function<bool()> isModified;
    // Where its error shows; none for a value that never fails.
    QProperty<QString> *error = nullptr;
};

// One form field of a record: the member it edits, its state, its rule and the text shown when
// the rule refuses the value. A text field has a state; a drop-down has a choice state and its
// list instead; anything else is a part.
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
    QString errorText = {};
    // Empty: a text field is required (anything but blank passes), a drop-down needs a code of
    // its list. A text field's value is trimmed first; a code is taken as chosen. `anyText`
    // lets every value pass.
    std::function<bool(const QString &value)> accepts = {};
    // A member inside a part of the record, instead of `member`:
    // `.at = memberAt<Guest>(&Guest::delivery, &Delivery::parcel, &PostalAddress::postCode)`.
    std::function<QString &(Record &)> at = {};
    // The tab (or section) of the form the field shows in: sectionInError() names it.
    int section = 0;
    // The row applies only while this holds for the record as checked so far (the rows above
    // it): otherwise it is neither checked nor taken (a parcel address while the type is not
    // parcel).
    std::function<bool(const Record &checked)> when = {};
    // The stored value as the field shows it, and the field's trimmed text as it is stored
    // (a number shown with hyphens, stored as digits). The rule reads the shown text.
    std::function<QString(const QString &stored)> shown = {};
    std::function<QString(const QString &shown)> stored = {};
    // The state whose error text shows the row's error, when not the field's own (a value a
    // lookup fills shows it under the lookup field).
    FieldState *errorAt = nullptr;
    // A value without a kit state, instead of `state` / `choice`.
    const RecordPart<Record> *part = nullptr;
};

// Every value passes (an optional text field).
inline bool anyText(const QString &)
{
    return true;
}

// The text member reached through the record's parts, in order.
template<typename Record, typename... Members>
std::function<QString &(Record &)> memberAt(Members... members)
{
    return [members...](Record &record) -> QString & { return (record .* ... .* members); };
}

// A feature's fields, described once in the order they are checked. Filling the form, checking
// it, clearing its errors, building the record, the tab of the failing field and the
// unsaved-changes check all read this table, so a new field is one row here plus the widget
// that shows it.
template<typename Record>
class FieldTable
{
public:
    FieldTable(std::initializer_list<RecordField<Record>> fields) : m_fields(fields) {}
    // Rows put together from pieces several features share.
    explicit FieldTable(QList<RecordField<Record>> fields) : m_fields(std::move(fields)) {}

    // Loads each field from the record (which clears its error).
    void fill(const Record &record) const
    {
        for (const RecordField<Record> &field : m_fields) {
            if (field.part) {
                field.part->load(record);
                continue;
            }
            const QString &value = valueOf(record, field);
            if (field.choice)
                field.choice->load(field.keepUnknownCode || field.choices->contains(value) ? value
                                                                                            : field.fallback);
            else
                field.state->load(field.shown ? field.shown(value) : value);
        }
        clearErrors();
    }

    void clear() const
    {
        for (const RecordField<Record> &field : m_fields) {
            if (field.part)
                field.part->load(Record{});
            else if (field.choice)
                field.choice->load(field.fallback);
            else
                field.state->clear();
        }
        clearErrors();
    }

    void clearErrors() const
    {
        for (const RecordField<Record> &field : m_fields) {
            if (QProperty<QString> *error = errorOf(field))
                *error = QString();
        }
    }

    // base with the trimmed values put in, or nothing after marking the first field that fails
    // its rule; only that field shows an error.
    std::optional<Record> check(Record base = {}) const
    {
        clearErrors();
        for (const RecordField<Record> &field : m_fields) {
            if (field.when && !field.when(base))
                continue;
            if (field.part) {
                if (!field.part->take(base))
                    return fail(field);
                continue;
            }
            const QString value = field.choice ? field.choice->value.value() : field.state->trimmed();
            const bool ok = field.accepts ? field.accepts(value)
                            : field.choice ? field.choices->contains(value)
                                           : !value.isEmpty();
            if (!ok)
                return fail(field);
            slot(base, field) = field.stored ? field.stored(value) : value;
        }
        return base;
    }

    // The section of the first field that shows an error (after a failed check); nothing when
    // none does.
    std::optional<int> sectionInError() const
    {
        for (const RecordField<Record> &field : m_fields) {
            const QProperty<QString> *error = errorOf(field);
            if (error && !error->value().isEmpty())
                return field.section;
        }
        return std::nullopt;
    }

    // A field differs from what it last loaded.
    bool isModified() const
    {
        for (const RecordField<Record> &field : m_fields) {
            const bool modified = field.part ? field.part->isModified()
                                  : field.choice ? field.choice->isModified()
                                                 : field.state->isModified();
            if (modified)
                return true;
        }
        return false;
    }

private:
    static QString &slot(Record &record, const RecordField<Record> &field)
    {
        return field.member ? record.*field.member : field.at(record);
    }

    // Read only: the accessor of a part member needs a record it may write to.
    static const QString &valueOf(const Record &record, const RecordField<Record> &field)
    {
        return slot(const_cast<Record &>(record), field);
    }

    static QProperty<QString> *errorOf(const RecordField<Record> &field)
    {
        if (field.part)
            return field.part->error;
        if (field.errorAt)
            return &field.errorAt->errorText;
        return field.choice ? &field.choice->errorText : &field.state->errorText;
    }

    std::nullopt_t fail(const RecordField<Record> &field) const
    {
        if (QProperty<QString> *error = errorOf(field))
            *error = field.errorText;
        return std::nullopt;
    }

    QList<RecordField<Record>> m_fields;
};
