#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include "kit/widgets/xlsx_export.h"

class QWidget;

// The platform save dialog for a spreadsheet, behind a seam: tests queue the next answers
// (the chosen path; empty: cancelled) instead of clicking a dialog they cannot reach.
class ExportSaveDialog
{
public:
    static QCoro::Task<QString> pick(QWidget *parent, QString suggestedPath);
    static void setNextAnswer(const QString &path);
    static void clearNextAnswers();
    // The suggestion: "<list name>_YYYYMMDD_HHmm.xlsx" in the user's Documents.
    static QString suggestedPath(const QString &listName, const QDateTime &at);
};

// "엑셀 내보내기": asks where, writes the sheet there and tells how it went. Cancelling the dialog
// is no failure and says nothing.
QCoro::Task<bool> exportToSpreadsheet(QWidget *parent, ExportSheet sheet);
