#pragma once

#include "store/platform_file.h"

#include <QString>

#include <system_error>

// A platform::File that names its path and what it is for in every failure (StoreError).
class StoreFile
{
public:
    // Throws StoreError naming `what` and the path on failure.
    void open(const QString &path, platform::OpenMode mode, const QString &what);
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }

    qint64 size() const;
    // Reads up to n bytes at pos; returns fewer only at the end of the file.
    qint64 readAt(qint64 pos, char *data, qint64 n) const;
    // Writes all n bytes at pos or throws; a failed write may leave part of the bytes behind.
    void writeAt(qint64 pos, const char *data, qint64 n) const;
    std::error_code truncate(qint64 size) const { return m_file.truncate(size); }
    std::error_code sync() const { return m_file.sync(); }
    // Exclusive, non-blocking. Returns false if another open file holds the lock.
    bool tryLock() const;
    // Whether the path still names this open file.
    bool isAtPath() const;

    QString path() const { return m_path; }

private:
    platform::File m_file;
    QString m_path;
};

QString systemErrorText(const std::error_code &error);
// platform::replaceFile for Qt paths.
std::error_code replaceFile(const QString &from, const QString &to);
