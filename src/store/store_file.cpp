#include "posix_file.h"

#include "store_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString systemErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

PosixFile::~PosixFile()
{
    close();
}

void PosixFile::open(const QString &path, int flags, const QString &what)
{
    close();
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw StoreError(u"Could not open %1 %2: %3"_s.arg(what, path, systemErrorText(errno)));
    m_fd = fd;
    m_path = path;
}

void PosixFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 PosixFile::size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw StoreError(u"Could not read the size of %1: %2"_s.arg(m_path, systemErrorText(errno)));
    return st.st_size;
}

qint64 PosixFile::readAt(qint64 pos, char *data, qint64 n) const
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t r = ::pread(m_fd, data + done, size_t(n - done), off_t(pos + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw StoreError(u"Could not read %1: %2"_s.arg(m_path, systemErrorText(errno)));
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

void PosixFile::writeAt(qint64 pos, const char *data, qint64 n) const
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(m_fd, data + done, size_t(n - done), off_t(pos + done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw StoreError(u"Could not write to %1: %2"_s.arg(m_path, systemErrorText(errno)));
        }
        done += w;
    }
}

bool PosixFile::truncate(qint64 size) const
{
    int r;
    do {
        r = ::ftruncate(m_fd, off_t(size));
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool PosixFile::sync() const
{
    return ::fsync(m_fd) == 0;
}

bool PosixFile::tryLock() const
{
    int r;
    do {
        r = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0)
        return true;
    if (errno == EWOULDBLOCK)
        return false;
    throw StoreError(u"Could not lock %1: %2"_s.arg(m_path, systemErrorText(errno)));
}
