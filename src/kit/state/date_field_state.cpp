/*
 * Converts between the field's text and a QDate in the field's fixed yyyy-MM-dd format.
 */
#include "kit/state/date_field_state.h"

QDate DateFieldState::date() const
{
    // Spaces around the text are trimmed before parsing.
    return QDate::fromString(text.value().trimmed(), format.toString());
}

void DateFieldState::setDate(const QDate &date)
{
    text = date.toString(format.toString());
    clearError();
}
