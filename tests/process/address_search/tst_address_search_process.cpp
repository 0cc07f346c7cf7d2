// The program links no web-engine library and maps none until the first address search opens
// its page; then the module and the engine are there.

#include "store/box.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same 32 values keyBytes returns, written as a list for the LOCAL_STORE_KEY line of the .env.
const QString kKey = u"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]"_s;

// Bytes 1 through 32, the key the store is created with below.
QByteArray keyBytes()
{
    QByteArray bytes;
    for (int i = 1; i <= 32; ++i)
        bytes.append(char(i));
    return bytes;
}

// Keeps the lines naming WebEngine or address_search_web, from either ldd output or a maps file.
QStringList webEngineLines(const QString &text)
{
    QStringList found;
    for (const QString &line : text.split(u'\n')) {
        if (line.contains(u"WebEngine"_s) || line.contains(u"address_search_web"_s))
            found.append(line.trimmed());
    }
    return found;
}

// Reads the Linux memory map of the process; empty if it cannot be opened, e.g. after the process
// exited, which the later isEmpty checks then catch.
QString mapsOf(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(maps.readAll());
}

} // namespace

class TestAddressSearchProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Widgets must appear in the ldd output, showing the listing is real before its lack of
    // web-engine lines counts.
    void theExecutableNeedsNoWebEngine()
    {
        QProcess ldd;
        ldd.start(u"ldd"_s, {QStringLiteral(SOLMARU_EXECUTABLE)});
        QVERIFY(ldd.waitForFinished(30000));
        const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
        QVERIFY2(libraries.contains(u"libQt6Widgets"_s), qPrintable(libraries));
        QVERIFY2(webEngineLines(libraries).isEmpty(), qPrintable(webEngineLines(libraries).join(u'\n')));
    }

    // Prepares a store and .env, launches the program with an automation script, and snapshots its
    // maps at the two marks the script prints.
    void theEngineLoadsWithTheFirstSearch()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString store = dir.filePath(u"store"_s);
        {
            auto box = Box::open(store, u"secure"_s, keyBytes());
            box->put(u"admin"_s, QVariantMap{{u"id"_s, u"7d0b5c2e-1111-4222-8333-444455556666"_s},
                                             {u"admin_id"_s, u"demo"_s}});
            box->put(u"session_token"_s, u"header.payload.signature"_s);
            box->close();
        }
        const QString envPath = dir.filePath(u".env"_s);
        QFile env(envPath);
        QVERIFY(env.open(QIODevice::WriteOnly));
        // Nothing listens at either address: the search page only has to open.
        env.write(u"SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\nLOCAL_STORE_KEY=%1\n"
                  "POSTCODE_SCRIPT_URL=http://127.0.0.1:9/postcode.v2.js\n"_s.arg(kKey).toUtf8());
        env.close();

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"SOLMARU_DATA_DIR"_s, store);
        environment.remove(u"SOLMARU_ENV_FILE"_s);
        // Without QT_QPA_PLATFORM the program uses its default platform and can open real windows.
        environment.remove(u"QT_QPA_PLATFORM"_s);
        // Opens the supplier form, prints before-search, clicks the address search, expects the
        // web view, prints after-search and quits.
        environment.insert(u"SOLMARU_AUTOMATION"_s,
                           u"click:railDestination1Button;tab:partnerTabWidget=2;"
                           "click:partnerSupplierAddButton;expect:supplierForm;mark:before-search;wait:1500;"
                           "click:supplierAddressSearchButton;wait:4000;expect:addressSearchWebView;"
                           "mark:after-search;wait:1500;quit"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SOLMARU_EXECUTABLE), {u"--env"_s, envPath});
        QVERIFY(process.waitForStarted());

        QByteArray out;
        QString before;
        QString after;
        QElapsedTimer clock;
        clock.start();
        // Polls for up to 120 s, taking each snapshot once, when its mark first appears in the
        // output.
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
            if (before.isEmpty() && out.contains("before-search\n"))
                before = mapsOf(process.processId());
            if (after.isEmpty() && out.contains("after-search\n"))
                after = mapsOf(process.processId());
        }
        // A program still running at the deadline is killed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        const QByteArray errors = process.readAllStandardError();
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // 3: an automation step failed (no form, no web view).
        QVERIFY2(process.exitCode() == 0, errors.constData());
        QVERIFY2(!before.isEmpty(), out.constData());
        QVERIFY2(webEngineLines(before).isEmpty(), qPrintable(webEngineLines(before).join(u'\n')));
        QVERIFY2(!after.isEmpty(), out.constData());
        // After the search both the module and the web-engine core must be mapped.
        QVERIFY(after.contains(u"address_search_web"_s));
        QVERIFY(after.contains(u"libQt6WebEngineCore"_s));
    }
};

QTEST_GUILESS_MAIN(TestAddressSearchProcess)
#include "tst_address_search_process.moc"
