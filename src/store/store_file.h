#pragma once

#include <QString>

// A file descriptor with the few calls the store needs (positioned reads and writes, truncate,
// lock). Descriptors are close-on-exec so child processes never inherit a box lock.
class PosixFile
{
public:
    PosixFile() = default;
    ~PosixFile();
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    // Throws StoreError naming `what` and the path on failure.
    void open(const QString &path, int flags, const QString &what);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    qint64 size() const;
    // Reads up to n bytes at pos; returns fewer only at the end of the file.
    qint64 readAt(qint64 pos, char *data, qint64 n) const;
    // Writes all n bytes at pos or throws; a failed write may leave part of the bytes behind.
    void writeAt(qint64 pos, const char *data, qint64 n) const;
    bool truncate(qint64 size) const;
    bool sync() const;
    // Exclusive, non-blocking. Returns false if another open file holds the lock.
    bool tryLock() const;

    QString path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

QString systemErrorText(int err);
