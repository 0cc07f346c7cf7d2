#include "store/box.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kKey = u"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]"_s;
const QString kOtherKey = u"[9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9]"_s;

QByteArray keyBytes(const QString &json)
{
    QByteArray bytes;
    const QString inner = json.mid(1, json.size() - 2);
    for (const QString &n : inner.split(u','))
        bytes.append(char(n.toInt()));
    return bytes;
}

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString stderrText;
};
} // namespace

class TestStartupProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void badStartStopsBeforeAnyWindow_data();
    void badStartStopsBeforeAnyWindow();
    void lockedBoxStopsStartup();
    void optionalKeysMayBeMissing();
    void storedAdminOpensTheMainPage();
    void closingTheWindowSignsOut();
    void anotherKeyCannotReadTheSecureBox();

private:
    QString writeEnv(const QString &content);
    Run run(const QString &envPath, const QString &automation);
    void plantAdmin(const QString &keyJson);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_store;
};

void TestStartupProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = m_dir->filePath(u"store"_s);
}

QString TestStartupProcess::writeEnv(const QString &content)
{
    const QString path = m_dir->filePath(u".env"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content.toUtf8());
    return path;
}

Run TestStartupProcess::run(const QString &envPath, const QString &automation)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"SOLMARU_DATA_DIR"_s, m_store);
    env.insert(u"SOLMARU_AUTOMATION"_s, automation);
    env.remove(u"SOLMARU_ENV_FILE"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SOLMARU_EXECUTABLE), {u"--env"_s, envPath});
    Run result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.stderrText = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestStartupProcess::plantAdmin(const QString &keyJson)
{
    auto box = Box::open(m_store, u"secure"_s, keyBytes(keyJson));
    box->put(u"admin"_s, QVariantMap{{u"id"_s, u"7d0b5c2e-1111-4222-8333-444455556666"_s},
                                     {u"admin_id"_s, u"demo"_s}});
    box->put(u"session_token"_s, u"header.payload.signature"_s);
    box->close();
}

void TestStartupProcess::badStartStopsBeforeAnyWindow_data()
{
    QTest::addColumn<QString>("env");
    QTest::addColumn<bool>("writeFile");
    const QString base = u"SUPABASE_URL=http://127.0.0.1:1\nSUPABASE_ANON_KEY=anon\n"_s;
    QString n31, n33, with256, withMinus;
    for (int i = 0; i < 31; ++i)
        n31 += (i ? u","_s : QString()) + QString::number(i);
    n33 = n31 + u",31,32"_s;
    with256 = n31 + u",256"_s;
    withMinus = n31 + u",-1"_s;
    QTest::newRow("no file") << QString() << false;
    QTest::newRow("empty file") << QString() << true;
    QTest::newRow("key absent") << base << true;
    QTest::newRow("31 numbers") << base + u"LOCAL_STORE_KEY=[%1]\n"_s.arg(n31) << true;
    QTest::newRow("33 numbers") << base + u"LOCAL_STORE_KEY=[%1]\n"_s.arg(n33) << true;
    QTest::newRow("256") << base + u"LOCAL_STORE_KEY=[%1]\n"_s.arg(with256) << true;
    QTest::newRow("-1") << base + u"LOCAL_STORE_KEY=[%1]\n"_s.arg(withMinus) << true;
    QTest::newRow("not JSON") << base + u"LOCAL_STORE_KEY=not a key\n"_s << true;
    QTest::newRow("object") << base + u"LOCAL_STORE_KEY={\"a\":1}\n"_s << true;
}

void TestStartupProcess::badStartStopsBeforeAnyWindow()
{
    QFETCH(QString, env);
    QFETCH(bool, writeFile);
    const QString path = writeFile ? writeEnv(env) : m_dir->filePath(u"missing/.env"_s);
    // Were the window shown, the script would quit with 0; instead the first-run dialog shows.
    const Run r = run(path, u"expect:firstRunProblemLabel;expect:openEnvFileButton;quit"_s);
    QVERIFY2(!r.stderrText.contains(u"step failed"_s), qPrintable(r.stderrText));
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = r.stderrText.split(u'\n', Qt::SkipEmptyParts);
    const QStringList ours = lines.filter(u"solmaru: "_s);
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours.first().size() > 20, qPrintable(ours.first()));
    // The key is a secret: never echoed.
    QVERIFY(!r.stderrText.contains(u"LOCAL_STORE_KEY=["_s));
    QVERIFY(!r.stderrText.contains(u"29,30"_s));
}

void TestStartupProcess::lockedBoxStopsStartup()
{
    const QString env = writeEnv(u"SUPABASE_URL=http://127.0.0.1:1\nSUPABASE_ANON_KEY=anon\nLOCAL_STORE_KEY=%1\n"_s.arg(kKey));
    // Another running copy holds the box.
    auto held = Box::open(m_store, u"setting"_s);
    const Run r = run(env, u"quit"_s);
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.stderrText.split(u'\n', Qt::SkipEmptyParts).filter(u"solmaru: "_s).size(), 1);
    QVERIFY(r.stderrText.contains(u"setting"_s));
}

void TestStartupProcess::optionalKeysMayBeMissing()
{
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\n"_s.arg(kKey));
    const Run r = run(env, u"expect:introPage;quit"_s);
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
}

void TestStartupProcess::storedAdminOpensTheMainPage()
{
    plantAdmin(kKey);
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\nAPP_NAME=다른 이름\n"_s.arg(kKey));
    const Run r = run(env, u"expect:mainPage;quit"_s);
    QCOMPARE(r.exitCode, 0);
}

void TestStartupProcess::closingTheWindowSignsOut()
{
    plantAdmin(kKey);
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\n"_s.arg(kKey));
    const Run closed = run(env, u"expect:mainPage;close"_s);
    QCOMPARE(closed.status, QProcess::NormalExit);
    QCOMPARE(closed.exitCode, 0);
    {
        auto box = Box::open(m_store, u"secure"_s, keyBytes(kKey));
        QVERIFY(!box->containsKey(u"admin"_s));
        QVERIFY(!box->containsKey(u"session_token"_s));
        box->close();
    }
    // The next start asks for login.
    QCOMPARE(run(env, u"expect:introPage;quit"_s).exitCode, 0);
}

void TestStartupProcess::anotherKeyCannotReadTheSecureBox()
{
    plantAdmin(kKey);
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\n"_s.arg(kOtherKey));
    const Run r = run(env, u"expect:introPage;quit"_s);
    QCOMPARE(r.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestStartupProcess)
#include "tst_startup_process.moc"
