// Fetch, show, search and sort 5,000 products. The fetch runs against the local backend when
// SOLMARU_TEST_ENV and LOCALBASE_STATE name one; without them only showing, searching and
// sorting run.

#include "backend_fixture.h"
#include "screens/product/product_screen.h"
#include "screens/product/product_tab.h"
#include "screens/product/product_table_model.h"
#include "screens/product/controller/product_controller.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "kit/state/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPropertyNotifier>
#include <QTableView>
#include <QTest>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 5000;

const QStringList categories{u"combi"_s, u"roll"_s, u"sunscreen"_s, u"wood"_s, u"triple"_s,
                             u"aluminum"_s, u"honeycomb"_s, u"vertical"_s, u"roman"_s,
                             u"arad"_s, u"leather"_s};
const QStringList lines{u"베이직"_s, u"프리미엄"_s, u"암막"_s, u"린넨룩"_s, u"우드룩"_s, u"Soft"_s};
const QStringList colours{u"화이트, 아이보리"_s, u"그레이, 차콜, 네이비"_s, u"내추럴, 오크, 월넛"_s, u""_s};
const QStringList units{u"sqm"_s, u"sqm"_s, u"sqm"_s, u"m"_s, u"ea"_s};
const QStringList statuses{u"selling"_s, u"selling"_s, u"selling"_s, u"paused"_s, u"discontinued"_s};
const QStringList factories{u"(주)한빛블라인드"_s, u"우드라인 주식회사"_s, u"썬앤쉐이드"_s,
                            u"부산커튼산업"_s,     u"새빛창호"_s,          u"Blind Works"_s};

QString supplierId(int i)
{
    return u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0'));
}

QList<SupplierOption> makeSuppliers()
{
    QList<SupplierOption> options;
    for (int i = 0; i < 20; ++i)
        options.append({supplierId(i), u"%1 %2"_s.arg(factories.at(i % factories.size())).arg(i)});
    return options;
}

// Blind products as the list read gives them, newest first; one in three without a factory,
// one in ten without a code.
QList<QVariantMap> makeRows(int count, unsigned seed)
{
    std::mt19937 random(seed);
    QList<QVariantMap> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString unit = units.at(int(random() % units.size()));
        const int minutes = count - i;
        const QString created = u"2026-%1-%2T%3:%4:00+00:00"_s.arg(1 + minutes / 40000 % 12, 2, 10, QChar(u'0'))
                                    .arg(1 + minutes / 1440 % 28, 2, 10, QChar(u'0'))
                                    .arg(minutes / 60 % 24, 2, 10, QChar(u'0'))
                                    .arg(minutes % 60, 2, 10, QChar(u'0'));
        QVariantMap row{
            {u"id"_s, qint64(i + 1)},
            {u"created_at"_s, created},
            {u"updated_at"_s, random() % 2 ? QVariant(created) : QVariant()},
            {u"kind"_s, u"blind"_s},
            {u"category"_s, categories.at(int(random() % categories.size()))},
            {u"name"_s, u"제품 %1 %2"_s.arg(lines.at(int(random() % lines.size()))).arg(i)},
            {u"code"_s, random() % 10 == 0 ? QString() : u"P-%1"_s.arg(i, 5, 10, QChar(u'0'))},
            {u"colors"_s, colours.at(int(random() % colours.size()))},
            {u"unit"_s, unit},
            {u"unit_price"_s, qint64(1000 + random() % 300000)},
            {u"min_qty"_s, unit == u"ea"_s ? 1.0 : (random() % 2 ? 1.0 : 1.5)},
            {u"supplier_id"_s, random() % 3 == 0 ? QVariant() : QVariant(supplierId(int(random() % 20)))},
            {u"status"_s, statuses.at(int(random() % statuses.size()))},
            {u"memo"_s, QString()},
        };
        rows.append(row);
    }
    return rows;
}

ProductController *controller()
{
    return Registry::instance().find<ProductController>();
}

// The product screen in a shown window, its blind tab in front.
struct ShownScreen
{
    ShownScreen()
    {
        window.resize(1280, 720);
        screen = new ProductScreen(&window);
        screen->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
        tab = screen->findChild<ProductTab *>(u"productBlindTab"_s);
    }

    // Lays out and paints what a user would see.
    void paint()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen->grab());
    }

    // As the user applies a search: the field chosen, the text in, then Enter.
    void search(int field, const QString &query)
    {
        auto *box = tab->findChild<QComboBox *>(u"productBlindSearchFieldComboBox"_s);
        box->setCurrentIndex(field + 1);
        auto *edit = tab->findChild<QLineEdit *>(u"productBlindSearchLineEdit"_s);
        edit->setText(query);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QWidget window;
    ProductScreen *screen = nullptr;
    ProductTab *tab = nullptr;
};

// Peak resident memory of the process, from the kernel.
double peakMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A new list handed to the controller and the screen painted (what follows a fetch's reply).
void BM_ShowProducts(benchmark::State &state)
{
    const QList<QVariantMap> lists[2] = {makeRows(int(state.range(0)), 1),
                                         makeRows(int(state.range(0)), 2)};
    controller()->supplierOptions = makeSuppliers();
    ShownScreen shown;
    int turn = 0;
    for (auto _ : state) {
        controller()->productList = lists[turn++ % 2];
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ShowProducts)->Arg(rowCount)->Unit(benchmark::kMillisecond);

// One search applied with Enter over the shown list and the paint of its result; the second
// argument is the field (-1 전체, 0 제품명, 3 공장: a factory name per row).
void BM_SearchAndShow(benchmark::State &state)
{
    controller()->supplierOptions = makeSuppliers();
    controller()->productList = makeRows(int(state.range(0)), 3);
    ShownScreen shown;
    shown.paint();
    const int field = int(state.range(1));
    const QStringList queries = field == ProductTab::SupplierField
                                    ? QStringList{u"한빛"_s, u"blind works"_s}
                                    : QStringList{u"암막"_s, u"soft"_s};
    int turn = 0;
    for (auto _ : state) {
        // Alternate queries so every turn really changes the table.
        shown.search(field, queries.at(turn++ % 2));
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
}
BENCHMARK(BM_SearchAndShow)
    ->Args({rowCount, -1})
    ->Args({rowCount, ProductTab::NameField})
    ->Args({rowCount, ProductTab::SupplierField})
    ->Unit(benchmark::kMillisecond);

// A header click (ascending, then descending by turns) and the paint of the sorted table: by
// 단가 (a number), 제품명 (text), 공장 (a name looked up per row) and 수정일 (a time).
void BM_SortAndShow(benchmark::State &state)
{
    controller()->supplierOptions = makeSuppliers();
    controller()->productList = makeRows(int(state.range(0)), 4);
    ShownScreen shown;
    shown.paint();
    const int column = int(state.range(1));
    for (auto _ : state) {
        shown.tab->sortBy(column);
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
}
BENCHMARK(BM_SortAndShow)
    ->Args({rowCount, ProductTableModel::PriceColumn})
    ->Args({rowCount, ProductTableModel::NameColumn})
    ->Args({rowCount, ProductTableModel::SupplierColumn})
    ->Args({rowCount, ProductTableModel::UpdatedColumn})
    ->Unit(benchmark::kMillisecond);

// The whole refresh: read the products from the local backend and show them.
void BM_FetchAndShow(benchmark::State &state)
{
    BackendFixture backend;
    QString why;
    if (!backend.setUp(&why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    // Thousands of rows written at once are thousands of change messages: the table is set up
    // and put back with the live list off the realtime service (signed out of it), so only the
    // fetch is measured and the service is not flooded while this loop does not read.
    SupabaseClient::instance().setSessionToken(QString());
    backend.saveTable(u"products"_s);
    backend.clearTable(u"products"_s);
    backend.sql(
        u"with s as (select array_agg(id order by biz_no) as ids from public.suppliers)"
        " insert into public.products (kind, category, name, code, colors, unit, unit_price,"
        "   min_qty, supplier_id, status, memo, created_at)"
        " select 'blind',"
        "   (array['combi','roll','sunscreen','wood','triple','aluminum','honeycomb','vertical',"
        "     'roman','arad','leather'])[1 + i % 11],"
        "   '제품 ' || (array['베이직','프리미엄','암막','린넨룩','우드룩','Soft'])[1 + i % 6] || ' ' || i,"
        "   case when i % 10 = 0 then null else 'P-' || lpad(i::text, 5, '0') end,"
        "   '화이트, 아이보리', (array['sqm','sqm','sqm','m','ea'])[1 + i % 5],"
        "   1000 + (i * 7919) % 300000, case when i % 5 = 4 then 1 else 1.5 end,"
        "   case when i % 3 = 0 then null else s.ids[1 + i % cardinality(s.ids)] end,"
        "   (array['selling','selling','selling','paused','discontinued'])[1 + i % 5], '',"
        "   now() - make_interval(mins => i)"
        " from s, generate_series(1, :'v1'::int) as i;"_s,
        {QString::number(state.range(0))});
    backend.restoreConnection();
    // Joined before the fetch, as a list that has been open a while is.
    QElapsedTimer joining;
    joining.start();
    while (!RealtimeClient::instance().isJoined(u"products"_s) && joining.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The backend may still be passing on the set-up's changes: let them end first.
    QElapsedTimer quiet;
    quiet.start();
    const QPropertyNotifier listChanged =
        controller()->productList.addNotifier([&quiet] { quiet.restart(); });
    while (quiet.elapsed() < 500 && joining.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ShownScreen shown;
    for (auto _ : state) {
        controller()->productList = QList<QVariantMap>();
        if (!QCoro::waitFor(controller()->fetchProductList())) {
            state.SkipWithError("the fetch failed");
            break;
        }
        shown.paint();
    }
    state.counters["listed_rows"] = double(controller()->productList.value().size());
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
    state.counters["peak_MB"] = peakMegabytes();
    SupabaseClient::instance().setSessionToken(QString());
    backend.restoreTable(u"products"_s);
}
BENCHMARK(BM_FetchAndShow)
    ->Arg(rowCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without a local backend the controller's own first fetch fails at once.
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
    Registry::instance().lazyPut<ProductController>();
    controller();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().reset();
    return 0;
}
