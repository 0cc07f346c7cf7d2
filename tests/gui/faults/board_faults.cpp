/*
 * Builds the board screen's fault operations. In each one, a prepare step puts the board screen,
 * notice form or FAQ dialog into a known state, and a run step issues a remote call. The operation
 * also names the snackbar expected when that call fails. The list, insert, update and delete cases
 * for notices and FAQs come from formFeatureOperations. The cases added by hand cover one notice
 * read, image and file uploads, loading a saved picture and downloading a saved file. The shared
 * data is one stored notice with one saved file and one stored FAQ, set on the controllers after
 * the screen is shown.
 */
#include "fault_operations.h"

#include "screens/board/notice/board_attachment_opener.h"
#include "screens/board/faq/board_faq_alert_dialog.h"
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/board_screen.h"

#include "kit/state/remote_operation.h"

#include "components/custom_image_viewer/image_loader.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace Qt::StringLiterals;
using namespace FaultSetup;

namespace {

BoardNoticeController *notices()
{
    return controller<BoardNoticeController>();
}

BoardFaqController *faqs()
{
    return controller<BoardFaqController>();
}

// Only the name and path are filled; url is an empty string.
const QVariantMap savedFile{{u"name"_s, u"시공 안내.pdf"_s},
                            {u"path"_s, u"notices/files/20261201090000_0_a1b2c3.pdf"_s},
                            {u"url"_s, QString()}};

const QVariantMap noticeRow = storedRow({{u"date"_s, u"2026-12-01"_s},
                                         {u"title"_s, u"연말 배송 일정"_s},
                                         {u"content"_s, u"12월 마지막 주는 배송이 없습니다."_s},
                                         {u"visibility"_s, u"public"_s},
                                         {u"is_fixed"_s, false},
                                         {u"imgs"_s, QVariantList()},
                                         {u"files"_s, QVariantList{savedFile}}});

const QVariantMap faqRow = storedRow({{u"order"_s, 1},
                                      {u"visibility"_s, u"public"_s},
                                      {u"question"_s, u"배송은 얼마나 걸리나요?"_s},
                                      {u"answer"_s, u"보통 사흘 걸립니다."_s}});

// A small picture the user picked for a new notice.
QString pickedImage()
{
    // Every call overwrites the same 4x4 file in the temp folder.
    const QString path = QDir::temp().filePath(u"solmaru-fault-table.png"_s);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

// A document the user picked to attach.
QString pickedFile()
{
    const QString path = QDir::temp().filePath(u"solmaru-fault-table.pdf"_s);
    QFile file(path);
    // Writes a minimal PDF header and trailer. The path is returned even if the file could not be
    // opened.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("%PDF-1.4\n%%EOF\n");
    return path;
}

// The notice form's picture of a saved notice, as the image grid loads it.
QCoro::Task<bool> showSavedImage()
{
    // The address comes from the saved entry's path. The image loads into a 200x200 cell, and the
    // run succeeds only when a non-null image arrives.
    const QString address = BoardAttachmentOpener::savedImageAddress(NoticeAttachment::fromEntry(
        {{u"name"_s, u"현장.png"_s}, {u"path"_s, u"notices/imgs/20261201090000_0_a1b2c3.png"_s}}));
    const QSize cell(200, 200);
    const QImage image = co_await loadImage(address, cell);
    co_return !image.isNull();
}

void showBoardScreen()
{
    // The screen is shown first so its controllers exist. The lists are then set directly instead
    // of fetched.
    showScreen<BoardScreen>();
    notices()->noticeList = {noticeRow};
    faqs()->faqList = {faqRow};
}

void openNoticeForm(bool editing)
{
    showBoardScreen();
    // Editing fills the form from noticeRow, and adding starts empty with a date. In both modes
    // the title and content are then overwritten, so a submit has both.
    if (editing) {
        notices()->fillNotice(noticeRow);
    } else {
        notices()->clearNotice();
        notices()->dateInput->text = u"2026-12-15"_s;
    }
    notices()->titleInput->text = u"설 연휴 안내"_s;
    notices()->contentInput->text = u"1월 28일부터 쉽니다."_s;
    openRoute(boardNoticeFormRoute);
}

void openFaqDialog(bool editing)
{
    showBoardScreen();
    if (editing) {
        // Editing loads faqRow. Adding starts empty with order 2, and the question and answer are
        // filled in either mode.
        faqs()->fetchFaq(faqRow);
    } else {
        faqs()->clearFaq();
        faqs()->orderInput->text = u"2"_s;
    }
    faqs()->questionInput->text = u"반품은 어떻게 하나요?"_s;
    faqs()->answerInput->text = u"고객센터로 연락해주세요."_s;
    BoardFaqAlertDialog::open();
}

} // namespace

QList<FaultOperation> boardFaultOperations()
{
    // The notice feature name is the snackbar title for the notice cases added by hand below.
    const QString title = BoardNoticeController::featureName.toString();
    const QList<FaultOperation> faqRows = formFeatureOperations({
        .name = u"faq"_s,
        .feature = BoardFaqController::featureName.toString(),
        .showList = showBoardScreen,
        .openForm = openFaqDialog,
        .fetch = [] { return faqs()->fetchFaqList(); },
        .insert = [] { return faqs()->insertFaq(); },
        .update = [] { return faqs()->updateFaq(); },
        .remove = [] { return faqs()->deleteFaq(); },
    });
    const QList<FaultOperation> noticeRows = formFeatureOperations({
        .name = u"notice"_s,
        .feature = title,
        .showList = showBoardScreen,
        .openForm = openNoticeForm,
        .fetch = [] { return notices()->fetchNoticeList(); },
        .insert = [] { return notices()->insertNotice({}, {}); },
        .update = [] { return notices()->updateNotice({}, {}, {}, {NoticeAttachment::fromEntry(savedFile)}); },
        .remove = [] { return notices()->deleteNotice(); },
    });
    // Notice cases come first, then the FAQ cases, then the cases added by hand. limits is 2 where
    // a run can make a second request.
    return noticeRows + faqRows
        + QList<FaultOperation>{
            {.name = u"notice read"_s,
             .prepare = showBoardScreen,
             .run = [] { return notices()->fetchNotice(7); },
             .failureSnack = {title, remoteFailureText(RemoteKind::Fetch)}},
            // A save that may have stored its picture takes it back: a second request.
            {.name = u"notice insert with an image"_s,
             .prepare = [] { openNoticeForm(false); },
             .run = [] { return notices()->insertNotice({pickedImage()}, {}); },
             .failureSnack = {title, BoardNoticeController::imageUploadFailure.toString()},
             .limits = 2},
            {.name = u"notice update with a file"_s,
             .prepare = [] { openNoticeForm(true); },
             .run = [] { return notices()->updateNotice({}, {pickedFile()}, {}, {NoticeAttachment::fromEntry(savedFile)}); },
             .failureSnack = {title, BoardNoticeController::fileUploadFailure.toString()},
             .limits = 2},
            // The grid shows a broken picture in its place: no snackbar.
            {.name = u"notice picture"_s,
             .prepare = [] { openNoticeForm(true); },
             .run = showSavedImage,
             .limits = 2},
            {.name = u"notice file download"_s,
             .prepare = [] { openNoticeForm(true); },
             .run = [] { return BoardAttachmentOpener::openSavedFile(NoticeAttachment::fromEntry(savedFile)); },
             .failureSnack = {u"Fail"_s, u"파일 다운로드를 실패했습니다."_s},
             .limits = 2,
             .bytesHaveNoShape = true},
        };
}
