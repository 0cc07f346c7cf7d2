// Local store speed: opening boxes of 100,000 frames against plainly reading the same file and
// computing its CRC-32, one small put, and a compaction of 100,000 frames.
#include "store/box.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrames = 100000;

QByteArray benchKey()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i * 7));
    return key;
}

struct Fixture
{
    QTemporaryDir dir;
    Fixture()
    {
        for (bool encrypted : {false, true}) {
            auto box = Box::open(dir.path(), encrypted ? u"secure"_s : u"plain"_s,
                                 encrypted ? std::optional(benchKey()) : std::nullopt);
            QVariantMap entries;
            for (int i = 0; i < kFrames; ++i) {
                // About 100 bytes of text per value.
                entries.insert(u"key%1"_s.arg(i, 6, 10, QLatin1Char('0')),
                               u"value %1 "_s.arg(i).leftJustified(100, QLatin1Char('a' + i % 26)));
            }
            box->putAll(entries);
            box->close();
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void readFileAndCrc32(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    QByteArray data(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t r = ::pread(fd, data.data() + done, size_t(size - done), done);
        if (r <= 0)
            break;
        done += r;
    }
    ::close(fd);
    benchmark::DoNotOptimize(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), size_t(done)));
}

void BM_ReadFileAndCrc32(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(fixture().dir.filePath(u"plain.box"_s));
    for (auto _ : state)
        readFileAndCrc32(path);
    state.SetBytesProcessed(state.iterations() * QFile(QFile::decodeName(path)).size());
}

// Opening the plain box and reading it plus its CRC-32 in turns, so both see the same load on a
// shared machine; reports open time / read time as "ratio" (the goal is at most 3).
void BM_OpenPlainOverReadCrc32(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(fixture().dir.filePath(u"plain.box"_s));
    double readSeconds = 0;
    double openSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        readFileAndCrc32(path);
        auto t1 = std::chrono::steady_clock::now();
        auto box = Box::open(fixture().dir.path(), u"plain"_s);
        auto t2 = std::chrono::steady_clock::now();
        box.reset();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        openSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["ratio"] = openSeconds / readSeconds;
}

void openBox(benchmark::State &state, bool encrypted)
{
    const QString name = encrypted ? u"secure"_s : u"plain"_s;
    const auto key = encrypted ? std::optional(benchKey()) : std::nullopt;
    for (auto _ : state) {
        auto box = Box::open(fixture().dir.path(), name, key);
        benchmark::DoNotOptimize(box->stats().liveKeys);
        state.PauseTiming(); // closing frees 100,000 values: not part of opening
        box.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(fixture().dir.filePath(name + u".box"_s)).size());
}

void BM_OpenPlainBox(benchmark::State &state)
{
    openBox(state, false);
}

void BM_OpenEncryptedBox(benchmark::State &state)
{
    openBox(state, true);
}

void putSmall(benchmark::State &state, bool encrypted)
{
    QTemporaryDir dir;
    auto box = Box::open(dir.path(), u"put"_s, encrypted ? std::optional(benchKey()) : std::nullopt);
    qint64 i = 0;
    for (auto _ : state)
        box->put(u"k%1"_s.arg(i++), u"remembered-id"_s); // new keys: no compaction in the way
}

void BM_PutSmallValue(benchmark::State &state)
{
    putSmall(state, false);
}

void BM_PutSmallValueEncrypted(benchmark::State &state)
{
    putSmall(state, true);
}

void BM_Compact100000Frames(benchmark::State &state)
{
    auto box = Box::open(fixture().dir.path(), u"plain"_s);
    for (auto _ : state)
        box->compact();
    state.SetBytesProcessed(state.iterations() * box->stats().fileSize);
}

} // namespace

// On a shared machine the fastest repetition is the steadiest figure, so every benchmark also
// reports its minimum (run with --benchmark_repetitions=N).
double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_ReadFileAndCrc32)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_OpenPlainBox)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_OpenPlainOverReadCrc32)->Unit(benchmark::kMillisecond)->UseManualTime()->ComputeStatistics("min", minimum);
BENCHMARK(BM_OpenEncryptedBox)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_PutSmallValue)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_PutSmallValueEncrypted)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_Compact100000Frames)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
