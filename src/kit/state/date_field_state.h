#pragma once

#include "kit/state/text_field_state.h"

#include <QDate>

// The state of a read-only date field: its text is the picked date as "yyyy-MM-dd" (or what a
// stored row held), filled only by the date picker or a load. Binds like a TextFieldState.
class DateFieldState : public TextFieldState
{
    Q_OBJECT

public:
    using TextFieldState::TextFieldState;

    static constexpr QStringView format = u"yyyy-MM-dd";

    // The text as a date; invalid when empty or malformed.
    QDate date() const;
    // A picked date: the text in the field's format, the error cleared.
    void setDate(const QDate &date);
};
