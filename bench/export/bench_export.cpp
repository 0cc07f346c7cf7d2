// Export 10,000 suppliers from the supplier tab to .xlsx: the rows as the table shows them, then
// the workbook written beside its target and renamed. Goals: under 1 s, memory growth under 50 MB.

#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/partner_supplier_tab.h"

#include "backend/supabase_client.h"
#include "kit/state/registry.h"
#include "kit/widgets/xlsx_export.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowCount = 10000;

QList<QVariantMap> makeRows()
{
    const QStringList statuses{u"active"_s, u"inactive"_s, u"temporary"_s};
    QList<QVariantMap> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const QString n = u"%1"_s.arg(i, 7, 10, QChar(u'0'));
        rows.append({{u"id"_s, u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0'))},
                     {u"created_at"_s, u"2025-0%1-1%2T10:20:30+00:00"_s.arg(1 + i % 9).arg(i % 10)},
                     {u"biz_no"_s, QString(u"124"_s + n)},
                     {u"status"_s, statuses.at(i % statuses.size())},
                     {u"search"_s, QVariantMap{{u"biz_name"_s, u"한빛블라인드 %1"_s.arg(i)},
                                               {u"biz_rep"_s, u"대표 %1"_s.arg(i)},
                                               {u"company_tel"_s, QString(u"031"_s + n)},
                                               {u"company_mobile"_s, QString(u"010"_s + n + u'1')}}}});
    }
    return rows;
}

// Resident memory now ("VmRSS") or at its peak so far ("VmHWM"), from /proc (Linux).
double memoryMb(const QByteArray &key = "VmRSS:")
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void BM_ExportSuppliers(benchmark::State &state)
{
    Registry::instance().lazyPut<PartnerSupplierController>();
    auto *c = Registry::instance().find<PartnerSupplierController>();
    c->supplierList = makeRows();
    PartnerSupplierTab tab;
    tab.resize(1280, 720);
    tab.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"suppliers.xlsx"_s);
    const double before = memoryMb();
    for (auto _ : state) {
        const ExportSheet sheet = tab.exportSheet();
        if (!writeXlsx(sheet, path, QDateTime::currentDateTime()))
            state.SkipWithError("write failed");
    }
    state.counters["rows"] = rowCount;
    state.counters["before_MB"] = before;
    // The peak since start less what lived before the first export: an upper bound of the growth.
    state.counters["growth_MB"] = memoryMb("VmHWM:") - before;
    state.counters["file_kB"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_ExportSuppliers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing answers here: the controller's own first fetch fails and is replaced by the rows.
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
