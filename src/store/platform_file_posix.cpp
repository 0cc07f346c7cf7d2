/*
 * Implements platform::File on POSIX file descriptors. open stores a descriptor in m_fd, with -1
 * meaning closed, and every other method works on that descriptor. Reads and writes use positional
 * pread/pwrite, so no shared file offset is involved. Calls interrupted by a signal (EINTR) are
 * retried. Failures come back as std::error_code values built from errno, not as exceptions.
 */
#include "store/platform_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Must be called right after the failing call, before anything else can change errno.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// An enum value outside the switch falls through to read-only.
int openFlags(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read:
        return O_RDONLY;
    case OpenMode::WriteCreate:
        return O_WRONLY | O_CREAT;
    case OpenMode::WriteCreateTruncate:
        return O_WRONLY | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

} // namespace

File::~File()
{
    close();
}

std::error_code File::open(const std::string &path, OpenMode mode)
{
    // Reopening releases the previous descriptor first, so a File never holds two; if the open
    // fails, the File stays closed.
    close();
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of child processes; the 0644 permissions apply only
        // when O_CREAT makes a new file.
        fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return lastError();
    m_fd = fd;
    return {};
}

void File::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool File::isOpen() const
{
    return m_fd >= 0;
}

std::error_code File::size(std::int64_t &size) const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return lastError();
    size = st.st_size;
    return {};
}

std::error_code File::readAt(std::int64_t pos, char *data, std::int64_t n, std::int64_t &done) const
{
    done = 0;
    // Loops because pread may return fewer bytes than asked. A zero return means end of file and
    // ends the loop with done below n.
    while (done < n) {
        const ssize_t r = ::pread(m_fd, data + done, size_t(n - done), off_t(pos + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (r == 0)
            break;
        done += r;
    }
    return {};
}

std::error_code File::writeAt(std::int64_t pos, const char *data, std::int64_t n) const
{
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(m_fd, data + done, size_t(n - done), off_t(pos + done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        done += w;
    }
    return {};
}

std::error_code File::truncate(std::int64_t size) const
{
    int r;
    do {
        r = ::ftruncate(m_fd, off_t(size));
    } while (r != 0 && errno == EINTR);
    return r == 0 ? std::error_code() : lastError();
}

std::error_code File::sync() const
{
    return ::fsync(m_fd) == 0 ? std::error_code() : lastError();
}

std::error_code File::tryLock(bool &taken) const
{
    int r;
    do {
        // LOCK_NB makes the call fail at once instead of waiting for a lock held through another
        // open of the file.
        r = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    taken = r == 0;
    // A lock held elsewhere (EWOULDBLOCK) is not an error: the call succeeds with taken set to
    // false.
    if (r == 0 || errno == EWOULDBLOCK)
        return {};
    return lastError();
}

bool File::isAt(const std::string &path) const
{
    struct stat a;
    struct stat b;
    // Compares device and inode numbers, so the result is false when the path was removed or now
    // names a different file, such as one renamed over it.
    return ::fstat(m_fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::error_code replaceFile(const std::string &from, const std::string &to)
{
    // std::rename replaces an existing target in a single step on POSIX.
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

} // namespace platform
