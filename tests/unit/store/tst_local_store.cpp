// The process-wide store (folder choice, box reuse) and reading the box key from configuration.
#include "frame_builder.h"

#include "store/local_store.h"
#include "store/store_error.h"
#include "store/store_key.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLocalStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseKey_data();
    void parseKey();
    void defaultDirectory();
    void openBoxReusesOpenBoxes();
};

void TestLocalStore::parseKey_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("valid");
    // The rows below that replace "[1," assume the first integer of the test key is 1. If it is
    // not, the replacement changes nothing.
    const QString k32 = keyJson(testKey());
    QTest::newRow("32 integers") << k32 << true;
    QTest::newRow("bounds 0 and 255") << u"[0,255,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"_s << true;
    // Keeps the same numbers but adds spaces after "[" and a new line after each comma.
    QTest::newRow("spaces and new lines") << u" [ "_s + k32.mid(1).replace(u","_s, u",\n"_s) << true;
    QTest::newRow("31 integers") << keyJson(testKey().left(31)) << false;
    QTest::newRow("33 integers") << keyJson(testKey() + 'x') << false;
    QTest::newRow("256") << QString(k32).replace(u"[1,"_s, u"[256,"_s) << false;
    QTest::newRow("-1") << QString(k32).replace(u"[1,"_s, u"[-1,"_s) << false;
    QTest::newRow("fraction") << QString(k32).replace(u"[1,"_s, u"[1.5,"_s) << false;
    QTest::newRow("text element") << QString(k32).replace(u"[1,"_s, u"[\"1\","_s) << false;
    QTest::newRow("null element") << QString(k32).replace(u"[1,"_s, u"[null,"_s) << false;
    QTest::newRow("object") << u"{\"key\":1}"_s << false;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("not JSON") << u"secret"_s << false;
}

void TestLocalStore::parseKey()
{
    QFETCH(QString, json);
    QFETCH(bool, valid);
    if (valid) {
        const QByteArray key = parseStoreKey(json);
        QCOMPARE(key.size(), 32);
        // A valid key must decode to exactly 32 bytes and turn back into the same integers once
        // spaces and new lines are ignored.
        QCOMPARE(keyJson(key).remove(u' '), QString(json).remove(u' ').remove(u'\n'));
        return;
    }
    try {
        parseStoreKey(json);
        QFAIL("the key was accepted");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), u"The encryption key has to be a 32 byte (256 bit) array."_s);
    }
    // Opening an encrypted box with a key of the wrong length fails the same way.
    QTemporaryDir dir;
    // A raw key of 31 bytes is refused when the box is opened, not only when JSON is parsed.
    QVERIFY_THROWS_EXCEPTION(StoreError, Box::open(dir.path(), u"secure"_s, QByteArray(31, 'k')));
}

void TestLocalStore::defaultDirectory()
{
    const QByteArray saved = qgetenv("SOLMARU_DATA_DIR");
    qputenv("SOLMARU_DATA_DIR", "/tmp/somewhere");
    // The environment variable, when set, is returned as is. When it is unset, the Qt application
    // data location is used.
    QCOMPARE(LocalStore::defaultDirectory(), u"/tmp/somewhere"_s);
    qunsetenv("SOLMARU_DATA_DIR");
    QCOMPARE(LocalStore::defaultDirectory(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    qputenv("SOLMARU_DATA_DIR", saved);
}

void TestLocalStore::openBoxReusesOpenBoxes()
{
    QTemporaryDir dir;
    // Three missing parent folders and a trailing slash; openBox must create the folders.
    const QString nested = dir.filePath(u"a/b/c/"_s); // missing parents, trailing slash
    LocalStore &store = LocalStore::instance();
    store.setDirectory(nested);
    // The box name is mixed case, but the file is setting.box. The name lookups below, with other
    // cases, must return the same pointer.
    Box *setting = store.openBox(u"SETTING"_s);
    QVERIFY(QFile::exists(dir.filePath(u"a/b/c/setting.box"_s)));
    QCOMPARE(store.openBox(u"setting"_s), setting);
    QCOMPARE(store.box(u"Setting"_s), setting);
    // box() only looks up an already open box and returns nullptr instead of opening one.
    QCOMPARE(store.box(u"secure"_s), nullptr);
    Box *secure = store.openBox(u"secure"_s, testKey());
    QVERIFY(secure->isEncrypted());
    secure->put(u"admin"_s, QVariantMap{{u"id"_s, 1}});

    store.closeAll();
    // After closeAll, lookups return nullptr and lock files are removed.
    QCOMPARE(store.box(u"setting"_s), nullptr);
    QVERIFY(!QFile::exists(dir.filePath(u"a/b/c/setting.lock"_s)));
    secure = store.openBox(u"secure"_s, testKey());
    // The integer 1 comes back as qint64 after reopening.
    QCOMPARE(secure->get(u"admin"_s).toMap().value(u"id"_s), QVariant(qint64(1)));
    // The store is process-wide, so it is closed again to avoid keeping a box open in a temporary
    // folder that is about to be deleted.
    store.closeAll();
}

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
