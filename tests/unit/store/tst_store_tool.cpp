// store-tool as a separate process, and the box lock held by another process.
#include "frame_builder.h"

#include "store/box.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one tool run. exitCode stays -1 when the process did not finish within 30 seconds and
// becomes -2 when it did not exit normally.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the store-tool binary named by STORE_TOOL_PATH with the given arguments and collects its
// exit code, stdout and stderr.
Run storeTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(STORE_TOOL_PATH), args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QJsonObject json(const QByteArray &text)
{
    // Gives an empty object when the text is not a JSON object, so a comparison against it fails
    // instead of throwing.
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestStoreTool : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString dir() const { return m_dir.path(); }
    // The test key as JSON text, the form the tool's --key option accepts.
    QString keyArg() const { return keyJson(testKey()); }

private Q_SLOTS:
    void init();
    void plantAdminRecord();
    void putDumpDeleteStat();
    void numbersKeepTheirKind();
    void failures_data();
    void failures();
    void missingFolderOrBoxCreatesNothing_data();
    void missingFolderOrBoxCreatesNothing();
    void recoverCutsTornTail();
    void lockHeldByAnotherProcess();
};

void TestStoreTool::init()
{
    QVERIFY(m_dir.isValid());
    emptyFolder(m_dir.path());
}

void TestStoreTool::plantAdminRecord()
{
    const QString admin = uR"({"id":7,"created_at":"2024-01-01T00:00:00Z","deleted_at":null,"admin_id":"boss",
        "personal":{"name":"김철수","tel":"0212345678","mobile":"01012345678","email":"a@b.kr"},
        "company":{"position":"대표","name":"솔마루","tel":null,"mobile":"","email":"c@d.kr"}})"_s;
    // A successful put prints nothing on either stream.
    const Run put = storeTool({u"put"_s, dir(), u"secure"_s, u"admin"_s, admin, u"--key"_s, keyArg()});
    QCOMPARE(put.exitCode, 0);
    QCOMPARE(put.err, QString());
    QCOMPARE(put.out, QByteArray());

    auto box = Box::open(dir(), u"secure"_s, testKey());
    const QVariantMap record = box->get(u"admin"_s).toMap();
    // Whole numbers written by the tool come back as qint64 when read in-process.
    QCOMPARE(record.value(u"id"_s), QVariant(qint64(7)));
    QCOMPARE(record.value(u"admin_id"_s), QVariant(u"boss"_s));
    // A JSON null is kept as a key whose value is an invalid QVariant, not dropped from the map.
    QVERIFY(record.contains(u"deleted_at"_s));
    QVERIFY(!record.value(u"deleted_at"_s).isValid());
    QCOMPARE(record.value(u"personal"_s).toMap().value(u"name"_s), QVariant(u"김철수"_s));
    box->close();

    const Run dump = storeTool({u"dump"_s, dir(), u"secure"_s, u"--key"_s, keyArg()});
    QCOMPARE(dump.exitCode, 0);
    // Dumping must reproduce the original JSON object, including its null and empty string fields.
    QCOMPARE(json(dump.out).value(u"admin"_s).toObject(), QJsonDocument::fromJson(admin.toUtf8()).object());
}

void TestStoreTool::putDumpDeleteStat()
{
    // "Setting" and "setting" name the same box, so the second put replaces the first value.
    QCOMPARE(storeTool({u"put"_s, dir(), u"Setting"_s, u"saved_admin_id"_s, u"\"boss\""_s}).exitCode, 0);
    QCOMPARE(storeTool({u"put"_s, dir(), u"setting"_s, u"saved_admin_id"_s, u"\"other\""_s}).exitCode, 0);
    QCOMPARE(storeTool({u"put"_s, dir(), u"setting"_s, u"list"_s, u"[1, \"a\", null, true]"_s}).exitCode, 0);
    Run dump = storeTool({u"dump"_s, dir(), u"setting"_s});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(json(dump.out),
             json(R"({"saved_admin_id":"other","list":[1,"a",null,true]})"));

    QCOMPARE(storeTool({u"delete"_s, dir(), u"setting"_s, u"saved_admin_id"_s}).exitCode, 0);
    // Deleting a key that does not exist still succeeds.
    QCOMPARE(storeTool({u"delete"_s, dir(), u"setting"_s, u"absent"_s}).exitCode, 0);
    const Run stat = storeTool({u"stat"_s, dir(), u"setting"_s});
    QCOMPARE(stat.exitCode, 0);
    const QJsonObject s = json(stat.out);
    // Four frames: three puts and one deletion, so deleting the absent key wrote nothing. Two
    // frames are obsolete: the first two saved_admin_id frames. The one live key is "list".
    QCOMPARE(s.value(u"frames"_s).toInt(), 4);
    QCOMPARE(s.value(u"live_keys"_s).toInt(), 1);
    QCOMPARE(s.value(u"obsolete_frames"_s).toInt(), 2);
    QCOMPARE(s.value(u"file_size"_s).toInteger(), QFileInfo(m_dir.filePath(u"setting.box"_s)).size());
    // Each tool run releases its lock before exiting.
    QVERIFY(!QFile::exists(m_dir.filePath(u"setting.lock"_s)));
}

void TestStoreTool::numbersKeepTheirKind()
{
    QCOMPARE(storeTool({u"put"_s, dir(), u"n"_s, u"v"_s, uR"({"whole":3,"fraction":0.25,"big":-12})"_s}).exitCode, 0);
    // Whole numbers are tag 1, fractions tag 2; the map entries are sorted by key.
    const QByteArray expected = frame(textKeyBody(u"v"_s, Bytes()
                                                              .u8(11).u32(3)
                                                              .u8(4).text(u"big"_s).u8(1).f64(-12)
                                                              .u8(4).text(u"fraction"_s).u8(2).f64(0.25)
                                                              .u8(4).text(u"whole"_s).u8(1).f64(3)
                                                              .data));
    // The box file must match the frame built here byte for byte.
    QCOMPARE(readFile(m_dir.filePath(u"n.box"_s)), expected);
}

void TestStoreTool::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString d = m_dir.path();
    const QString badKey = u"The encryption key has to be a 32 byte (256 bit) array."_s;
    // Errors in the operation itself exit with 1; usage errors, the last three rows, exit with 2.
    QTest::newRow("31-byte key") << QStringList{u"dump"_s, d, u"secure"_s, u"--key"_s, keyJson(testKey().left(31))}
                                 << 1 << badKey;
    QTest::newRow("key value 256") << QStringList{u"dump"_s, d, u"secure"_s, u"--key"_s, keyJson(testKey()).replace(u"[1,"_s, u"[256,"_s)}
                                   << 1 << badKey;
    // The key may also be given in the --key=value form.
    QTest::newRow("key not JSON") << QStringList{u"stat"_s, d, u"secure"_s, u"--key=abc"_s} << 1 << badKey;
    // A valid 32-byte key that differs from the one the box was written with.
    QTest::newRow("wrong key") << QStringList{u"dump"_s, d, u"secure"_s, u"--key"_s, keyJson(testKey(9))} << 1
                               << u"the wrong key"_s;
    QTest::newRow("no key for the encrypted box") << QStringList{u"put"_s, d, u"secure"_s, u"x"_s, u"1"_s} << 1
                                                  << u"give its --key"_s;
    QTest::newRow("no key to read the encrypted box") << QStringList{u"dump"_s, d, u"secure"_s} << 1
                                                      << u"give its --key"_s;
    QTest::newRow("undecodable frame") << QStringList{u"dump"_s, d, u"broken"_s} << 1
                                       << u"Unsupported key type. Frame might be corrupted."_s;
    QTest::newRow("value not JSON") << QStringList{u"put"_s, d, u"setting"_s, u"k"_s, u"{oops"_s} << 1
                                    << u"not valid JSON"_s;
    QTest::newRow("two JSON values") << QStringList{u"put"_s, d, u"setting"_s, u"k"_s, u"1, 2"_s} << 1
                                     << u"not valid JSON"_s;
    // Keys are limited to 255 characters, so one of 256 is refused.
    QTest::newRow("key too long") << QStringList{u"put"_s, d, u"setting"_s, QString(256, u'k'), u"1"_s} << 1
                                  << u"at most 255"_s;
    QTest::newRow("bad box name") << QStringList{u"dump"_s, d, u"../x"_s} << 1 << u"not a valid box name"_s;
    QTest::newRow("unknown command") << QStringList{u"list"_s, d, u"setting"_s} << 2 << u"unknown command"_s;
    QTest::newRow("missing value") << QStringList{u"put"_s, d, u"setting"_s, u"k"_s} << 2 << u"put takes 4 arguments"_s;
    QTest::newRow("no arguments") << QStringList{} << 2 << u"usage:"_s;
}

void TestStoreTool::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    {
        // The boxes exist only inside this block, so they are gone before the tool, a separate
        // process, opens the files.
        auto secure = Box::open(dir(), u"secure"_s, testKey());
        secure->put(u"admin"_s, QVariantMap{{u"id"_s, 1}});
        auto setting = Box::open(dir(), u"setting"_s);
        setting->put(u"k"_s, u"old"_s);
    }
    // A box file holding a single frame whose key type the reader does not support.
    writeFile(m_dir.filePath(u"broken.box"_s), frame(Bytes().u8(5).data));
    const QByteArray secureBefore = readFile(m_dir.filePath(u"secure.box"_s));
    const QByteArray settingBefore = readFile(m_dir.filePath(u"setting.box"_s));

    const Run r = storeTool(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A failed run writes nothing to stdout and must leave both boxes byte-identical.
    QCOMPARE(r.out, QByteArray());
    // A failed command leaves every box as it was.
    QCOMPARE(readFile(m_dir.filePath(u"secure.box"_s)), secureBefore);
    QCOMPARE(readFile(m_dir.filePath(u"setting.box"_s)), settingBefore);
}

// A mistyped folder or box name is reported and creates nothing; a new box needs put.
void TestStoreTool::missingFolderOrBoxCreatesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString d = m_dir.path();
    const QString missingDir = d + u"/typo"_s;
    QTest::newRow("dump, no such folder") << QStringList{u"dump"_s, missingDir, u"setting"_s} << u"no such folder"_s;
    QTest::newRow("stat, no such folder") << QStringList{u"stat"_s, missingDir, u"setting"_s} << u"no such folder"_s;
    QTest::newRow("put, no such folder") << QStringList{u"put"_s, missingDir, u"setting"_s, u"k"_s, u"1"_s}
                                         << u"no such folder"_s;
    QTest::newRow("dump, no such box") << QStringList{u"dump"_s, d, u"settings"_s} << u"no such box"_s;
    QTest::newRow("stat, no such box") << QStringList{u"stat"_s, d, u"settings"_s} << u"no such box"_s;
    QTest::newRow("delete, no such box") << QStringList{u"delete"_s, d, u"settings"_s, u"k"_s} << u"no such box"_s;
    QTest::newRow("put plain secure") << QStringList{u"put"_s, d, u"secure"_s, u"admin"_s, u"{}"_s}
                                      << u"give its --key"_s;
}

void TestStoreTool::missingFolderOrBoxCreatesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Snapshot of the folder's entries. The run must not add a box, a lock file or the mistyped
    // folder.
    const QStringList before = QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Run r = storeTool(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFileInfo::exists(dir() + u"/typo"_s));
}

void TestStoreTool::recoverCutsTornTail()
{
    {
        auto box = Box::open(dir(), u"b"_s);
        box->put(u"a"_s, 1);
    }
    QFile f(m_dir.filePath(u"b.box"_s));
    QVERIFY(f.open(QIODevice::Append));
    // Appends three extra bytes after the last whole frame. A plain dump fails on them, while
    // --recover warns, keeps the whole frame and rewrites the file, so a later plain dump
    // succeeds.
    f.write("\x30\x00\x00", 3);
    f.close();
    QCOMPARE(storeTool({u"dump"_s, dir(), u"b"_s}).exitCode, 1);
    const Run r = storeTool({u"dump"_s, dir(), u"b"_s, u"--recover"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.contains(u"Recovering corrupted box."_s));
    QCOMPARE(json(r.out), json(R"({"a":1})"));
    QCOMPARE(storeTool({u"dump"_s, dir(), u"b"_s}).exitCode, 0);
}

void TestStoreTool::lockHeldByAnotherProcess()
{
    QProcess holder;
    // The helper process opens the box and prints "locked" once it holds the lock.
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), {dir(), u"setting"_s});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    try {
        // Both an in-process open and a tool run are refused while the helper holds the lock.
        Box::open(dir(), u"setting"_s);
        QFAIL("opened a box that another process holds");
    } catch (const StoreError &e) {
        QVERIFY2(e.message().contains(u"in use by another process"_s), qPrintable(e.message()));
    }
    const Run r = storeTool({u"put"_s, dir(), u"setting"_s, u"k"_s, u"1"_s});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"in use by another process"_s), qPrintable(r.err));

    // A holder that dies without closing leaves its lock file; the next open takes it over.
    holder.kill();
    QVERIFY(holder.waitForFinished(30000));
    QVERIFY(QFile::exists(m_dir.filePath(u"setting.lock"_s)));
    auto box = Box::open(dir(), u"setting"_s);
    box->put(u"k"_s, 2);
    box->close();

    // A holder that closes normally removes its lock file.
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), {dir(), u"setting"_s});
    QVERIFY(holder.waitForReadyRead(30000));
    // Closing the helper's stdin lets it close the box normally, which must end with exit code 0
    // and no lock file.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(!QFile::exists(m_dir.filePath(u"setting.lock"_s)));
}

QTEST_GUILESS_MAIN(TestStoreTool)
#include "tst_store_tool.moc"
