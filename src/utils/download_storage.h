#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// A file name that is safe to create inside a folder: the last segment of `name` only, with
// separators, control characters and characters file systems refuse replaced, no leading dots,
// at most 150 characters. "첨부파일" when nothing usable is left.
QString sanitizedFileName(const QString &name);

// Downloads the public object at `url` (no credentials) into a fresh temporary folder under
// the sanitised `name`, streamed to disk. `progress` gets (received, total; total -1 when
// unknown). Answers the local path, or an empty text when anything failed (nothing is left
// behind then).
QCoro::Task<QString> downloadStorage(QString url, QString name,
                                     std::function<void(qint64, qint64)> progress = {});
