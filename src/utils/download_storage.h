#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>

// A file name that is safe to create inside a folder: the last segment of `name` only, with
// separators, control characters and characters file systems refuse replaced, direction and
// zero-width marks removed, no leading dots, Windows device names ("CON", "com1.txt") prefixed
// with '_', at most 255 bytes of UTF-8 keeping the extension. "첨부파일" when nothing usable is left.
QString sanitizedFileName(const QString &name);

// Downloads the public object at `url` (no credentials) into a fresh temporary folder under
// the sanitised `name`, streamed to disk. `progress` gets (received, total; total -1 when
// unknown). Answers the local path, or an empty text when anything failed (nothing is left
// behind then).
QCoro::Task<QString> downloadStorage(QString url, QString name,
                                     std::function<void(qint64, qint64)> progress = {});

// Removes download folders this program left in `base` (the temporary folder when empty) that
// were last changed more than a day before `now`. Called once at start.
void removeStaleDownloadFolders(const QString &base = {}, const QDateTime &now = QDateTime::currentDateTime());
