#pragma once

#include <QString>
#include <QVariant>

// A backend timestamp as "yy-MM-dd" (24-03-05). A time with an offset is shown in the computer's
// local time zone; a text without one (a bare date) as written.
// Nothing, the empty text or a text that is not a timestamp gives the empty text.
QString formatDate(const QVariant &value);
