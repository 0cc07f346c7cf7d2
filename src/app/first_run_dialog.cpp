/*
 * Shows, before the main window, why the .env settings file could not be used, and offers to
 * create and open it. run builds the dialog, attaches an Automation script from the environment if
 * one is set, and blocks in exec until the dialog is closed. Paths are made absolute once in the
 * constructor and used as stored from then on. openEnvFile writes the bundled template with a
 * freshly generated key, but only into a missing or blank file, then asks the desktop to open it.
 * showStatus reports each outcome in a label that grows the dialog.
 */
#include "app/first_run_dialog.h"

#include "app/automation.h"
#include "kit/widgets/desktop_opener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

#ifndef SOLMARU_SOURCE_DIR
#define SOLMARU_SOURCE_DIR ""
#endif

namespace {

QLabel *textLabel(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *button(const QString &text, const QString &name, const QString &variant)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setProperty("variant", variant);
    return b;
}

// Shown and handed to the opener whole: a relative path means nothing outside this process,
// and a relative file URL reaches the desktop as a web address.
ConfigProblem absolute(ConfigProblem problem)
{
    if (!problem.path.isEmpty())
        problem.path = QFileInfo(problem.path).absoluteFilePath();
    for (QString &place : problem.searched)
        place = QFileInfo(place).absoluteFilePath();
    return problem;
}

// A file that is not there, or holds nothing but blanks, may be filled with the template.
bool holdsNothing(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    // A file that exists but cannot be opened counts as holding something, so it is never
    // overwritten.
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().isEmpty();
}

} // namespace

FirstRunDialog::FirstRunDialog(const ConfigProblem &problem, QWidget *parent)
    : QDialog(parent)
    , m_problem(absolute(problem))
{
    setObjectName(u"firstRunDialog"_s);
    setWindowTitle(u"솔마루 주문 관리 프로그램"_s);
    setAccessibleName(u"설정 파일 확인"_s);
    setMinimumWidth(560);

    auto *title = textLabel(u"설정 파일 확인"_s, u"firstRunTitleLabel"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);

    QStringList places;
    // Numbers the searched places from 1 in search order, with the separators native to the
    // platform.
    for (qsizetype i = 0; i < m_problem.searched.size(); ++i)
        places << u"%1. %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(m_problem.searched.at(i)));
    auto *searched = textLabel(u"찾아본 곳:\n"_s + places.join(u'\n'), u"firstRunSearchedLabel"_s);
    auto *guide = textLabel(u"처음 설정하는 방법은 설정 안내서에 있습니다: %1"_s
                                .arg(QDir::toNativeSeparators(setupGuidePath())),
                            u"firstRunGuideLabel"_s);
    m_status = textLabel(QString(), u"firstRunStatusLabel"_s);
    m_status->hide();

    QPushButton *guideButton = button(u"설정 안내서 열기"_s, u"setupGuideButton"_s, u"text"_s);
    QPushButton *quit = button(u"종료"_s, u"quitButton"_s, u"outlined"_s);
    QPushButton *open = button(u"설정 파일 열기"_s, u"openEnvFileButton"_s, u"filled"_s);
    open->setDefault(true);
    connect(guideButton, &QPushButton::clicked, this, [this] {
        const QString guidePath = setupGuidePath();
        if (DesktopOpener::open(guidePath) != DesktopOpener::Result::Opened)
            showStatus(DesktopOpener::failureText(guidePath));
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(open, &QPushButton::clicked, this, &FirstRunDialog::openEnvFile);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(guideButton);
    buttons->addStretch();
    buttons->addWidget(quit);
    buttons->addWidget(open);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(textLabel(problemText(m_problem), u"firstRunProblemLabel"_s));
    layout->addWidget(searched);
    layout->addWidget(guide);
    layout->addWidget(m_status);
    // Height the dialog gains goes below the texts, not between them.
    layout->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

QString FirstRunDialog::problemText(const ConfigProblem &problem)
{
    const QString path = QDir::toNativeSeparators(problem.path);
    switch (problem.kind) {
    case ConfigProblem::Kind::Missing:
        return u"설정 파일(.env)을 찾지 못했습니다. \"설정 파일 열기\"를 누르면 %1에 설정 파일을 "
               "만들어 엽니다."_s.arg(path);
    case ConfigProblem::Kind::Unreadable:
        return u"설정 파일(.env)을 읽을 수 없습니다: %1"_s.arg(path);
    case ConfigProblem::Kind::Empty:
        return u"설정 파일(.env)이 비어 있습니다: %1"_s.arg(path);
    case ConfigProblem::Kind::BadSetting:
        return u"설정 파일(.env)의 %1 값이 올바르지 않습니다: %2\n%1은(는) 0부터 255까지의 숫자 "
               "32개로 된 JSON 배열이어야 합니다."_s.arg(problem.setting, path);
    case ConfigProblem::Kind::None:
        break;
    }
    // Kind None describes no problem and yields an empty text.
    return {};
}

// Starts from the bundled example file, or from nothing if it cannot be read. It sets
// LOCAL_STORE_KEY to a JSON array of 32 random numbers from 0 to 255, drawn from the system
// generator.
QByteArray FirstRunDialog::templateText()
{
    QFile example(u":/env_template/.env.example"_s);
    QByteArray text = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
    QStringList numbers;
    for (int i = 0; i < 32; ++i)
        numbers << QString::number(QRandomGenerator::system()->bounded(256));
    const QByteArray key = "LOCAL_STORE_KEY=[" + numbers.join(u',').toLatin1() + "]";
    // Searching for the key after a newline matches only a line that starts with it, so a name
    // that merely ends in LOCAL_STORE_KEY is not taken.
    const qsizetype at = text.indexOf("\nLOCAL_STORE_KEY=");
    if (at < 0)
        return text + key + '\n';
    const qsizetype end = text.indexOf('\n', at + 1);
    // Keeps everything up to that line, puts the key in its place and keeps the rest from the
    // line's newline on. For example, "A=1\nLOCAL_STORE_KEY=x\nB=2\n" becomes "A=1\n" + key +
    // "\nB=2\n". A key line at the very end gets a newline of its own.
    return text.left(at + 1) + key + (end < 0 ? QByteArray("\n") : text.mid(end));
}

QString FirstRunDialog::setupGuidePath()
{
    // Prefers the guide installed under the share directory beside the executable's folder, and
    // otherwise falls back to the copy in the source tree, whose location is fixed at build time.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + u"/../share/doc/solmaru/supabase-setup.md"_s);
    if (QFileInfo::exists(installed))
        return installed;
    return QString::fromUtf8(SOLMARU_SOURCE_DIR) + u"/docs/supabase-setup.md"_s;
}

void FirstRunDialog::openEnvFile()
{
    const QString path = m_problem.path;
    if (holdsNothing(path)) {
        QSaveFile file(path);
        // The key in it is a secret: the file is its owner's alone before the first byte is
        // written (the temporary file is made with the usual mode, and renamed with it).
        const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
                             && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                             && file.write(templateText()) >= 0 && file.commit();
        // The steps short-circuit in order: the folder is made, then the file is opened,
        // restricted, filled and committed. The first failure stops the rest, and because
        // QSaveFile commits only at the end, the file is never left half-written.
        if (!written) {
            showStatus(u"설정 파일을 만들 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(path)));
            return;
        }
    }
    // A file that already held text is opened as it is, without the template.
    switch (DesktopOpener::open(path)) {
    case DesktopOpener::Result::Opened:
        showStatus(u"설정 파일을 열었습니다. 값을 채워 저장한 다음 프로그램을 다시 시작해주세요."_s);
        break;
    case DesktopOpener::Result::FolderShown:
    case DesktopOpener::Result::Failed:
        showStatus(DesktopOpener::failureText(path) + u"\n이 파일을 편집기로 열어 값을 채워 저장한 다음 프로그램을 다시 "
                                                      "시작해주세요."_s);
        break;
    }
}

void FirstRunDialog::showStatus(const QString &text)
{
    m_status->setText(text);
    m_status->show();
    // Word-wrapped lines need the height of their width: grow rather than squeeze the others.
    layout()->activate();
    // Once the layout is activated, heightForWidth and sizeHint count the newly shown label.
    // Taking the larger of each and the current height means the dialog only ever grows, never
    // shrinks.
    resize(width(), qMax(height(), heightForWidth(width())));
    resize(width(), qMax(height(), sizeHint().height()));
}

void FirstRunDialog::run(const ConfigProblem &problem)
{
    // The dialog is a stack object, so it and the Automation parented to it are destroyed when run
    // returns.
    FirstRunDialog dialog(problem);
    dialog.show();
    const QString script = Automation::scriptFromEnvironment();
    if (!script.isEmpty()) {
        auto *automation = new Automation(script, &dialog, &dialog);
        // Started from the event loop that exec runs, so the first steps come after the dialog is
        // up.
        QTimer::singleShot(0, automation, &Automation::start);
    }
    dialog.exec();
}
