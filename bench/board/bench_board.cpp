// Opening a notice with 20 images of about 2 MB each: from pushing the form until every
// thumbnail is shown, against the local backend (SOLMARU_TEST_ENV and LOCALBASE_STATE set), and
// the process's peak memory. The images are uploaded once and removed at the end.

#include "board_notice_controller.h"
#include "board_notice_form.h"
#include "board_notice_image_grid.h"
#include "backend_fixture.h"

#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/window_host.h"
#include "utils/delete_storage.h"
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

void BM_OpenNoticeWith20Images(benchmark::State &state)
{
    BackendFixture backend;
    QString why;
    if (!backend.setUp(&why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    QTemporaryDir dir;
    QVariantList entries;
    qint64 bytes = 0;
    for (int i = 0; i < imageCount; ++i) {
        const QString path = makePhoto(dir, i);
        bytes += QFileInfo(path).size();
        const std::optional<QVariantMap> entry =
            QCoro::waitFor(uploadStorage(path, u"notices/imgs"_s, i));
        if (!entry) {
            state.SkipWithError("an upload failed");
            return;
        }
        entries << *entry;
    }

    WindowHost host;
    host.resize(1180, 760);
    host.show();
    Navigator::instance().attach(&host);
    Navigator::instance().replaceAll([] { return new QWidget; });
    auto *controller = Registry::instance().find<BoardNoticeController>();
    QTest::qWait(200);
    const double before = peakMegabytes();
    for (auto _ : state) {
        controller->notice = QVariantMap{{u"id"_s, 1}, {u"imgs"_s, entries}, {u"files"_s, QVariantList()}};
        Navigator::instance().push([] { return new BoardNoticeForm; });
        auto *form = qobject_cast<BoardNoticeForm *>(Navigator::instance().currentPage());
        if (!QTest::qWaitFor([form] { return form->imageGrid()->allThumbnailsSettled(); }, 30000)) {
            state.SkipWithError("the thumbnails did not all arrive");
            break;
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->grab());
        for (BoardNoticeImageCell *cell : form->imageGrid()->cells()) {
            if (!cell->hasThumbnail()) {
                state.SkipWithError("a thumbnail failed to load");
                break;
            }
        }
        Navigator::instance().back();
        QTest::qWait(10);
    }
    state.counters["images"] = imageCount;
    state.counters["image_MB_each"] = bytes / double(imageCount) / (1024 * 1024);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_MB_before"] = before;
    QStringList paths;
    for (const QVariant &e : entries)
        paths << e.toMap().value(u"path"_s).toString();
    QCoro::waitFor(deleteStorageList(paths));
}
BENCHMARK(BM_OpenNoticeWith20Images)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Registry::instance().lazyPut<BoardNoticeController>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
