#pragma once

#include <QDate>
#include <QString>

// The posting date picker offers 2000-01-01 to 2100-01-01.
inline const QDate noticeFirstDate{2000, 1, 1};
inline const QDate noticeLastDate{2100, 1, 1};

// The day the picker opens on: the stored "yyyy-MM-dd" date, or today when there is none, it
// does not parse, or it lies outside the picker's range.
QDate noticePickerInitialDate(const QString &storedDate, const QDate &today);
