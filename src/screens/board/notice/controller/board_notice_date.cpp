/*
 * Picks the day the posting date picker opens on.
 */
#include "screens/board/notice/controller/board_notice_date.h"

using namespace Qt::StringLiterals;

QDate noticePickerInitialDate(const QString &storedDate, const QDate &today)
{
    // "1999-12-31" parses but lies before noticeFirstDate, so the picker opens on today.
    const QDate date = QDate::fromString(storedDate.trimmed(), u"yyyy-MM-dd"_s);
    if (!date.isValid() || date < noticeFirstDate || date > noticeLastDate)
        return today;
    return date;
}
