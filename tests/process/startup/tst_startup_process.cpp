/*
 * Starts the built program as a child process against a fresh temporary store folder and .env
 * file, drives it with a SOLMARU_AUTOMATION script and judges it by its exit code, its standard
 * error and the files it leaves behind. init gives each test its own folder, and run passes
 * m_store to the child as SOLMARU_DATA_DIR, so a test must set m_store before calling run.
 * Box::open is used in this process both to plant data before a run and to read what the program
 * left after it. Fault cases run the program as "nobody" so that file modes really apply, and
 * compare snapshots of the folder taken before and after.
 */
#include "store/box.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {
// A JSON array of 32 numbers, which keyBytes turns into 32 raw bytes for Box::open; kOtherKey has
// the same shape and different values.
const QString kKey = u"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]"_s;
const QString kOtherKey = u"[9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9]"_s;

// Strips the surrounding brackets and turns each comma-separated number into one byte, so
// "[1,2,3]" gives the bytes 1, 2, 3. It expects a well-formed array: a value above 255 would be
// cut down by the char conversion.
QByteArray keyBytes(const QString &json)
{
    QByteArray bytes;
    const QString inner = json.mid(1, json.size() - 2);
    for (const QString &n : inner.split(u','))
        bytes.append(char(n.toInt()));
    return bytes;
}

// The outcome of one run; the defaults (-1 and CrashExit) are left in place when the program has
// to be killed, so every check on exit code and status fails.
struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString stderrText;
};

// Every file under root with its bytes, folders marked as such.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries are included so that lock files and dot-files also count as
    // changed or gone.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (it.fileInfo().isDir())
            files.insert(path, "<folder>");
        else if (file.open(QIODevice::ReadOnly))
            files.insert(path, file.readAll());
        else
            files.insert(path, "<unreadable>");
    }
    return files;
}

// Rewrites the first frame's value tag (or its key type) and fixes its checksum, as a newer
// program's writer would have made it. An encrypted box's checksums start from its key's.
void makeNewerFormat(const QString &boxPath, bool keyType, const QByteArray &aesKey = {})
{
    // The frame is read as a 4-byte little-endian length that counts the trailing 4-byte checksum,
    // a key-type byte at 4, the key's length at 5, the key from 6 on and the value tag right after
    // it; with a 5-byte key the tag sits at byte 11.
    QFile file(boxPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData());
    const int keyLength = quint8(bytes.at(5));
    if (keyType)
        bytes[4] = 7;
    else
        bytes[6 + keyLength] = 40;
    // With no key the checksum starts from zero; with one it starts from the CRC-32 of the SHA-256
    // digest of the key, and the same crc32 call then continues over the frame.
    uLong seed = 0;
    if (!aesKey.isEmpty()) {
        const QByteArray digest = QCryptographicHash::hash(aesKey, QCryptographicHash::Sha256);
        seed = crc32(0, reinterpret_cast<const Bytef *>(digest.constData()), uInt(digest.size()));
    }
    // Only the first length - 4 bytes are summed, and the result overwrites the last four bytes of
    // the frame, so the edited byte passes the checksum and only the format check can turn the box
    // down.
    const quint32 sum =
        quint32(crc32(seed, reinterpret_cast<const Bytef *>(bytes.constData()), length - 4));
    qToLittleEndian(sum, bytes.data() + length - 4);
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The program as "nobody" can start it: where the build folder is closed to others (a home
// folder), a copy in a temporary folder.
QString executableForAnyone()
{
    // The build folder is open to others only if the program file and every folder above it, up to
    // but not including the root, grant execute to others; one closed folder is enough to need a
    // copy.
    const QString built = QStringLiteral(SOLMARU_EXECUTABLE);
    bool open = QFileInfo(built).permissions().testFlag(QFileDevice::ExeOther);
    for (QDir dir = QFileInfo(built).dir(); open && !dir.isRoot(); dir.cdUp())
        open = QFileInfo(dir.path()).permissions().testFlag(QFileDevice::ExeOther);
    if (open)
        return built;
    // Static, so the copy is made once and lives until the test process ends; later calls find it
    // already there and return the same path.
    static QTemporaryDir copies;
    const QString copy = copies.filePath(u"solmaru"_s);
    if (!QFileInfo::exists(copy)) {
        // The temporary folder is opened up with mode 0755 so that "nobody" can enter it and run
        // the copy.
        QFile::copy(built, copy);
        ::chmod(QFile::encodeName(copies.path()).constData(), 0755);
    }
    return copy;
}
} // namespace

class TestStartupProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void badStartStopsBeforeAnyWindow_data();
    void badStartStopsBeforeAnyWindow();
    void lockedBoxStopsStartup();
    void unusableStoreOrConfigStopsWithOneLine_data();
    void unusableStoreOrConfigStopsWithOneLine();
    void optionalKeysMayBeMissing();
    void storedAdminOpensTheMainPage();
    void closingTheWindowSignsOut();
    void anotherKeyCannotReadTheSecureBox();

private:
    QString writeEnv(const QString &content);
    Run run(const QString &envPath, const QString &automation, bool unprivileged = false);
    void plantAdmin(const QString &keyJson);

    // Made afresh by init before each test, so no store or .env carries over from one test into
    // another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Read by run as the child's data folder; a test may point it elsewhere for a single run and
    // must put it back afterwards.
    QString m_store;
};

void TestStartupProcess::init()
{
    // Replacing the pointer destroys the previous test's folder along with everything in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = m_dir->filePath(u"store"_s);
}

QString TestStartupProcess::writeEnv(const QString &content)
{
    // Every test writes to the same path, and Truncate clears whatever an earlier write in that
    // test left there; an empty path comes back when the file cannot be opened.
    const QString path = m_dir->filePath(u".env"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content.toUtf8());
    return path;
}

Run TestStartupProcess::run(const QString &envPath, const QString &automation, bool unprivileged)
{
    QProcess process;
    // File modes mean nothing to root: the program runs as "nobody" to meet them.
    if (unprivileged && ::geteuid() == 0) {
        // The modifier runs in the child after the fork and before exec; supplementary groups and
        // the group are dropped before the user, because once the user is no longer root the group
        // can no longer be changed, and a child that cannot drop them stops with code 126 instead
        // of running as root.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        });
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets windows be created without a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"SOLMARU_DATA_DIR"_s, m_store);
    env.insert(u"SOLMARU_AUTOMATION"_s, automation);
    // Taken out so that the --env argument is the only source of the .env path the program sees.
    env.remove(u"SOLMARU_ENV_FILE"_s);
    process.setProcessEnvironment(env);
    process.start(unprivileged ? executableForAnyone() : QStringLiteral(SOLMARU_EXECUTABLE),
                  {u"--env"_s, envPath});
    Run result;
    // After 60 seconds the child is killed and reaped, and the default Run is returned so the
    // test's checks fail.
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

// The program reads this record and token as a stored sign-in; closing the box before the program
// starts lets the program open it.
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
    // n31 is "0,1,...,30", 31 numbers; n33 appends 31 and 32, with256 appends 256, one past the
    // byte range, and withMinus appends -1, each giving 32 entries with one bad value.
    QString n31, n33, with256, withMinus;
    for (int i = 0; i < 31; ++i)
        n31 += (i ? u","_s : QString()) + QString::number(i);
    n33 = n31 + u",31,32"_s;
    with256 = n31 + u",256"_s;
    withMinus = n31 + u",-1"_s;
    // With writeFile false the path lies inside a folder that does not exist, so the file cannot
    // be found at all.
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
    // The script names the dialog's widgets, so it only gets through if the first-run dialog is
    // what appears; a missing widget shows up as "step failed" on standard error.
    const QString path = writeFile ? writeEnv(env) : m_dir->filePath(u"missing/.env"_s);
    // Were the window shown, the script would quit with 0; instead the first-run dialog shows.
    const Run r = run(path, u"expect:firstRunProblemLabel;expect:openEnvFileButton;quit"_s);
    QVERIFY2(!r.stderrText.contains(u"step failed"_s), qPrintable(r.stderrText));
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = r.stderrText.split(u'\n', Qt::SkipEmptyParts);
    // Lines from Qt or the platform may also appear; only those carrying the program's prefix are
    // counted, and there must be exactly one.
    const QStringList ours = lines.filter(u"solmaru: "_s);
    QCOMPARE(ours.size(), 1);
    // More than 20 characters, so the line says more than the prefix and a word or two.
    QVERIFY2(ours.first().size() > 20, qPrintable(ours.first()));
    // The key is a secret: never echoed.
    QVERIFY(!r.stderrText.contains(u"LOCAL_STORE_KEY=["_s));
    // "29,30" occurs in every key built from n31, so this catches the key being repeated in any
    // form, not only after its variable name.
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

void TestStartupProcess::unusableStoreOrConfigStopsWithOneLine_data()
{
    QTest::addColumn<QString>("fault");
    // Each row pairs a fault with a piece of text the program's single line has to contain.
    QTest::addColumn<QString>("named"); // what the line has to name
    QTest::newRow("store folder read-only") << u"read-only folder"_s << u"shared"_s;
    QTest::newRow("store folder and its boxes read-only, locks left") << u"read-only boxes"_s << u"shared"_s;
    QTest::newRow("store folder is a file") << u"folder is a file"_s << u"not-a-folder is a file"_s;
    QTest::newRow("box of a newer format: value tag") << u"newer value tag"_s << u"\"setting\"을(를) 읽을 수 없습니다. 더 새로운 버전"_s;
    QTest::newRow("box of a newer format: key type") << u"newer key type"_s << u"\"secure\"을(를) 읽을 수 없습니다. 더 새로운 버전"_s;
    QTest::newRow(".env unreadable") << u"env unreadable"_s << u".env"_s;
    QTest::newRow(".env is a folder") << u"env folder"_s << u".env"_s;
}

void TestStartupProcess::unusableStoreOrConfigStopsWithOneLine()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    QString env = writeEnv(
        u"SUPABASE_URL=http://127.0.0.1:1\nSUPABASE_ANON_KEY=anon\nLOCAL_STORE_KEY=%1\n"_s.arg(
            kKey));
    // A store from an earlier run, which no fault may cost.
    {
        auto setting = Box::open(m_store, u"setting"_s);
        setting->put(u"saved_admin_id"_s, u"solmaru"_s);
        setting->close();
        auto shared = Box::open(m_store, u"shared"_s);
        shared->close();
    }
    plantAdmin(kKey);
    // The unprivileged run needs its way in; the fault then takes away what the row says.
    QVERIFY(QFile::setPermissions(m_dir->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther));
    ::chmod(QFile::encodeName(m_store).constData(), 0777);
    for (const QString &box : {u"shared"_s, u"setting"_s, u"secure"_s})
        ::chmod(QFile::encodeName(m_store + u'/' + box + u".box"_s).constData(), 0666);
    ::chmod(QFile::encodeName(env).constData(), 0644);

    QString dataDir = m_store;
    // The store is emptied and made again with mode 0555, so the boxes are gone and none can be
    // created in their place.
    if (fault == u"read-only folder") {
        QVERIFY(QDir(m_store).removeRecursively());
        QVERIFY(QDir().mkpath(m_store));
        ::chmod(QFile::encodeName(m_store).constData(), 0555);
    } else if (fault == u"read-only boxes") {
        // The program never closes its boxes, so their lock files are left from the last run.
        for (const QString &box : {u"shared"_s, u"setting"_s, u"secure"_s}) {
            QFile lock(m_store + u'/' + box + u".lock"_s);
            // Opening for writing creates each lock file empty; read and write for others lets the
            // unprivileged run open the locks while the boxes and the folder stay read-only.
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                | QFileDevice::WriteOther);
            ::chmod(QFile::encodeName(m_store + u'/' + box + u".box"_s).constData(), 0444);
        }
        ::chmod(QFile::encodeName(m_store).constData(), 0555);
    } else if (fault == u"folder is a file") {
        // dataDir points the program at an ordinary file, while m_store is left as it is for the
        // checks that follow.
        dataDir = m_dir->filePath(u"not-a-folder"_s);
        QFile file(dataDir);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
        file.close();
        ::chmod(QFile::encodeName(dataDir).constData(), 0666);
    } else if (fault == u"newer value tag") {
        makeNewerFormat(m_store + u"/setting.box"_s, false);
    } else if (fault == u"newer key type") {
        // "secure" is encrypted, so its checksum has to be seeded from the same key the program is
        // given in .env.
        makeNewerFormat(m_store + u"/secure.box"_s, true, keyBytes(kKey));
    } else if (fault == u"env unreadable") {
        ::chmod(QFile::encodeName(env).constData(), 0);
    } else if (fault == u"env folder") {
        QVERIFY(QFile::remove(env));
        QVERIFY(QDir().mkpath(env));
        ::chmod(QFile::encodeName(env).constData(), 0755);
    }
    // A QVERIFY that fails inside makeNewerFormat returns only from that helper, so the test stops
    // here rather than running the program on a half-made fault.
    if (QTest::currentTestFailed())
        return;
    // Taken after the fault is in place, so the comparison covers only what the program itself
    // does.
    const QMap<QString, QByteArray> before = snapshot(m_dir->path());

    const QString savedStore = m_store;
    // run reads m_store, so it is swapped for this single run and restored straight after, before
    // any check can return early.
    m_store = dataDir;
    const Run r = run(env, u"quit"_s, true);
    m_store = savedStore;

    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    // Qt's own notes about a missing runtime folder and about what the offscreen platform cannot
    // do for the set-up dialog are the test machine's, not the program's.
    QStringList lines = r.stderrText.split(u'\n', Qt::SkipEmptyParts);
    // Only lines that start with these two Qt prefixes are dropped; anything else left over makes
    // the count differ from one.
    lines.removeIf([](const QString &line) {
        return line.startsWith(u"QStandardPaths: "_s) || line.startsWith(u"This plugin does not support"_s);
    });
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(u"solmaru: "_s), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(named), qPrintable(lines.first()));
    // Said in Korean.
    QVERIFY2(std::any_of(lines.first().cbegin(), lines.first().cend(),
                         [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; }),
             qPrintable(lines.first()));
    // Nothing that was there is gone or changed; new empty files (locks, a new box) may be left.
    const QMap<QString, QByteArray> after = snapshot(m_dir->path());
    // Only entries from before are checked, so files the run adds are allowed, while a removed or
    // rewritten entry fails with its path.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(after.contains(it.key()), qPrintable(u"gone: "_s + it.key()));
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(u"changed: "_s + it.key()));
    }
    ::chmod(QFile::encodeName(m_store).constData(), 0777);
}

void TestStartupProcess::optionalKeysMayBeMissing()
{
    // The .env holds only the store key, with no backend address or anon key; the program still
    // has to reach the intro page and exit with 0.
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\n"_s.arg(kKey));
    const Run r = run(env, u"expect:introPage;quit"_s);
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
}

void TestStartupProcess::storedAdminOpensTheMainPage()
{
    // A planted admin opened with the same key that .env gives makes the program skip sign-in and
    // open the main page.
    plantAdmin(kKey);
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\nAPP_NAME=다른 이름\n"_s.arg(kKey));
    const Run r = run(env, u"expect:mainPage;quit"_s);
    QCOMPARE(r.exitCode, 0);
}

void TestStartupProcess::closingTheWindowSignsOut()
{
    plantAdmin(kKey);
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\n"_s.arg(kKey));
    // The "close" step closes the window instead of quitting the script; the program has to exit
    // normally with 0 all the same.
    const Run closed = run(env, u"expect:mainPage;close"_s);
    QCOMPARE(closed.status, QProcess::NormalExit);
    QCOMPARE(closed.exitCode, 0);
    {
        // The box is opened in this process after the child has exited, to see what the program
        // left in it.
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
    // The box is written with kKey, but the program is given kOtherKey; it must not fail, and it
    // falls back to the intro page as if nobody were signed in.
    plantAdmin(kKey);
    const QString env = writeEnv(u"LOCAL_STORE_KEY=%1\n"_s.arg(kOtherKey));
    const Run r = run(env, u"expect:introPage;quit"_s);
    QCOMPARE(r.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestStartupProcess)
#include "tst_startup_process.moc"
