#pragma once

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Reads a workbook back with an independent reader (Debian's python3 with openpyxl): one object
// per sheet with its name, rows of cells ({type, value, bold} or a date's {type "date", value
// "yyyy-MM-dd HH:mm", format}), frozen cell, autofilter range and column widths. Empty on failure.
inline QJsonArray readXlsx(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral(SOLMARU_PYTHON), {QStringLiteral(SOLMARU_XLSX_READER), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

inline QJsonObject xlsxCell(const QJsonArray &rows, int r, int c)
{
    return rows.at(r).toArray().at(c).toObject();
}

inline QString xlsxValue(const QJsonArray &rows, int r, int c)
{
    return xlsxCell(rows, r, c).value(QStringLiteral("value")).toString();
}
