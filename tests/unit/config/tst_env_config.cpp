/*
 * Tests `EnvConfig`, which reads `KEY=VALUE` text into string values. It loads from a file or a
 * map, hands values back with an optional fallback, and throws `ConfigError` when it is used
 * before a successful load. The static `locate` picks the file path from a command-line option, an
 * environment variable, the user's config folder or the folder beside the executable, in that
 * order. Every file written here goes into one temporary directory.
 */
#include "config/env_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Values = QMap<QString, QString>;

class TestEnvConfig : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves every test. Files reuse names across rows and are overwritten
    // each time, and the directory is removed when the test object is destroyed.
    QTemporaryDir m_dir;

    // Returns an empty path when the file cannot be opened, which `load` then rejects like the "no
    // name" row below.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(content);
        return path;
    }

private Q_SLOTS:
    // Every other test writes into this directory, so a failure here stops the run early.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Values>("expected");

        // Files are read as UTF-8, so a Hangul value comes back intact.
        QTest::newRow("plain lines") << QByteArray("SUPABASE_URL=https://x.supabase.co\nAPP_NAME=솔마루\n")
                                     << Values{{u"SUPABASE_URL"_s, u"https://x.supabase.co"_s}, {u"APP_NAME"_s, u"솔마루"_s}};
        QTest::newRow("comments and blank lines")
            << QByteArray("# backend\n\n   \nA=1\n  # indented comment\nB=2\n")
            << Values{{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}};
        // One pair of matching outer quotes is stripped, and quotes of the other kind inside are
        // kept. An empty quoted value gives an empty string.
        QTest::newRow("quotes are stripped")
            << QByteArray("A=\"two words\"\nB='single'\nC=\"\"\nD=\"it's\"\nE='say \"hi\"'\n")
            << Values{{u"A"_s, u"two words"_s}, {u"B"_s, u"single"_s}, {u"C"_s, QString()}, {u"D"_s, u"it's"_s},
                      {u"E"_s, u"say \"hi\""_s}};
        // A hash inside quotes is part of the value, and the comment after the closing quote is
        // dropped.
        QTest::newRow("quoted value keeps a hash") << QByteArray("A=\"x # y\" # comment\n")
                                                   << Values{{u"A"_s, u"x # y"_s}};
        // For unquoted values, a hash after white space starts a comment. A hash inside a word
        // stays, as in "a#b".
        QTest::newRow("trailing comment of an unquoted value") << QByteArray("A=value # comment\nB=a#b\n")
                                                               << Values{{u"A"_s, u"value"_s}, {u"B"_s, u"a#b"_s}};
        QTest::newRow("unbalanced quote kept as written") << QByteArray("A=\"open\n")
                                                          << Values{{u"A"_s, u"\"open"_s}};
        // Values are taken as plain text, so the brackets, commas and inner space survive
        // unparsed.
        QTest::newRow("json array value")
            << QByteArray("LOCAL_STORE_KEY=[1,2,3, 255]\n") << Values{{u"LOCAL_STORE_KEY"_s, u"[1,2,3, 255]"_s}};
        // Only the first '=' separates key from value, and white space around both is trimmed.
        QTest::newRow("value with equals signs and spaces around")
            << QByteArray("  KEY =  abc=def==  \n") << Values{{u"KEY"_s, u"abc=def=="_s}};
        // A leading "export " is dropped and the carriage return of CRLF line ends is removed.
        QTest::newRow("export prefix and CRLF") << QByteArray("export A=1\r\nB=2\r\n")
                                                << Values{{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}};
        QTest::newRow("empty value") << QByteArray("A=\n") << Values{{u"A"_s, QString()}};
        // Lines with no '=', an empty key, or a key containing a space are skipped.
        QTest::newRow("lines without a key are skipped") << QByteArray("just text\n=value\nA B=1\nC=3\n")
                                                         << Values{{u"C"_s, u"3"_s}};
        QTest::newRow("last one wins") << QByteArray("A=1\nA=2\n") << Values{{u"A"_s, u"2"_s}};
        // The UTF-8 byte order mark is ignored, so the first key reads as "A" and not with the
        // mark attached.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "A=1\n") << Values{{u"A"_s, u"1"_s}};
    }

    void parse()
    {
        QFETCH(QByteArray, content);
        QFETCH(Values, expected);

        // The "<absent>" fallback tells a missing key apart from one stored as empty. Comparing
        // `parse`'s size afterwards proves no extra keys were produced.
        EnvConfig config;
        config.load(writeFile(u"parse.env"_s, content));
        QVERIFY(config.isLoaded());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(config.value(it.key(), u"<absent>"_s), it.value());
        QCOMPARE(EnvConfig::parse(QString::fromUtf8(content)).size(), expected.size());
    }

    // Each case must throw, and the message must contain the reason text: a missing file, a file
    // empty or holding only white space, or no path at all.
    void unusableFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing") << m_dir.filePath(u"nowhere/.env"_s) << u"not found"_s;
        QTest::newRow("empty") << writeFile(u"empty.env"_s, {}) << u"empty"_s;
        QTest::newRow("only white space") << writeFile(u"blank.env"_s, "\n  \n\t\n") << u"empty"_s;
        QTest::newRow("no name") << QString() << u"named"_s;
    }

    void unusableFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);

        EnvConfig config;
        // After a failed load the object is still not loaded, and `value` keeps throwing, so a
        // failed load leaves nothing readable.
        try {
            config.load(path);
            QFAIL("load accepted an unusable file");
        } catch (const ConfigError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }
        QVERIFY(!config.isLoaded());
        QVERIFY_THROWS_EXCEPTION(ConfigError, config.value(u"SUPABASE_URL"_s));
    }

    // Before any load, `value` throws even when given a fallback. After loading, the fallback
    // applies only to missing keys, never to keys stored as empty.
    void valuesAndFallbacks()
    {
        EnvConfig config;
        QVERIFY_THROWS_EXCEPTION(ConfigError, config.value(u"A"_s, u"fallback"_s));
        config.loadFromMap({{u"A"_s, u"1"_s}, {u"EMPTY"_s, QString()}});
        QVERIFY(config.isLoaded());
        QCOMPARE(config.value(u"A"_s), u"1"_s);
        QCOMPARE(config.value(u"MISSING"_s), QString());
        QCOMPARE(config.value(u"MISSING"_s, u"솔마루 주문 관리 프로그램"_s), u"솔마루 주문 관리 프로그램"_s);
        QCOMPARE(config.value(u"EMPTY"_s, u"fallback"_s), QString());

        // A second load replaces the first, keys that are gone included.
        config.load(writeFile(u"second.env"_s, "B=2\n"));
        QCOMPARE(config.value(u"A"_s), QString());
        QCOMPARE(config.value(u"B"_s), u"2"_s);
    }

    // The expected order is the option (as `--env path` or `--env=path`), then the environment
    // variable, then the config folder file, then the file beside the executable. With no file
    // found, the config folder path is returned as the place for a new one. A bare `--env` gives
    // an empty path instead of falling through, and the first argument is skipped as the program
    // name.
    void locate_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<bool>("inConfigFolder");
        QTest::addColumn<bool>("besideProgram");
        // "<config>" for the user's config folder, "<beside>" for the file beside the executable
        QTest::addColumn<QString>("expected");

        QTest::newRow("option with a separate value")
            << QStringList{u"app"_s, u"--env"_s, u"/etc/solmaru.env"_s} << QByteArray("/from/env") << true << true
            << u"/etc/solmaru.env"_s;
        QTest::newRow("option with equals") << QStringList{u"app"_s, u"-x"_s, u"--env=/tmp/a.env"_s}
                                            << QByteArray("/from/env") << true << true << u"/tmp/a.env"_s;
        QTest::newRow("environment variable")
            << QStringList{u"app"_s} << QByteArray("/from/env") << true << true << u"/from/env"_s;
        QTest::newRow("config folder before the executable's")
            << QStringList{u"app"_s} << QByteArray() << true << true << u"<config>"_s;
        QTest::newRow("beside the executable")
            << QStringList{u"app"_s} << QByteArray() << false << true << u"<beside>"_s;
        QTest::newRow("none: where a new one belongs")
            << QStringList{u"app"_s} << QByteArray() << false << false << u"<config>"_s;
        QTest::newRow("option without a value")
            << QStringList{u"app"_s, u"--env"_s} << QByteArray("/from/env") << true << true << QString();
        QTest::newRow("program name is not an option")
            << QStringList{u"--env=/x"_s} << QByteArray() << false << true << u"<beside>"_s;
    }

    void locate()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, environment);
        QFETCH(bool, inConfigFolder);
        QFETCH(bool, besideProgram);
        QFETCH(QString, expected);

        // Pointing XDG_CONFIG_HOME at a fresh directory makes `userConfigPath` resolve there, and
        // the check confirms it did on this platform.
        QTemporaryDir configHome;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        const QString inConfig = EnvConfig::userConfigPath();
        QVERIFY(inConfig.startsWith(configHome.path()));
#ifdef Q_OS_MACOS
        // On macOS the file beside the program lives in the bundle's Resources folder.
        const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../Resources/.env"_s);
#else
        const QString beside = QCoreApplication::applicationDirPath() + u"/.env"_s;
#endif
        // Removes any file left by an earlier row, so only this row's flags decide what exists.
        QFile::remove(beside);
        if (inConfigFolder) {
            QVERIFY(QDir().mkpath(QFileInfo(inConfig).path()));
            // Opening for writing creates an empty file. Only its existence matters to `locate`.
            QVERIFY(QFile(inConfig).open(QIODevice::WriteOnly));
        }
        if (besideProgram)
            QVERIFY(QFile(beside).open(QIODevice::WriteOnly));

        if (environment.isEmpty())
            qunsetenv("SOLMARU_ENV_FILE");
        else
            qputenv("SOLMARU_ENV_FILE", environment);
        // The placeholders turn into real paths only now, once both paths are known.
        if (expected == "<config>"_L1)
            expected = inConfig;
        else if (expected == "<beside>"_L1)
            expected = beside;
        const QString found = EnvConfig::locate(arguments);
        // Cleanup runs before QCOMPARE, because a failing compare returns at once and would leave
        // files and variables behind for later rows.
        QFile::remove(beside);
        qunsetenv("SOLMARU_ENV_FILE");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(found, expected);
    }
};

QTEST_GUILESS_MAIN(TestEnvConfig)
#include "tst_env_config.moc"
