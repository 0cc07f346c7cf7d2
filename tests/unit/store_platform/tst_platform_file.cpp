// The store's platform layer on its own: no Qt, so the same test runs on every system the
// store is built for (natively here, and cross-built for Windows).
#include "store/platform_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using platform::File;
using platform::OpenMode;

namespace {

// Number of failed checks; main turns it into the exit code.
int g_failures = 0;

// Reports a failed check and carries on, so one run lists every failure instead of stopping at the
// first.
void check(bool ok, const char *what, int line)
{
    if (!ok) {
        std::fprintf(stderr, "FAIL line %d: %s\n", line, what);
        ++g_failures;
    }
}
// Passes the expression text and source line along with the result.
#define CHECK(x) check((x), #x, __LINE__)

std::string readWhole(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Converts a path to a UTF-8 std::string for the File API. Copying through iterators works whether
// u8string returns std::string or std::u8string.
std::string u8(const fs::path &path)
{
    const auto s = path.u8string();
    return {s.begin(), s.end()};
}

void positionedReadsAndWrites(const fs::path &dir)
{
    const std::string path = u8(dir / "상자.box"); // a non-ASCII name, as a user folder may have
    File writer;
    CHECK(!writer.open(path, OpenMode::WriteCreate));
    // The File calls return an error value that is false on success, hence the negations. The
    // second write overwrites bytes 6 to 10, giving "hello WORLD" with the size still 11.
    CHECK(!writer.writeAt(0, "hello world", 11));
    CHECK(!writer.writeAt(6, "WORLD", 5));
    std::int64_t size = -1;
    CHECK(!writer.size(size) && size == 11);
    CHECK(!writer.sync());

    File reader;
    CHECK(!reader.open(path, OpenMode::Read));
    char buffer[32] = {};
    std::int64_t done = -1;
    CHECK(!reader.readAt(0, buffer, 11, done) && done == 11 && std::memcmp(buffer, "hello WORLD", 11) == 0);
    // Short only at the end of the file.
    CHECK(!reader.readAt(6, buffer, 32, done) && done == 5 && std::memcmp(buffer, "WORLD", 5) == 0);
    // A read starting exactly at the end succeeds and reports 0 bytes.
    CHECK(!reader.readAt(11, buffer, 4, done) && done == 0);

    CHECK(!writer.truncate(5));
    // A truncate made through the writer is visible through the separate reader handle.
    CHECK(!reader.size(size) && size == 5);
    writer.close();
    CHECK(!writer.isOpen());

    // Kept when opened again for writing, emptied with truncate.
    CHECK(!writer.open(path, OpenMode::WriteCreate));
    CHECK(!writer.size(size) && size == 5);
    CHECK(!writer.open(path, OpenMode::WriteCreateTruncate));
    CHECK(!writer.size(size) && size == 0);

    File missing;
    // Opening a missing file for reading must return an error and leave the File closed.
    CHECK(bool(missing.open(u8(dir / "missing.box"), OpenMode::Read)));
    CHECK(!missing.isOpen());
}

void exclusiveLock(const fs::path &dir)
{
    const std::string path = u8(dir / "box.lock");
    File first;
    File second;
    bool taken = false;
    CHECK(!first.open(path, OpenMode::WriteCreateTruncate));
    CHECK(!first.tryLock(taken) && taken);
    CHECK(!second.open(path, OpenMode::WriteCreateTruncate));
    // Two handles in one process on the same lock file: the second tryLock reports "not taken"
    // without an error and takes the lock once the first handle is closed.
    CHECK(!second.tryLock(taken) && !taken);
    first.close();
    CHECK(!second.tryLock(taken) && taken);
}

void replaceAnOpenFile(const fs::path &dir)
{
    const std::string box = u8(dir / "replace.box");
    const std::string copy = u8(dir / "replace.compacting");
    std::ofstream(fs::u8path(box), std::ios::binary) << "old";
    std::ofstream(fs::u8path(copy), std::ios::binary) << "new content";

    File reader;
    CHECK(!reader.open(box, OpenMode::Read));
    CHECK(reader.isAt(box));
    // The file is replaced while the reader still has the old file open. The copy's name
    // disappears and the path now holds the new content.
    CHECK(!platform::replaceFile(copy, box));
    CHECK(readWhole(fs::u8path(box)) == "new content");
    CHECK(!fs::exists(fs::u8path(copy)));
    // The open file is no longer the one at the path.
    CHECK(!reader.isAt(box));
    File fresh;
    CHECK(!fresh.open(box, OpenMode::Read));
    CHECK(fresh.isAt(box));

    // Replacing from a source that does not exist returns an error.
    CHECK(bool(platform::replaceFile(u8(dir / "nothing"), box)));
}

void fileModes(const fs::path &dir)
{
#ifndef _WIN32
    ::umask(022);
    File f;
    CHECK(!f.open(u8(dir / "mode.box"), OpenMode::WriteCreate));
    struct stat st;
    CHECK(::stat(u8(dir / "mode.box").c_str(), &st) == 0 && (st.st_mode & 0777) == 0644);
#else
    (void)dir;
#endif
}

} // namespace

int main()
{
    // The folder name combines rand() with the address of a local variable.
    const fs::path dir = fs::temp_directory_path() / ("store-platform-" + std::to_string(std::rand()) + "-"
                                                      + std::to_string(reinterpret_cast<std::uintptr_t>(&dir)));
    fs::create_directories(dir);
    positionedReadsAndWrites(dir);
    exclusiveLock(dir);
    replaceAnOpenFile(dir);
    fileModes(dir);
    std::error_code ignored;
    // The error_code overload reports cleanup failures without throwing, so the result of the
    // checks decides the exit code.
    fs::remove_all(dir, ignored);
    if (g_failures == 0)
        std::printf("tst_platform_file: all checks passed\n");
    return g_failures == 0 ? 0 : 1;
}
