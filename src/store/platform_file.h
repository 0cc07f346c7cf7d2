#pragma once

#include <cstdint>
#include <string>
#include <system_error>

// The store's only calls into the operating system: positioned reads and writes, truncate, flush
// to disk, an exclusive non-blocking lock, and replacing a file that may be open elsewhere.
// platform_file_posix.cpp and platform_file_windows.cpp implement it; no Qt here, so it builds
// for any target. Paths are UTF-8. Failures come back as error codes for the caller to word.
namespace platform {

enum class OpenMode {
    Read,
    WriteCreate,         // created if missing, kept if there (owner read-write, others read)
    WriteCreateTruncate, // created if missing, emptied if there
};

class File
{
public:
    File() = default;
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Not inherited by child processes, so a box lock never outlives the program in one.
    std::error_code open(const std::string &path, OpenMode mode);
    void close();
    bool isOpen() const;

    std::error_code size(std::int64_t &size) const;
    // Reads up to n bytes at pos into data; `done` is less than n only at the end of the file.
    std::error_code readAt(std::int64_t pos, char *data, std::int64_t n, std::int64_t &done) const;
    // Writes all n bytes at pos; a failure may leave part of them behind.
    std::error_code writeAt(std::int64_t pos, const char *data, std::int64_t n) const;
    std::error_code truncate(std::int64_t size) const;
    std::error_code sync() const;
    // Exclusive and non-blocking: `taken` is false when another open file holds the lock.
    std::error_code tryLock(bool &taken) const;
    // Whether `path` still names this open file (it was not deleted or replaced meanwhile).
    bool isAt(const std::string &path) const;

private:
#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Renames `from` to `to`, replacing `to` even while another handle has it open.
std::error_code replaceFile(const std::string &from, const std::string &to);

} // namespace platform
