/*
 * Checks how start-up reports a missing or bad settings file, and the first-run dialog that shows
 * the problem. Startup::_initApp is run to completion with QCoro::waitFor against files in a fresh
 * temporary folder, and its ConfigProblem is compared for each kind. The dialog is built directly
 * from such a problem to check its texts and buttons, and what opening the settings file writes.
 * During every test, file URLs from QDesktopServices go to a UrlSink, so nothing opens on the
 * desktop and each test can see which URLs the dialog asked for.
 */
#include "app/first_run_dialog.h"
#include "app/startup.h"
#include "config/env_config.h"
#include "kit/widgets/window_host.h"
#include "store/store_key.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// A JSON array of 32 numbers, which counts as a good key; the 31-number row below differs only in
// length.
const QByteArray kKey = "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Gives an empty result when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only if the whole content was written; it does not create missing folders, so it is
    // used only where the folder already exists.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString labelText(const QWidget &dialog, const QString &name)
{
    auto *label = dialog.findChild<QLabel *>(name);
    // A missing label gives a marker text naming it, so a compare fails with a readable message
    // instead of crashing on a null pointer.
    return label ? label->text() : u"<no %1>"_s.arg(name);
}
} // namespace

// Records what the dialog asks the desktop to open instead of starting an editor.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to openUrl, in order; init clears it.
    QList<QUrl> opened;

public Q_SLOTS:
    // Called by name through QDesktopServices::setUrlHandler, so it must stay a slot with this
    // signature.
    void openUrl(const QUrl &url) { opened << url; }
};

class TestFirstRunDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startupNamesTheProblem_data();
    void startupNamesTheProblem();
    void defaultPlacesAreListedInOrder();
    void textsSayWhatAndWhere();
    void openWritesTheTemplateOnlyWhereNothingIsKept_data();
    void openWritesTheTemplateOnlyWhereNothingIsKept();
    void quitClosesTheDialog_data();
    void quitClosesTheDialog();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives as long as the test object, so the handler set in init never points at a destroyed
    // receiver.
    UrlSink m_sink;
};

void TestFirstRunDialog::init()
{
    // A new temporary folder for each test; the old one is removed when it is replaced, so files
    // from one data row never reach another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sink.opened.clear();
    // All file URLs go to the sink until cleanup unsets the handler.
    QDesktopServices::setUrlHandler(u"file"_s, &m_sink, "openUrl");
}

void TestFirstRunDialog::cleanup()
{
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

void TestFirstRunDialog::startupNamesTheProblem_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ConfigProblem::Kind>("kind");
    QTest::addColumn<QString>("setting");

    QTest::newRow("no file") << false << QByteArray() << ConfigProblem::Kind::Missing << QString();
    QTest::newRow("blank file") << true << QByteArray(" \n\n") << ConfigProblem::Kind::Empty << QString();
    QTest::newRow("key absent") << true << QByteArray("SUPABASE_URL=http://127.0.0.1:1\n")
                                << ConfigProblem::Kind::BadSetting << u"LOCAL_STORE_KEY"_s;
    // One number short of the 32 a key needs, so the key setting is named as bad.
    QTest::newRow("key of 31 numbers") << true << QByteArray("LOCAL_STORE_KEY=[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,"
                                                             "17,18,19,20,21,22,23,24,25,26,27,28,29,30,31]\n")
                                       << ConfigProblem::Kind::BadSetting << u"LOCAL_STORE_KEY"_s;
    QTest::newRow("good file") << true << QByteArray("LOCAL_STORE_KEY=" + kKey + "\n")
                               << ConfigProblem::Kind::None << QString();
}

void TestFirstRunDialog::startupNamesTheProblem()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(ConfigProblem::Kind, kind);
    QFETCH(QString, setting);

    const QString env = m_dir->filePath(u"settings.env"_s);
    if (exists)
        QVERIFY(writeFile(env, content));
    // Passing the path with --env makes the search look only there, which is why searched holds
    // just that path.
    const Startup::Result result = QCoro::waitFor(Startup::_initApp({u"solmaru"_s, u"--env"_s, env}));
    // Takes ownership of any window start-up made, so it is deleted when the test returns.
    std::unique_ptr<WindowHost> window(result.window);
    QCOMPARE(result.config.kind, kind);
    // A good file gives no problem, so there is nothing more to check.
    if (kind == ConfigProblem::Kind::None)
        return;
    QVERIFY(!result.error.isEmpty());
    // When there is a problem, no main window is made.
    QVERIFY(!window);
    QCOMPARE(result.config.path, env);
    QCOMPARE(result.config.searched, QStringList{env});
    QCOMPARE(result.config.setting, setting);
}

void TestFirstRunDialog::defaultPlacesAreListedInOrder()
{
    // Points the first default place at the temp folder and clears the override variable;
    // XDG_CONFIG_HOME is unset right after the call so later tests see the normal environment.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    qunsetenv("SOLMARU_ENV_FILE");
    const Startup::Result result = QCoro::waitFor(Startup::_initApp({u"solmaru"_s}));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(result.config.kind, ConfigProblem::Kind::Missing);
    // The folder under the config home is named after the application, here the test binary, and
    // is searched first; the .env beside the executable is second.
    const QString inConfig = m_dir->filePath(u"tst_first_run_dialog/.env"_s);
    QCOMPARE(result.config.path, inConfig);
    QCOMPARE(result.config.searched,
             (QStringList{inConfig, QCoreApplication::applicationDirPath() + u"/.env"_s}));
}

void TestFirstRunDialog::textsSayWhatAndWhere()
{
    // A problem built by hand, so the texts can be checked without running start-up.
    const ConfigProblem problem{ConfigProblem::Kind::Missing, u"/home/a/.config/solmaru/.env"_s,
                                {u"/home/a/.config/solmaru/.env"_s, u"/usr/bin/.env"_s}, {}};
    FirstRunDialog dialog(problem);
    QCOMPARE(dialog.windowTitle(), u"솔마루 주문 관리 프로그램"_s);
    QCOMPARE(labelText(dialog, u"firstRunTitleLabel"_s), u"설정 파일 확인"_s);
    QCOMPARE(labelText(dialog, u"firstRunProblemLabel"_s),
             u"설정 파일(.env)을 찾지 못했습니다. \"설정 파일 열기\"를 누르면 /home/a/.config/solmaru/.env에 "
             "설정 파일을 만들어 엽니다."_s);
    QCOMPARE(labelText(dialog, u"firstRunSearchedLabel"_s),
             u"찾아본 곳:\n1. /home/a/.config/solmaru/.env\n2. /usr/bin/.env"_s);
    QVERIFY(labelText(dialog, u"firstRunGuideLabel"_s).endsWith(u"supabase-setup.md"_s));
    // The guide file must exist where the dialog points, or its button would open nothing.
    QVERIFY(QFile::exists(FirstRunDialog::setupGuidePath()));

    const ConfigProblem badKey{ConfigProblem::Kind::BadSetting, u"/x/.env"_s, {u"/x/.env"_s}, u"LOCAL_STORE_KEY"_s};
    QCOMPARE(FirstRunDialog::problemText(badKey),
             u"설정 파일(.env)의 LOCAL_STORE_KEY 값이 올바르지 않습니다: /x/.env\nLOCAL_STORE_KEY은(는) 0부터 "
             "255까지의 숫자 32개로 된 JSON 배열이어야 합니다."_s);
    QCOMPARE(FirstRunDialog::problemText({ConfigProblem::Kind::Empty, u"/x/.env"_s, {}, {}}),
             u"설정 파일(.env)이 비어 있습니다: /x/.env"_s);

    const QList<std::pair<QString, QString>> buttons{{u"openEnvFileButton"_s, u"설정 파일 열기"_s},
                                                     {u"quitButton"_s, u"종료"_s},
                                                     {u"setupGuideButton"_s, u"설정 안내서 열기"_s}};
    for (const auto &[name, text] : buttons) {
        auto *button = dialog.findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), text);
        // Each button's accessible name must equal its visible text, so a screen reader announces
        // the same words.
        QCOMPARE(button->accessibleName(), text);
    }

    dialog.findChild<QPushButton *>(u"setupGuideButton"_s)->click();
    // The guide opens as a local file URL, which the sink catches.
    QCOMPARE(m_sink.opened, QList<QUrl>{QUrl::fromLocalFile(FirstRunDialog::setupGuidePath())});
}

void TestFirstRunDialog::openWritesTheTemplateOnlyWhereNothingIsKept_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<QString>("outcome");   // "template", "kept" or "fails"

    QTest::newRow("no folder, no file") << u"config/solmaru/.env"_s << QByteArray("<none>") << u"template"_s;
    QTest::newRow("blank file") << u".env"_s << QByteArray("\n  \n") << u"template"_s;
    QTest::newRow("file with a bad key is kept")
        << u".env"_s << QByteArray("SUPABASE_URL=https://mine\nLOCAL_STORE_KEY=[1]\n") << u"kept"_s;
    // A plain file named blocker sits where this row's folder would have to be made, so making the
    // folder fails.
    QTest::newRow("folder cannot be made") << u"blocker/.env"_s << QByteArray("<none>") << u"fails"_s;
}

void TestFirstRunDialog::openWritesTheTemplateOnlyWhereNothingIsKept()
{
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, before);
    QFETCH(QString, outcome);

    const QString path = m_dir->filePath(relativePath);
    if (before != "<none>")
        QVERIFY(writeFile(path, before));
    // Written for every row, though only the last row's path goes through it.
    QVERIFY(writeFile(m_dir->filePath(u"blocker"_s), "a file where a folder would go"));
    // Missing is passed even when a file exists, so the outcome depends on the file's content, not
    // on the reported kind.
    FirstRunDialog dialog({ConfigProblem::Kind::Missing, path, {path}, {}});
    dialog.show();
    // The outcome is checked straight after click() returns, with no waiting.
    dialog.findChild<QPushButton *>(u"openEnvFileButton"_s)->click();

    if (outcome == "fails"_L1) {
        QVERIFY(m_sink.opened.isEmpty());
        // On failure nothing is opened, and the status label names the path that could not be
        // made.
        QCOMPARE(labelText(dialog, u"firstRunStatusLabel"_s), u"설정 파일을 만들 수 없습니다: "_s + path);
        return;
    }
    QCOMPARE(m_sink.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(labelText(dialog, u"firstRunStatusLabel"_s),
             u"설정 파일을 열었습니다. 값을 채워 저장한 다음 프로그램을 다시 시작해주세요."_s);
    const QByteArray after = readAll(path);
    if (outcome == "kept"_L1) {
        // A file with content, even one with a bad key, is left exactly as it was.
        QCOMPARE(after, before);
        return;
    }
    // The template is the example file with a fresh key; the next start can read it.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EnvConfig config;
    config.load(path);
    // The new key parses to 32 values, so the next start accepts it.
    QCOMPARE(parseStoreKey(config.value(u"LOCAL_STORE_KEY"_s)).size(), 32);
    QCOMPARE(config.value(u"SUPABASE_BUCKET"_s), u"solmaru"_s);
    QVERIFY(after.contains("# The program's settings."));
    // Two calls give different texts, so each template carries its own newly made key.
    QVERIFY(FirstRunDialog::templateText() != FirstRunDialog::templateText());
}

void TestFirstRunDialog::quitClosesTheDialog_data()
{
    QTest::addColumn<bool>("throughAccessibility");
    QTest::newRow("click") << false;
    // This row runs the button's first accessible action, as a screen reader would, instead of
    // clicking it.
    QTest::newRow("accessible default action") << true;
}

void TestFirstRunDialog::quitClosesTheDialog()
{
    QFETCH(bool, throughAccessibility);
    // The path sits under a folder that does not exist, so any file creation would show up.
    const QString path = m_dir->filePath(u"none/.env"_s);
    FirstRunDialog dialog({ConfigProblem::Kind::Missing, path, {path}, {}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *quit = dialog.findChild<QPushButton *>(u"quitButton"_s);
    if (throughAccessibility) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(quit);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(iface->actionInterface()->actionNames().first());
    } else {
        quit->click();
    }
    QTRY_VERIFY(!dialog.isVisible());
    // Quitting rejects the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Quitting creates nothing.
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_sink.opened.isEmpty());
}

QTEST_MAIN(TestFirstRunDialog)
#include "tst_first_run_dialog.moc"
