#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One list as it goes into a spreadsheet: the headers, the rows in order (each cell a QString,
// QDate or QDateTime), and what the list was searched for.
struct ExportSheet
{
    QString listName;
    QStringList headers;
    QList<QVariantList> rows;
    // Empty field: no selector; empty text: no search in force.
    QString searchField;
    QString searchText;
};

// Writes the sheet and its "조건" sheet to path as .xlsx. The workbook goes to a temporary file
// beside path and replaces path only once it is complete, so a failure leaves whatever was
// there untouched; it gets the replaced file's permissions, or a new file's. A text longer than
// a cell holds (32,767 characters) is cut and ends in "…", and the 조건 sheet names those cells.
// False on any failure.
bool writeXlsx(const ExportSheet &sheet, const QString &path, const QDateTime &exportedAt);

// Column width in character cells: a wide East Asian character counts two.
int displayWidth(const QString &text);

// A table cell as it goes out: a text in exactly "yyyy-MM-dd" is a date, everything else text.
QVariant exportCell(const QString &shown);
