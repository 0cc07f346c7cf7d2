// Start-up time: from process start to the first painted main window (the main page, with an
// admin record in the store on disk), beside a bare Qt Widgets program showing an empty window.
// Both run offscreen, one after the other in every iteration, and say "painted" on standard
// output at their first frame; the counters give the medians and their ratio (goal: at most 1.5).
#include "store/box.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const QString kKey = u"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]"_s;

double runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    // Both programs print "painted" once their first frame is out; the time to shut down
    // afterwards is not part of start-up.
    double elapsed = -1;
    QByteArray out;
    while (process.waitForReadyRead(60000)) {
        out += process.readAllStandardOutput();
        if (out.contains("painted\n")) {
            elapsed = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        elapsed = -1;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return elapsed;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void BM_StartupBesideBareWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(u"store"_s);
    QByteArray key;
    for (int i = 1; i <= 32; ++i)
        key.append(char(i));
    {
        auto box = Box::open(store, u"secure"_s, key);
        box->put(u"admin"_s, QVariantMap{{u"id"_s, u"00000000-0000-4000-8000-000000000001"_s},
                                         {u"admin_id"_s, u"demo"_s}});
        // A record without its token is signed out at start.
        box->put(u"session_token"_s, u"header.payload.signature"_s);
        box->close();
    }
    const QString envPath = dir.filePath(u".env"_s);
    QFile envFile(envPath);
    envFile.open(QIODevice::WriteOnly);
    envFile.write(u"SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\nLOCAL_STORE_KEY=%1\n"_s
                      .arg(kKey).toUtf8());
    envFile.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"SOLMARU_DATA_DIR"_s, store);
    // Runs once the first frame is painted; "quit" leaves the admin record in place.
    env.insert(u"SOLMARU_AUTOMATION"_s, u"expect:mainPage;mark:painted;quit"_s);

    std::vector<double> bare;
    std::vector<double> ours;
    for (auto _ : state) {
        const double b = runOnce(QStringLiteral(BARE_WINDOW_EXECUTABLE), {}, env);
        const double s = runOnce(QStringLiteral(SOLMARU_EXECUTABLE), {u"--env"_s, envPath}, env);
        if (b < 0 || s < 0) {
            state.SkipWithError("a program did not start and quit cleanly");
            return;
        }
        bare.push_back(b);
        ours.push_back(s);
        state.SetIterationTime(s / 1000.0);
    }
    const double bareMedian = median(bare);
    const double oursMedian = median(ours);
    state.counters["bare_ms"] = bareMedian;
    state.counters["solmaru_ms"] = oursMedian;
    state.counters["ratio"] = bareMedian > 0 ? oursMedian / bareMedian : 0;
}
} // namespace

BENCHMARK(BM_StartupBesideBareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
