// Renders the board against the local backend in both themes to PNG files for a person to look
// at: the notice list, the form with images and files, the image viewer, the FAQ tab with a row
// open and the FAQ dialog. board_screenshots OUTPUT_DIR, with SOLMARU_TEST_ENV and
// LOCALBASE_STATE set (offscreen; not a test). Adds one notice with attachments and removes it.

#include "screens/board/faq/board_faq_tab.h"
#include "screens/board/notice/board_file_picker.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/notice/board_notice_image_grid.h"
#include "screens/board/board_screen.h"
#include "components/custom_image_viewer/custom_image_viewer.h"
#include "backend_fixture.h"

#include "app/app_theme.h"
#include "app/routes.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/state/bound_task.h"
#include "kit/state/date_field_state.h"
#include "kit/widgets/navigator.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "screens/board/faq/controller/board_faq_controller.h"
#include "themes/theme_mode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Waits 100 ms so loading can begin, then up to 10 s for the busy overlay to go away, then ms more
// so the screen can finish before a grab. If the overlay is still showing, the macro's failure
// path returns from settle without the extra wait.
void settle(int ms = 1800)
{
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 10000);
    QTest::qWait(ms);
}

// Waits 400 ms for the last repaints, then grabs the whole window into an image file at path. A
// failed write aborts the run, so a shot is never missing without notice.
void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(400);
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

// Fills a diagonal gradient from a to b and draws a white ring with pen width size.width()/60 and
// radius size.width()/5. For 1600 wide that is a 26 px pen and a 320 px radius. Saves the result
// as JPEG at quality 90 in dir and returns its path.
QString photo(const QTemporaryDir &dir, const QString &name, QColor a, QColor b, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::white, size.width() / 60));
    p.drawEllipse(img.rect().center(), size.width() / 5, size.width() / 5);
    p.end();
    const QString path = dir.filePath(name);
    img.save(path, "JPEG", 90);
    return path;
}

// Searches the open dialog first, so its buttons win over same-named ones on the page beneath it.
// Falls back to the current page, which must exist.
template<typename T>
T *find(const QString &name)
{
    if (QWidget *dialog = Navigator::instance().currentDialog())
        if (T *w = dialog->findChild<T *>(name))
            return w;
    return Navigator::instance().currentPage()->findChild<T *>(name);
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to offscreen only when no platform is set; an explicitly chosen platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Shots go to the first argument, or to the working directory when none is given.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    BackendFixture backend;
    QString why;
    if (!backend.setUp(&why))
        qFatal("%s", qPrintable(why));
    // Lazy registration builds each controller on its first lookup, by the board screen or by the
    // code below.
    Registry::instance().lazyPut<BoardNoticeController>();
    Registry::instance().lazyPut<BoardFaqController>();

    QTemporaryDir dir;
    // The fixtures are one landscape, one portrait and one square photo. The first two go into the
    // saved notice; the square one is picked later in the form.
    const QStringList images{photo(dir, u"현장 사진 1.jpg"_s, QColor(0x00, 0x96, 0x88), QColor(0x26, 0x32, 0x38), {1600, 1200}),
                             photo(dir, u"시공 후.jpg"_s, QColor(0xFF, 0xA0, 0x00), QColor(0x6A, 0x1B, 0x9A), {1200, 1600}),
                             photo(dir, u"샘플.jpg"_s, QColor(0x1E, 0x88, 0xE5), QColor(0xE5, 0x39, 0x35), {800, 800})};
    // A .png holding text is an image that cannot be decoded, and a .pdf with only a header line
    // becomes a plain file row.
    QFile broken(dir.filePath(u"손상된 사진.png"_s));
    broken.open(QIODevice::WriteOnly);
    broken.write("not a picture");
    broken.close();
    QFile pdf(dir.filePath(u"2025 단가표.pdf"_s));
    pdf.open(QIODevice::WriteOnly);
    pdf.write("%PDF-1.4\n");
    pdf.close();

    WindowHost host;
    host.resize(1180, 760);
    host.show();
    // The navigator needs the host and the app routes before pushNamed can resolve
    // boardNoticeFormRoute.
    Navigator::instance().attach(&host);
    Navigator::instance().setRoutes(appRoutes());

    // One notice with two images and a file, saved through the controller.
    Navigator::instance().replaceAll([] { return new BoardScreen; });
    settle(200);
    auto *notices = Registry::instance().find<BoardNoticeController>();
    // Clears whatever the shared controller still holds, so the notice carries only the values set
    // below.
    notices->clearNotice();
    runDetached(Navigator::instance().pushNamed(boardNoticeFormRoute.toString()));
    notices->isFixed->checked = true;
    notices->dateInput->text = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    notices->titleInput->text = u"3월 시공 사례 안내"_s;
    notices->contentInput->text = u"이번 달 시공 사례 사진과 단가표를 첨부합니다.\n문의는 대표번호로 연락 주세요."_s;
    // QCoro::waitFor runs the event loop until the insert finishes. A false result aborts the run,
    // because every later shot depends on this notice.
    if (!QCoro::waitFor(notices->insertNotice(images.mid(0, 2), {pdf.fileName()})))
        qFatal("the notice could not be saved");
    settle(200);

    // Each theme repeats the same walk: the list, the form, the scrolled form, the viewer, the FAQ
    // tab, the FAQ dialog and the empty add dialog. Every file name carries the mode.
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        ThemeMode::instance().setMode(mode);
        applyTheme(mode);
        // The board screen is built anew after the theme switch.
        Navigator::instance().replaceAll([] { return new BoardScreen; });
        settle();
        shoot(&host, out.filePath(u"notice_list_%1.png"_s.arg(mode)));

        // The pinned notice is the first row; open it in the form and pick one more image and a file.
        QTest::mouseClick(find<QAbstractButton>(u"noticeRowButton"_s), Qt::LeftButton);
        settle(200);
        // The picker seam answers the next pick with these paths instead of showing a dialog: the
        // square photo and the undecodable file.
        BoardFilePicker::setNextAnswer(QStringList{images[2], broken.fileName()});
        QTest::mouseClick(find<QAbstractButton>(u"noticeImageAddButton"_s), Qt::LeftButton);
        QTest::qWait(200);
        // The answer is queued before README exists, but the file is written before the click that
        // uses it.
        BoardFilePicker::setNextAnswer(QStringList{dir.filePath(u"README"_s)});
        QFile readme(dir.filePath(u"README"_s));
        readme.open(QIODevice::WriteOnly);
        readme.write("x");
        readme.close();
        QTest::mouseClick(find<QPushButton>(u"boardNoticeAddFileButton"_s), Qt::LeftButton);
        auto *form = qobject_cast<BoardNoticeForm *>(Navigator::instance().currentPage());
        // Waits up to 10 s until every thumbnail has either loaded or failed, including the broken
        // one.
        QTest::qWaitFor([form] { return form->imageGrid()->allThumbnailsSettled(); }, 10000);
        settle();
        shoot(&host, out.filePath(u"notice_form_%1.png"_s.arg(mode)));
        // Scrolls every scroll area in the form to its bottom, so the second shot shows the file
        // list.
        for (QScrollArea *area : form->findChildren<QScrollArea *>())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        shoot(&host, out.filePath(u"notice_form_files_%1.png"_s.arg(mode)));

        // The second image in the viewer.
        QTest::mouseClick(form->imageGrid()->cells().at(1), Qt::LeftButton);
        auto *viewer = qobject_cast<CustomImageViewer *>(Navigator::instance().currentPage());
        QTest::qWait(1500);
        shoot(&host, out.filePath(u"viewer_%1.png"_s.arg(mode)));
        Navigator::instance().back();
        Q_UNUSED(viewer);
        Navigator::instance().back();
        settle(200);

        // FAQ tab with its second row open, then the dialog of that row.
        auto *screen = qobject_cast<BoardScreen *>(Navigator::instance().currentPage());
        screen->tabWidget()->setCurrentIndex(BoardScreen::faqTabIndex);
        settle(200);
        auto *faqTab = screen->findChild<BoardFaqTab *>();
        // The FAQ rows come from the controller. A row is opened only when there are at least two,
        // otherwise the tab is shot as it is.
        const QList<QVariantMap> faqs = Registry::instance().find<BoardFaqController>()->faqList.value();
        if (faqs.size() > 1)
            faqTab->setExpanded(faqs.at(1).value(u"id"_s).toLongLong(), true);
        shoot(&host, out.filePath(u"faq_tab_%1.png"_s.arg(mode)));
        const QList<QAbstractButton *> edits = faqTab->findChildren<QAbstractButton *>(u"faqEditButton"_s);
        // Clicks only the first visible edit button. If none is visible, no dialog opens and the
        // dialog shot shows the tab.
        for (QAbstractButton *edit : edits) {
            if (edit->isVisible()) {
                QTest::mouseClick(edit, Qt::LeftButton);
                break;
            }
        }
        QTest::qWait(300);
        shoot(&host, out.filePath(u"faq_dialog_%1.png"_s.arg(mode)));
        QTest::mouseClick(find<QPushButton>(u"boardFaqCloseButton"_s), Qt::LeftButton);
        // Once the edit dialog is closed, the add dialog is opened and submitted empty, so the
        // next shot captures the form after a failed submit.
        screen->findChild<QPushButton *>(u"boardFaqAddButton"_s)->click();
        QTest::qWait(300);
        QTest::mouseClick(find<QPushButton>(u"boardFaqSubmitButton"_s), Qt::LeftButton);
        QTest::qWait(300);
        shoot(&host, out.filePath(u"faq_dialog_add_error_%1.png"_s.arg(mode)));
        QTest::mouseClick(find<QPushButton>(u"boardFaqCloseButton"_s), Qt::LeftButton);
        settle(200);
    }

    // Take the sample notice away again.
    ThemeMode::instance().setMode(u"light"_s);
    Navigator::instance().replaceAll([] { return new BoardScreen; });
    settle(200);
    QTest::mouseClick(find<QAbstractButton>(u"noticeRowButton"_s), Qt::LeftButton);
    settle(200);
    ConfirmDialog::setNextAnswer(true);
    QTest::mouseClick(find<QPushButton>(u"boardNoticeDeleteButton"_s), Qt::LeftButton);
    settle(200);
    return 0;
}
