// Opening a notice with 20 photos of about 2.5 MB each: from pushing the form until every
// thumbnail is shown, against the local backend (SOLMARU_TEST_ENV and LOCALBASE_STATE set), and
// the process's peak memory. First open: the thumbnail cache emptied before each; second open:
// the notice was opened once before, so the cache holds its thumbnails. The images are uploaded
// once and removed at the end; the cache lives in a temporary folder.

#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/notice/board_notice_image_grid.h"
#include "backend_fixture.h"

#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "utils/delete_storage.h"
#include "utils/thumbnail_cache.h"
#include "utils/upload_storage.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int imageCount = 20;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A photo-like JPEG of about 2 MB: 3000x2000 with noise over a gradient.
QString makePhoto(const QTemporaryDir &dir, int n)
{
    QImage img(3000, 2000, QImage::Format_RGB32);
    std::mt19937 random(n);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int noise = int(random() % 48);
            line[x] = qRgb((x / 12 + noise + n * 10) % 256, (y / 8 + noise) % 256, (x + y) / 20 % 256);
        }
    }
    const QString path = dir.filePath(u"photo_%1.jpg"_s.arg(n));
    img.save(path, "JPEG", 85);
    return path;
}

// The uploaded entries, shared by both benchmarks; removed at exit.
QVariantList uploadedEntries;
qint64 uploadedBytes = 0;

bool uploadPhotos(QString *why)
{
    if (!uploadedEntries.isEmpty())
        return true;
    QTemporaryDir dir;
    for (int i = 0; i < imageCount; ++i) {
        const QString path = makePhoto(dir, i);
        uploadedBytes += QFileInfo(path).size();
        const std::optional<QVariantMap> entry = QCoro::waitFor(uploadStorage(path, u"notices/imgs"_s, i));
        if (!entry) {
            *why = u"an upload failed"_s;
            return false;
        }
        uploadedEntries << *entry;
    }
    return true;
}

void removePhotos()
{
    QStringList paths;
    for (const QVariant &e : std::as_const(uploadedEntries))
        paths << e.toMap().value(u"path"_s).toString();
    if (!paths.isEmpty())
        QCoro::waitFor(deleteStorageList(paths));
}

WindowHost *host = nullptr;

// Pushes the form on the notice and waits for every thumbnail; false when one is missing.
bool openNotice(benchmark::State &state)
{
    auto *controller = Registry::instance().find<BoardNoticeController>();
    controller->notice = QVariantMap{{u"id"_s, 1}, {u"imgs"_s, uploadedEntries}, {u"files"_s, QVariantList()}};
    Navigator::instance().push([] { return new BoardNoticeForm; });
    auto *form = qobject_cast<BoardNoticeForm *>(Navigator::instance().currentPage());
    if (!QTest::qWaitFor([form] { return form->imageGrid()->allThumbnailsSettled(); }, 30000)) {
        state.SkipWithError("the thumbnails did not all arrive");
        return false;
    }
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form->grab());
    for (BoardNoticeImageCell *cell : form->imageGrid()->cells()) {
        if (!cell->hasThumbnail()) {
            state.SkipWithError("a thumbnail failed to load");
            return false;
        }
    }
    return true;
}

void closeNotice()
{
    Navigator::instance().back();
    QTest::qWait(10);
}

bool setUp(benchmark::State &state)
{
    static BackendFixture backend;
    static bool ready = false;
    QString why;
    if (!ready && !backend.setUp(&why)) {
        state.SkipWithError(qPrintable(why));
        return false;
    }
    ready = true;
    if (!uploadPhotos(&why)) {
        state.SkipWithError(qPrintable(why));
        return false;
    }
    if (!host) {
        host = new WindowHost;
        host->resize(1180, 760);
        host->show();
        Navigator::instance().attach(host);
        Navigator::instance().replaceAll([] { return new QWidget; });
        QTest::qWait(200);
    }
    return true;
}

void report(benchmark::State &state, double before)
{
    state.counters["images"] = imageCount;
    state.counters["image_MB_each"] = uploadedBytes / double(imageCount) / (1024 * 1024);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_MB_before"] = before;
}

void BM_FirstOpen(benchmark::State &state)
{
    if (!setUp(state))
        return;
    const double before = peakMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        ThumbnailCache::instance().clear().waitForFinished();
        state.ResumeTiming();
        if (!openNotice(state))
            break;
        state.PauseTiming();
        closeNotice();
        // The background writes of this open end before the next one starts.
        ThumbnailCache::instance().waitForIdle();
        state.ResumeTiming();
    }
    report(state, before);
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SecondOpen(benchmark::State &state)
{
    if (!setUp(state))
        return;
    const double before = peakMegabytes();
    ThumbnailCache::instance().clear().waitForFinished();
    if (!openNotice(state))
        return;
    closeNotice();
    ThumbnailCache::instance().waitForIdle();
    for (auto _ : state) {
        if (!openNotice(state))
            break;
        state.PauseTiming();
        closeNotice();
        state.ResumeTiming();
    }
    report(state, before);
}
BENCHMARK(BM_SecondOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cacheDir;
    qputenv("SOLMARU_THUMBNAIL_CACHE_DIR", cacheDir.path().toUtf8());
    QApplication app(argc, argv);
    Registry::instance().lazyPut<BoardNoticeController>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removePhotos();
    ThumbnailCache::instance().waitForIdle();
    return 0;
}
