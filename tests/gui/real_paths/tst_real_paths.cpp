#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_file_list.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/notice/board_notice_image_grid.h"
#include "screens/board/board_screen.h"

#include "backend_fixture.h"
#include "gui_support.h"
#include "test_window.h"
#include "xlsx_reader.h"

#include "app/first_run_dialog.h"
#include "kit/widgets/card_list_row.h"
#include "kit/widgets/desktop_opener.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "utils/download_storage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Every wait on the backend or the window, long enough for the sanitized build on a busy machine.
constexpr int kPatience = 30000;

// A name made at run time, so that nothing the program keeps can point into static text.
QString freshName(const QString &stem, const QString &suffix)
{
    return u"%1_%2.%3"_s.arg(stem).arg(QRandomGenerator::global()->bounded(100000, 999999)).arg(suffix);
}

// The file dialog on screen, found as a user sees it: the one visible file dialog. `name` is
// only what the test expects it to be called, for the messages.
QFileDialog *shownFileDialog(const QString &name)
{
    Q_UNUSED(name);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Answers the platform's own file dialog through its widgets, as a user does: the path typed
// into its name field and its accept button pressed, or its cancel button.
bool answerFileDialog(const QString &name, const QString &path)
{
    QFileDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = shownFileDialog(name)) != nullptr; }, 10000))
        return false;
    auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    if (!buttons)
        return false;
    if (path.isEmpty()) {
        QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
        if (!cancel)
            return false;
        QTest::mouseClick(cancel, Qt::LeftButton);
        return true;
    }
    auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!edit)
        return false;
    edit->setFocus();
    TestGui::typeText(edit, path);
    QPushButton *accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                          : QDialogButtonBox::Open);
    if (!accept || !QTest::qWaitFor([accept] { return accept->isEnabled(); }, 5000))
        return false;
    QTest::mouseClick(accept, Qt::LeftButton);
    return true;
}

QCoro::Task<QString> download(QString url, QString name)
{
    QString local;
    try {
        local = co_await downloadStorage(url, name);
    } catch (...) {
    }
    co_return local;
}

} // namespace

// The paths a user takes that no test seam stands in for: the platform's file dialogs, the
// desktop's opener (a stand-in program named xdg-open on PATH, so QDesktopServices runs for
// real), and stored attachments opened, left and deleted, all against the local backend.
// Clicks a widget the test expects to be there, and says which when it is not.
#define CLICK(widget)                                                                              \
    do {                                                                                           \
        QWidget *target = (widget);                                                                \
        QVERIFY2(target, #widget);                                                                 \
        QTest::mouseClick(target, Qt::LeftButton);                                                 \
    } while (false)

class RealPathsTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    QTemporaryDir m_dir;
    QString m_opener;  // the stand-in xdg-open
    QString m_asked;   // what it was asked to open, a line each

    BoardScreen *screen() const { return TestGui::currentPageAs<BoardScreen>(); }
    BoardNoticeForm *form() const { return TestGui::currentPageAs<BoardNoticeForm>(); }

    // The opener works (or, with false, cannot be started, as on a desktop without one).
    void setOpenerWorks(bool works)
    {
        QFile::setPermissions(m_opener, works ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The local files the opener was asked to open, in order.
    QStringList askedFiles() const
    {
        QFile log(m_asked);
        QStringList files;
        if (!log.open(QIODevice::ReadOnly))
            return files;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                files << QUrl::fromEncoded(line.trimmed()).toLocalFile();
        return files;
    }

    void openBoard()
    {
        Navigator::instance().replaceAll([] { return new QWidget; });
        Registry::instance().remove<BoardNoticeController>();
        Navigator::instance().replaceAll([] { return new BoardScreen; });
        QVERIFY(TestGui::waitForIdle());
    }

    CardListRow *noticeRow(const QString &title) const
    {
        BoardScreen *s = screen();
        if (!s)
            return nullptr;
        for (CardListRow *row : s->findChildren<CardListRow *>(u"noticeRowButton"_s))
            if (row->accessibleName().contains(title))
                return row;
        return nullptr;
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QString writeImage(const QString &name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QVariantMap storedNotice(const QString &title) const
    {
        const QString json = m_backend.sql(
            u"select coalesce(json_agg(json_build_object('id', id, 'imgs', imgs, 'files', files)), '[]')"
            " from public.notices where title = :'v1';"_s,
            {title});
        const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).array();
        return rows.size() == 1 ? rows.at(0).toObject().toVariantMap() : QVariantMap();
    }

    int objectCount(const QString &path) const
    {
        return m_backend.sql(u"select count(*) from storage.objects where name = :'v1';"_s, {path}).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        QVERIFY(m_dir.isValid());
        const QString bin = m_dir.filePath(u"bin"_s);
        QVERIFY(QDir().mkpath(bin));
        m_asked = m_dir.filePath(u"asked.log"_s);
        m_opener = bin + u"/xdg-open"_s;
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_asked.toUtf8() + "'\n";
        QFile opener(m_opener);
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(script);
        opener.close();
        setOpenerWorks(true);
        qputenv("PATH", bin.toUtf8() + ':' + qgetenv("PATH"));

        m_backend.saveTable(u"notices"_s);
        m_backend.sql(u"delete from public.notices;"_s);
        Registry::instance().lazyPut<BoardNoticeController>();
        Registry::instance().lazyPut<BoardFaqController>();
        m_window = std::make_unique<TestWindow>(QSize(1180, 800));
        Navigator::instance().setRoutes({{boardNoticeFormRoute.toString(), [] {
                                              return static_cast<QWidget *>(new BoardNoticeForm);
                                          }}});
    }

    void cleanupTestCase()
    {
        m_window.reset();
        if (BackendFixture::isConfigured()) {
            m_backend.sql(u"delete from public.notices; delete from storage.objects where name like 'notices/%';"_s);
            m_backend.restoreTable(u"notices"_s);
        }
    }

    void init()
    {
        m_backend.sql(u"delete from public.notices; delete from storage.objects where name like 'notices/%';"_s);
        setOpenerWorks(true);
        QFile::remove(m_asked);
        m_backend.restoreSession();
        m_window->clearRecords();
    }

    // A notice whose picture and file are chosen through the real open dialog (after one
    // cancelled dialog) is stored with both, and both objects are in storage. Opening its file
    // hands the downloaded copy to the desktop by its absolute path; leaving it, opening other
    // notices and deleting it leaves the program running and the objects gone.
    void noticeThroughTheRealDialogsOpensLeavesAndDeletes()
    {
        const QString title = freshName(u"첨부 공지"_s, u"t"_s);
        const QString picture = writeImage(freshName(u"현장사진"_s, u"png"_s));
        const QByteArray content = "견적서 본문 " + QByteArray::number(QRandomGenerator::global()->generate());
        const QString document = writeFile(freshName(u"견적서"_s, u"txt"_s), content);
        for (const QString &other : {u"다른 공지 하나"_s, u"다른 공지 둘"_s})
            m_backend.insertRow(u"notices"_s, {{u"title"_s, other}, {u"date"_s, u"2026-12-01"_s},
                                               {u"content"_s, u"본문"_s}, {u"visibility"_s, u"public"_s}});

        openBoard();
        CLICK(screen()->floatingButton());
        QTRY_VERIFY_WITH_TIMEOUT(form(), kPatience);
        BoardNoticeForm *f = form();

        // A cancelled dialog adds nothing and says nothing.
        CLICK(f->imageGrid()->addButton());
        QVERIFY(answerFileDialog(u"boardOpenFileDialog"_s, QString()));
        QTRY_VERIFY_WITH_TIMEOUT(!shownFileDialog(u"boardOpenFileDialog"_s), kPatience);
        QTest::qWait(100);
        QCOMPARE(f->imageGrid()->cells().size(), 0);
        QVERIFY(m_window->snacks.isEmpty());

        CLICK(f->imageGrid()->addButton());
        QVERIFY(answerFileDialog(u"boardOpenFileDialog"_s, picture));
        QTRY_COMPARE_WITH_TIMEOUT(f->imageGrid()->cells().size(), 1, kPatience);

        CLICK(f->findChild<QPushButton *>(u"boardNoticeAddFileButton"_s));
        QVERIFY(answerFileDialog(u"boardOpenFileDialog"_s, document));
        auto *files = f->findChild<BoardNoticeFileList *>();
        QTRY_VERIFY_WITH_TIMEOUT(files && files->isVisible(), kPatience);
        QVERIFY(files->findChild<QPushButton *>(u"noticeFileOpenButton"_s));

        auto *c = Registry::instance().find<BoardNoticeController>();
        c->dateInput->text = u"2026-12-17"_s;
        auto *titleArea = f->findChild<QPlainTextEdit *>(u"boardNoticeTitleTextEdit"_s);
        auto *body = f->findChild<QPlainTextEdit *>(u"boardNoticeContentTextEdit"_s);
        QVERIFY(titleArea && body);
        titleArea->setPlainText(title);
        body->setPlainText(u"첨부를 확인해주세요"_s);
        CLICK(f->findChild<QPushButton *>(u"boardNoticeSubmitButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!storedNotice(title).isEmpty(), 15000);
        QVERIFY(TestGui::waitForIdle());

        const QVariantMap stored = storedNotice(title);
        const QVariantList imgs = stored.value(u"imgs"_s).toList();
        const QVariantList attached = stored.value(u"files"_s).toList();
        QCOMPARE(imgs.size(), 1);
        QCOMPARE(attached.size(), 1);
        const QString imagePath = imgs.at(0).toMap().value(u"path"_s).toString();
        const QString filePath = attached.at(0).toMap().value(u"path"_s).toString();
        QCOMPARE(attached.at(0).toMap().value(u"name"_s).toString(), QFileInfo(document).fileName());
        QCOMPARE(objectCount(imagePath), 1);
        QCOMPARE(objectCount(filePath), 1);

        // Open it from the list, open its file: the opener gets the downloaded copy.
        QTRY_VERIFY_WITH_TIMEOUT(screen(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(noticeRow(title), kPatience);
        CLICK(noticeRow(title));
        QTRY_VERIFY_WITH_TIMEOUT(form(), kPatience);
        f = form();
        QTRY_VERIFY_WITH_TIMEOUT(f->findChild<QPushButton *>(u"noticeFileOpenButton"_s), kPatience);
        CLICK(f->findChild<QPushButton *>(u"noticeFileOpenButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(askedFiles().size(), 1, 15000);
        const QString opened = askedFiles().constFirst();
        QVERIFY2(QFileInfo(opened).isAbsolute(), qPrintable(opened));
        QCOMPARE(QFileInfo(opened).fileName(), QFileInfo(document).fileName());
        QFile copy(opened);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);

        // Back, other notices opened and left, then this one deleted.
        CLICK(f->findChild<QToolButton *>(u"boardNoticeBackButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(screen(), kPatience);
        for (const QString &other : {u"다른 공지 하나"_s, u"다른 공지 둘"_s}) {
            QTRY_VERIFY_WITH_TIMEOUT(noticeRow(other), kPatience);
            CLICK(noticeRow(other));
            QTRY_VERIFY_WITH_TIMEOUT(form(), kPatience);
            CLICK(form()->findChild<QToolButton *>(u"boardNoticeBackButton"_s));
            QTRY_VERIFY_WITH_TIMEOUT(screen(), kPatience);
        }
        QTRY_VERIFY_WITH_TIMEOUT(noticeRow(title), kPatience);
        CLICK(noticeRow(title));
        QTRY_VERIFY_WITH_TIMEOUT(form(), kPatience);
        CLICK(form()->findChild<QPushButton *>(u"boardNoticeDeleteButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(TestGui::inDialog(u"confirmYesButton"_s), kPatience);
        CLICK(static_cast<QPushButton *>(TestGui::inDialog(u"confirmYesButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(storedNotice(title).isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(screen(), kPatience);
        QVERIFY(TestGui::waitForIdle());
        QCOMPARE(objectCount(imagePath), 0);
        QCOMPARE(objectCount(filePath), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!noticeRow(title), kPatience);
        // The program goes on: another notice still opens.
        QTRY_VERIFY_WITH_TIMEOUT(noticeRow(u"다른 공지 하나"_s), kPatience);
        CLICK(noticeRow(u"다른 공지 하나"_s));
        QTRY_VERIFY_WITH_TIMEOUT(form(), kPatience);
        CLICK(form()->findChild<QToolButton *>(u"boardNoticeBackButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(screen(), kPatience);
    }

    // "엑셀 내보내기" through the real save dialog: saved writes the workbook and says so, and the
    // snackbar's "열기" hands its absolute path to the desktop; cancelled writes and says nothing.
    void exportThroughTheRealSaveDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("openerWorks");
        QTest::newRow("saved, opened") << true << true;
        QTest::newRow("saved, no opener") << true << false;
        QTest::newRow("cancelled") << false << true;
    }

    void exportThroughTheRealSaveDialog()
    {
        QFETCH(bool, save);
        QFETCH(bool, openerWorks);
        m_backend.insertRow(u"notices"_s, {{u"title"_s, u"내보낼 공지"_s}, {u"date"_s, u"2026-12-02"_s},
                                           {u"content"_s, u"본문"_s}, {u"visibility"_s, u"public"_s}});
        openBoard();
        QTRY_VERIFY_WITH_TIMEOUT(noticeRow(u"내보낼 공지"_s), kPatience);
        m_window->clearRecords();
        const QString path = m_dir.filePath(freshName(u"공지 목록"_s, u"xlsx"_s));
        auto *action = screen()->findChild<QPushButton *>(u"boardNoticeExportButton"_s);
        QVERIFY(action);
        CLICK(action);
        QVERIFY(answerFileDialog(u"exportSaveFileDialog"_s, save ? path : QString()));
        QTRY_VERIFY_WITH_TIMEOUT(!shownFileDialog(u"exportSaveFileDialog"_s), kPatience);
        if (!save) {
            QTest::qWait(200);
            QVERIFY(m_window->snacks.isEmpty());
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_window->snacks, (QList<QStringList>{{u"Success"_s, u"엑셀 파일을 저장했습니다."_s}}), kPatience);
        const QJsonArray book = readXlsx(path);
        const QJsonArray rows = book.at(0).toObject().value(u"rows"_s).toArray();
        QStringList titles;
        for (int r = 1; r < rows.size(); ++r)
            titles << xlsxValue(rows, r, 1);
        QVERIFY2(titles.contains(u"내보낼 공지"_s), qPrintable(titles.join(u", "_s)));

        setOpenerWorks(openerWorks);
        auto *open = m_window->host()->findChild<QPushButton *>(u"snackbarActionButton"_s);
        QVERIFY(open);
        QCOMPARE(open->text(), u"열기"_s);
        m_window->clearRecords();
        CLICK(open);
        if (openerWorks) {
            QTRY_COMPARE_WITH_TIMEOUT(askedFiles(), QStringList{QFileInfo(path).absoluteFilePath()}, kPatience);
            QVERIFY(m_window->snacks.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_window->snacks,
                         (QList<QStringList>{{u"Fail"_s, u"파일을 열 수 없습니다. 파일 위치: %1"_s.arg(
                                                             QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))}}), kPatience);
        }
    }

    // The first-run dialog started with a relative --env: the file is created where the path
    // points, shown and handed over whole; without an opener it says so and where the file is.
    void firstRunOpensTheSettingsFileByItsWholePath_data()
    {
        QTest::addColumn<bool>("openerWorks");
        QTest::newRow("opener") << true;
        QTest::newRow("no opener") << false;
    }

    void firstRunOpensTheSettingsFileByItsWholePath()
    {
        QFETCH(bool, openerWorks);
        setOpenerWorks(openerWorks);
        QTemporaryDir work(m_dir.filePath(u"work XXXXXX"_s));
        QVERIFY(work.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const QString relative = u"회사 설정.env"_s;
        const QString whole = QFileInfo(relative).absoluteFilePath();
        ConfigProblem problem;
        problem.kind = ConfigProblem::Kind::Missing;
        problem.path = relative;
        problem.searched = {relative};
        FirstRunDialog dialog(problem);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.findChild<QLabel *>(u"firstRunProblemLabel"_s)->text().contains(QDir::toNativeSeparators(whole)));
        QVERIFY(dialog.findChild<QLabel *>(u"firstRunSearchedLabel"_s)->text().contains(QDir::toNativeSeparators(whole)));
        CLICK(dialog.findChild<QPushButton *>(u"openEnvFileButton"_s));
        QDir::setCurrent(before);

        QVERIFY(QFileInfo::exists(whole));
        QCOMPARE(QFileInfo(whole).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        auto *status = dialog.findChild<QLabel *>(u"firstRunStatusLabel"_s);
        QVERIFY(status->isVisible());
        if (openerWorks) {
            QTRY_COMPARE_WITH_TIMEOUT(askedFiles(), QStringList{whole}, kPatience);
            QCOMPARE(status->text(), u"설정 파일을 열었습니다. 값을 채워 저장한 다음 프로그램을 다시 시작해주세요."_s);
        } else {
            QVERIFY2(status->text().startsWith(u"파일을 열 수 없습니다. 파일 위치: "_s + QDir::toNativeSeparators(whole)),
                     qPrintable(status->text()));
        }
        // Every line can be read whole: the labels get the height their wrapped text needs.
        QTest::qWait(50);
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible() && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->objectName()));
    }
};

QTEST_MAIN(RealPathsTest)
#include "tst_real_paths.moc"
