// Fetch, filter and show 10,000 suppliers. The fetch runs against the local backend when
// SOLMARU_TEST_ENV and LOCALBASE_STATE name one; without them only searching and showing run.

#include "partner_backend.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/partner_supplier_tab.h"

#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "kit/state/live_list.h"
#include "kit/state/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 10000;

const QStringList statuses{u"active"_s, u"inactive"_s, u"temporary"_s};
const QStringList names{u"한빛"_s,        u"우드라인"_s, u"썬앤쉐이드"_s,
                        u"Blind Works"_s, u"새빛창호"_s, u"다온데코"_s};

QString digits(std::mt19937 &random, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(QChar(u'0' + int(random() % 10)));
    return out;
}

QList<QVariantMap> makeRows(int count, unsigned seed)
{
    std::mt19937 random(seed);
    QList<QVariantMap> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString bizNo = digits(random, 10);
        rows.append({{u"id"_s, u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0'))},
                     {u"created_at"_s, u"2025-0%1-1%2T10:20:30+00:00"_s.arg(1 + i % 9).arg(i % 10)},
                     {u"biz_no"_s, bizNo},
                     {u"status"_s, statuses.at(int(random() % statuses.size()))},
                     {u"search"_s,
                      QVariantMap{{u"biz_name"_s,
                                   QString(names.at(int(random() % names.size())) + u' '
                                           + QString::number(i))},
                                  {u"biz_rep"_s, u"대표 %1"_s.arg(i)},
                                  {u"company_tel"_s, QString(u"031"_s + digits(random, 7))},
                                  {u"company_mobile"_s, QString(u"010"_s + digits(random, 8))}}}});
    }
    return rows;
}

// The supplier tab in a shown window, as the partner screen holds it.
struct ShownTab
{
    ShownTab()
    {
        window.resize(1280, 720);
        tab = new PartnerSupplierTab(&window);
        tab->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
    }

    void paint()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tab->grab());
    }

    void search(const QString &field, const QString &query)
    {
        auto *box = tab->findChild<QComboBox *>(u"partnerSupplierSearchFieldComboBox"_s);
        box->setCurrentIndex(box->findText(field));
        tab->findChild<QLineEdit *>(u"partnerSupplierSearchLineEdit"_s)->setText(query);
        tab->findChild<QPushButton *>(u"partnerSupplierSearchButton"_s)->click();
    }

    QWidget window;
    PartnerSupplierTab *tab = nullptr;
};

PartnerSupplierController *controller()
{
    return Registry::instance().find<PartnerSupplierController>();
}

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

// A new list handed to the tab and painted (what follows a fetch's reply).
void BM_ShowSuppliers(benchmark::State &state)
{
    const QList<QVariantMap> lists[2] = {makeRows(int(state.range(0)), 1),
                                         makeRows(int(state.range(0)), 2)};
    ShownTab shown;
    int turn = 0;
    for (auto _ : state) {
        controller()->supplierList = lists[turn++ % 2];
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ShowSuppliers)->Arg(rowCount)->Unit(benchmark::kMillisecond);

// One search over the shown list and the paint of its result: by company name (text), and by
// contact number (digits of two values per row).
void BM_SearchAndShow(benchmark::State &state)
{
    ShownTab shown;
    controller()->supplierList = makeRows(int(state.range(0)), 3);
    shown.paint();
    const bool byNumber = state.range(1) == 1;
    int turn = 0;
    for (auto _ : state) {
        // Alternate queries so every turn really changes the table.
        const bool first = turn++ % 2 == 0;
        if (byNumber)
            shown.search(u"회사연락처"_s, first ? u"010-12"_s : u"031-4"_s);
        else
            shown.search(u"회사명"_s, first ? u"blind"_s : u"한빛"_s);
        shown.paint();
    }
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
}
BENCHMARK(BM_SearchAndShow)
    ->Args({rowCount, 0})
    ->Args({rowCount, 1})
    ->Unit(benchmark::kMillisecond);

// One colleague's change to the shown list of 10,000, applied in place (/0), and with the
// table's repaint (/1): a new row in its sorted place, then its removal, by turns.
void BM_ApplyChange(benchmark::State &state)
{
    const LiveListShape shape{.table = u"suppliers"_s,
                              .lessThan = columnOrder({{u"created_at"_s, false}})};
    QList<QVariantMap> rows = makeRows(int(state.range(0)), 4);
    std::stable_sort(rows.begin(), rows.end(), shape.lessThan);
    ShownTab shown;
    controller()->supplierList = rows;
    shown.paint();
    QVariantMap added = makeRows(1, 5).first();
    added.insert(u"id"_s, u"00000000-0000-4000-8000-999999999999"_s);
    added.insert(u"created_at"_s, u"2025-05-15T10:20:30.5+00:00"_s);
    int turn = 0;
    for (auto _ : state) {
        RealtimeChange change;
        change.table = shape.table;
        if (turn++ % 2 == 0) {
            change.type = RealtimeChange::Type::Insert;
            change.record = added;
        } else {
            change.type = RealtimeChange::Type::Delete;
            change.oldRecord = {{u"id"_s, added.value(u"id"_s)}};
        }
        controller()->supplierList =
            applyLiveChange(controller()->supplierList.value(), change, shape);
        // What the change makes the window draw again: the table's rows, at once.
        if (state.range(1) == 1)
            shown.tab->tableView()->viewport()->repaint();
    }
    state.counters["listed_rows"] = double(controller()->supplierList.value().size());
}
BENCHMARK(BM_ApplyChange)->Args({rowCount, 0})->Args({rowCount, 1})->Unit(benchmark::kMillisecond);

// The whole refresh: read the suppliers from the local backend and show them, with a search
// in force. The second argument is the client's page size (rows per request).
void BM_FetchAndShow(benchmark::State &state)
{
    PartnerBackend backend;
    QString why;
    if (!backend.setUp(&why)) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    // Thousands of rows written at once are thousands of change messages: the table is set up
    // and put back with the live list off the realtime service (signed out of it), so only the
    // fetch is measured and the service is not flooded while this loop does not read.
    SupabaseClient::instance().setSessionToken(QString());
    backend.savePartners();
    backend.clearPartners();
    backend.sql(
        u"insert into public.suppliers (biz_no, status, search, biz, company)"
        " select lpad(i::text, 10, '0'), (array['active','inactive','temporary'])[1 + i % 3],"
        " jsonb_build_object('biz_name', '거래처 ' || i, 'biz_rep', '대표 ' || i,"
        "   'company_tel', '031' || lpad(i::text, 7, '0'), 'company_mobile', '010' || "
        "lpad(i::text, 8, '0')),"
        " '{}'::jsonb, '{}'::jsonb from generate_series(1, %1) as i;"_s.arg(state.range(0)));
    backend.restoreConnection();
    // Joined before the fetch, as a list that has been open a while is.
    QElapsedTimer joining;
    joining.start();
    while (!RealtimeClient::instance().isJoined(u"suppliers"_s) && joining.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The backend may still be passing on the set-up's changes: let them end first.
    QElapsedTimer quiet;
    quiet.start();
    const QPropertyNotifier listChanged =
        controller()->supplierList.addNotifier([&quiet] { quiet.restart(); });
    while (quiet.elapsed() < 500 && joining.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const int pageSize = TableQuery::pageSize();
    TableQuery::setPageSize(int(state.range(1)));
    ShownTab shown;
    shown.search(u"회사명"_s, u"거래처 1"_s);
    for (auto _ : state) {
        controller()->supplierList = QList<QVariantMap>();
        if (!QCoro::waitFor(controller()->fetchSupplierList())) {
            state.SkipWithError("the fetch failed");
            break;
        }
        shown.paint();
    }
    TableQuery::setPageSize(pageSize);
    state.counters["listed_rows"] = double(controller()->supplierList.value().size());
    state.counters["shown_rows"] = double(shown.tab->tableView()->model()->rowCount());
    state.counters["peak_MB"] = peakMegabytes();
    SupabaseClient::instance().setSessionToken(QString());
    backend.restorePartners();
}
BENCHMARK(BM_FetchAndShow)
    ->Args({rowCount, 1000})
    ->Args({rowCount, rowCount})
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
    Registry::instance().lazyPut<PartnerSupplierController>();
    controller();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().reset();
    return 0;
}
