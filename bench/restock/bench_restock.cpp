// Fetch, sort and show 5,000 blind restock entries. The fetch runs against the local backend
// when SOLMARU_TEST_ENV and LOCALBASE_STATE name one; without them only sorting and showing run.

#include "restock_backend.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_tab.h"
#include "screens/restock/blind/controller/restock_order.h"

#include "backend/supabase_client.h"
#include "kit/state/registry.h"

#include <QApplication>
#include <QTableView>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 5000;

const QStringList categories{u"combi"_s, u"roll"_s, u"sunscreen"_s, u"wood"_s, u"triple"_s,
                             u"aluminum"_s, u"honeycomb"_s, u"vertical"_s, u"roman"_s,
                             u"arad"_s, u"leather"_s};
const QStringList words{u"단종"_s, u"품절"_s, u"확인중"_s, u""_s};
const QStringList weekdays{u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s, u"일"_s};

// One entry in ten carries a status word or no date, the rest a month.day(weekday) date.
QList<QVariantMap> makeRows(int count, unsigned seed)
{
    std::mt19937 random(seed);
    QList<QVariantMap> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString date = random() % 10 == 0
                                 ? words.at(int(random() % words.size()))
                                 : u"%1.%2(%3)"_s.arg(int(1 + random() % 12), 2, 10, QChar(u'0'))
                                       .arg(int(1 + random() % 28), 2, 10, QChar(u'0'))
                                       .arg(weekdays.at(int(random() % weekdays.size())));
        rows.append({{u"id"_s, qint64(i + 1)},
                     {u"type"_s, u"blind"_s},
                     {u"category"_s, categories.at(int(random() % categories.size()))},
                     {u"name"_s, u"제품 %1 %2"_s.arg(int(random() % 1000)).arg(i)},
                     {u"date"_s, date}});
    }
    return rows;
}

// The blind tab in a shown window, as the restock screen holds it.
struct ShownTab
{
    ShownTab()
    {
        window.resize(1280, 720);
        tab = new RestockBlindTab(&window);
        tab->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
    }

    // Lays out and paints what a user would see.
    void paint()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tab->grab());
    }

    QWidget window;
    RestockBlindTab *tab = nullptr;
};

RestockBlindController *controller()
{
    return Registry::instance().find<RestockBlindController>();
}

void BM_SortRestocks(benchmark::State &state)
{
    const QList<QVariantMap> rows = makeRows(int(state.range(0)), 1);
    for (auto _ : state) {
        QList<QVariantMap> copy = rows;
        sortRestocks(copy);
        benchmark::DoNotOptimize(copy.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortRestocks)->Arg(rowCount)->Unit(benchmark::kMillisecond);

// Sorting and showing a list that differs from the one shown (as a fetch gives).
void BM_SortAndShow(benchmark::State &state)
{
    const QList<QVariantMap> lists[2] = {makeRows(int(state.range(0)), 1), makeRows(int(state.range(0)), 2)};
    ShownTab shown;
    int turn = 0;
    for (auto _ : state) {
        QList<QVariantMap> rows = lists[turn++ % 2];
        sortRestocks(rows);
        controller()->restockBlindList = rows;
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
}
BENCHMARK(BM_SortAndShow)->Arg(rowCount)->Unit(benchmark::kMillisecond);

// The whole refresh: read the blind rows from the local backend, sort them, show them.
void BM_FetchSortAndShow(benchmark::State &state)
{
    RestockBackend backend;
    QString why;
    if (!backend.setUp(&why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    backend.saveRestocks();
    backend.clearRestocks();
    backend.sql(u"insert into public.restocks (type, category, name, date)"
                " select 'blind', (array['combi','roll','wood','leather'])[1 + i % 4],"
                " '제품 ' || i, case when i % 10 = 0 then (array['단종','품절','확인중',''])[1 + i / 10 % 4]"
                " else lpad((1 + i % 12)::text, 2, '0') || '.' || lpad((1 + i % 28)::text, 2, '0')"
                " || '(월)' end from generate_series(1, %1) as i;"_s.arg(state.range(0)));
    ShownTab shown;
    for (auto _ : state) {
        // A different list each turn, so the table really is rebuilt.
        controller()->restockBlindList = QList<QVariantMap>();
        if (!QCoro::waitFor(controller()->fetchRestockBlindList())) {
            state.SkipWithError("the fetch failed");
            break;
        }
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
    backend.restoreRestocks();
}
BENCHMARK(BM_FetchSortAndShow)->Arg(rowCount)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without a local backend the controller's own first fetch fails at once.
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
    Registry::instance().lazyPut<RestockBlindController>();
    controller();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().reset();
    return 0;
}
