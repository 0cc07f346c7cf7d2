/*
 * Implements platform::File on a Win32 HANDLE, with nullptr in m_handle meaning closed. Paths
 * arrive as UTF-8 and are widened for the W functions. Positional reads and writes pass the offset
 * in an OVERLAPPED structure. Byte ranges are split into chunks of at most 1 GiB so each count
 * fits in a DWORD. Errors come from GetLastError and use the system category.
 */
#include "store/platform_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

namespace platform {

namespace {

// Must run right after the failing call, before another API call can overwrite the thread's last
// error.
std::error_code lastError()
{
    return {int(GetLastError()), std::system_category()};
}

std::wstring widePath(const std::string &path)
{
    if (path.empty())
        return {};
    // The first call only measures the output. With MB_ERR_INVALID_CHARS, invalid UTF-8 makes it
    // return 0, which yields an empty wide string.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), int(path.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), int(path.size()), wide.data(), n);
    return wide;
}

// Splits a 64-bit offset into the two 32-bit halves OVERLAPPED carries; for example, 0x100000010
// gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(std::int64_t pos)
{
    OVERLAPPED o{};
    o.Offset = DWORD(std::uint64_t(pos) & 0xFFFFFFFFu);
    o.OffsetHigh = DWORD(std::uint64_t(pos) >> 32);
    return o;
}

} // namespace

File::~File()
{
    close();
}

std::error_code File::open(const std::string &path, OpenMode mode)
{
    close();
    // Both write modes open write-only. WriteCreate keeps existing contents (OPEN_ALWAYS), while
    // WriteCreateTruncate creates or empties the file (CREATE_ALWAYS), matching the POSIX flags.
    const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_WRITE;
    const DWORD disposition = mode == OpenMode::Read          ? OPEN_EXISTING
                              : mode == OpenMode::WriteCreate ? OPEN_ALWAYS
                                                              : CREATE_ALWAYS;
    // Shared for delete too: the box file is replaced and the lock file deleted while open,
    // as on POSIX. No security attributes: the handle is not inherited.
    HANDLE h = CreateFileW(widePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    // Only a valid handle is stored, so nullptr stays the single marker for a closed File.
    m_handle = h;
    return {};
}

void File::close()
{
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
}

bool File::isOpen() const
{
    return m_handle != nullptr;
}

std::error_code File::size(std::int64_t &size) const
{
    LARGE_INTEGER s;
    if (!GetFileSizeEx(m_handle, &s))
        return lastError();
    size = s.QuadPart;
    return {};
}

std::error_code File::readAt(std::int64_t pos, char *data, std::int64_t n, std::int64_t &done) const
{
    done = 0;
    while (done < n) {
        OVERLAPPED o = at(pos + done);
        // Capping each call at 1 << 30 bytes keeps the DWORD count from overflowing; the loop
        // resumes from done at the next offset.
        const DWORD chunk = DWORD(std::min<std::int64_t>(n - done, 1 << 30));
        DWORD r = 0;
        if (!ReadFile(m_handle, data + done, chunk, &r, &o)) {
            // A read at or past end of file fails with ERROR_HANDLE_EOF; this is treated as a
            // zero-byte read, leaving done short of n.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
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
        OVERLAPPED o = at(pos + done);
        const DWORD chunk = DWORD(std::min<std::int64_t>(n - done, 1 << 30));
        DWORD w = 0;
        if (!WriteFile(m_handle, data + done, chunk, &w, &o))
            return lastError();
        done += w;
    }
    return {};
}

std::error_code File::truncate(std::int64_t size) const
{
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = size;
    // Sets end of file through the handle directly, without moving a file pointer, which suits the
    // positional reads and writes.
    return SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &info, sizeof info) ? std::error_code()
                                                                                         : lastError();
}

std::error_code File::sync() const
{
    return FlushFileBuffers(m_handle) ? std::error_code() : lastError();
}

std::error_code File::tryLock(bool &taken) const
{
    OVERLAPPED o{};
    // Locks the largest possible range, with MAXDWORD in both halves of the length. A lock held
    // elsewhere (ERROR_LOCK_VIOLATION) is reported as success with taken set to false.
    taken = LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &o);
    if (taken || GetLastError() == ERROR_LOCK_VIOLATION)
        return {};
    return lastError();
}

bool File::isAt(const std::string &path) const
{
    BY_HANDLE_FILE_INFORMATION mine;
    if (!GetFileInformationByHandle(m_handle, &mine))
        return false;
    // Opens with zero access rights only to query the file's identity. Full sharing keeps this
    // open from conflicting with handles already open on the file.
    HANDLE other = CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION theirs;
    const bool ok = GetFileInformationByHandle(other, &theirs);
    CloseHandle(other);
    // The volume serial number plus the 64-bit file index identify a file, the counterpart of
    // device and inode on POSIX.
    return ok && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber
           && mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

std::error_code replaceFile(const std::string &from, const std::string &to)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? std::error_code()
               : lastError();
}

} // namespace platform
