/*
 * Builds the notice form page on top of FormScaffold, with its fields bound to the registered
 * BoardNoticeController, an image grid and a file list. Each list is shown as saved entries first,
 * then locally picked paths, and every index the grid or file list emits counts across both parts.
 * Saved entries come from the stored notice, and only when editing. Picks go through
 * BoardFilePicker, then addPicked filters them by readability and storage size and rebuilds the
 * view. Removals drop the entry from whichever part the index falls in. On submit the lists go to
 * the controller's update or insert call, and the form is deleted afterwards.
 */
#include "screens/board/notice/board_notice_form.h"

#include "screens/board/notice/board_attachment_opener.h"
#include "screens/board/notice/board_file_picker.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/controller/board_notice_date.h"
#include "screens/board/notice/board_notice_file_list.h"
#include "screens/board/notice/board_notice_image_grid.h"
#include "screens/board/notice/controller/board_visibility.h"
#include "components/custom_image_viewer/custom_image_viewer.h"

#include "kit/state/bound_task.h"
#include "kit/state/check_field_state.h"
#include "kit/widgets/field_binding.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/custom_snackbar.h"
#include "ui/svg_icon.h"
#include "utils/storage_path.h"
#include "utils/upload_storage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Reads the edit flag straight from the registry. The base class is built before m_controller is
// set, so the constructor's initializer list cannot use that member.
bool editingNow()
{
    return Registry::instance().find<BoardNoticeController>()->isEditing();
}

// "상단 고정" with a ticked or empty box in the accent colour; a click anywhere flips it.
QToolButton *pinnedToggle(CheckFieldState *state, QWidget *parent)
{
    // FieldBinding ties the toggle to the checkbox state. paint then picks the ticked or empty
    // icon from isChecked and colours it with the current theme's primary colour.
    auto *toggle = new QToolButton(parent);
    toggle->setObjectName(u"boardNoticeFixedCheckBox"_s);
    toggle->setText(u"상단 고정"_s);
    toggle->setAccessibleName(u"상단 고정"_s);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setIconSize(QSize(24, 24));
    toggle->setAutoRaise(true);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(u"QToolButton { border: none; background: transparent; padding: 2px; }"_s);
    FieldBinding::bind(state, toggle);
    auto paint = [toggle] {
        const QColor accent = colorScheme(ThemeMode::instance().mode()).primary;
        toggle->setIcon(svgIcon(toggle->isChecked() ? u":/board/check_box.svg"_s
                                                    : u":/board/check_box_outline_blank.svg"_s,
                                accent));
    };
    // Repainting on both toggled and modeChanged keeps the icon in step with the value and the
    // theme. The direct call draws the icon for whatever state holds at construction.
    QObject::connect(toggle, &QToolButton::toggled, toggle, paint);
    QObject::connect(&ThemeMode::instance(), &ThemeMode::modeChanged, toggle, paint);
    paint();
    return toggle;
}

// The lists are shown saved entries first, then picked paths; index counts across both.
void removeShownAt(QList<NoticeAttachment> &saved, QStringList &picked, int index)
{
    // Example: with 2 saved and 3 picked entries, index 1 removes saved[1], and index 3 removes
    // picked[1]. Index 5 or more matches neither branch, so nothing changes.
    if (index < saved.size())
        saved.removeAt(index);
    else if (index - saved.size() < picked.size())
        picked.removeAt(index - saved.size());
}

QLabel *sectionLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

// The title and edit flag both come from editingNow, because the controller member is not yet set
// while the base is being built.
BoardNoticeForm::BoardNoticeForm(QWidget *parent)
    : FormScaffold(Page, u"boardNotice"_s, editingNow(), editingNow() ? u"공지사항 수정"_s : u"공지사항 등록"_s,
                   parent),
      m_controller(Registry::instance().find<BoardNoticeController>())
{
    setObjectName(u"boardNoticeForm"_s);
    BoardNoticeController *c = m_controller;
    // The stored row is parsed once. Its date seeds the date picker, and only in edit mode do its
    // images and files become the saved lists. When inserting, the saved lists stay empty, so
    // every shown entry is a picked path.
    const Notice stored = Notice::fromRow(c->notice.value());
    if (isEditing()) {
        m_savedImgs = stored.imgs;
        m_savedFiles = stored.files;
    }

    FormBody *form = body();
    form->setContentWidth(0, contentWidth);
    form->setContentMargins(16, 16, 16, 80);
    form->setGroupSpacing(24);

    form->addWidget(pinnedToggle(c->isFixed, form->content()));
    form->addComboBox(u"Visibility"_s, u" 분류"_s, c->visibility, boardVisibilities(), u"분류"_s);
    // The picker opens on the stored date, not on what was picked since.
    const QString storedDate = stored.date;
    // The date is captured by value, so each opening of the picker is computed from that date and
    // today's date, whatever dateInput holds by then.
    form->addDateField(u"Date"_s, u" 게시 날짜"_s, c->dateInput, [storedDate] {
        return noticePickerInitialDate(storedDate, QDate::currentDate());
    });
    form->addTextArea(u"Title"_s, u" 제목"_s, c->titleInput, u"제목을 입력해주세요"_s, 1);

    auto *images = new QWidget(form->content());
    auto *imagesColumn = new QVBoxLayout(images);
    imagesColumn->setContentsMargins(0, 0, 0, 0);
    imagesColumn->setSpacing(8);
    imagesColumn->addWidget(sectionLabel(u"boardNoticeImagesLabel"_s, u" 이미지"_s, images));
    m_grid = new BoardNoticeImageGrid(images);
    imagesColumn->addWidget(m_grid);
    form->addWidget(images);

    form->addTextArea(u"Content"_s, u" 내용"_s, c->contentInput, u"내용을 입력해주세요"_s, 4);

    auto *filesHeader = new QWidget(form->content());
    auto *headerRow = new QHBoxLayout(filesHeader);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(sectionLabel(u"boardNoticeFilesLabel"_s, u" 첨부파일"_s, filesHeader));
    headerRow->addStretch(1);
    auto *addFile = new QPushButton(u"파일"_s, filesHeader);
    addFile->setObjectName(u"boardNoticeAddFileButton"_s);
    addFile->setAccessibleName(u"파일 추가"_s);
    addFile->setProperty("variant", u"outlined"_s);
    addFile->setIcon(svgIcon(u":/board/add.svg"_s, colorScheme(ThemeMode::instance().mode()).primary));
    headerRow->addWidget(addFile);
    form->addWidget(filesHeader);

    // rebuildFiles makes exactly one of the file list and the 32-pixel gap visible. With no files,
    // the area still keeps some height.
    m_files = new BoardNoticeFileList(form->content());
    m_noFilesGap = new QWidget(form->content());
    m_noFilesGap->setFixedHeight(32);
    auto *filesArea = new QWidget(form->content());
    auto *filesColumn = new QVBoxLayout(filesArea);
    filesColumn->setContentsMargins(0, 0, 0, 0);
    filesColumn->addWidget(m_files);
    filesColumn->addWidget(m_noFilesGap);
    form->addWidget(filesArea);

    // The grid and file list report indices in shown order; each handler maps them back onto the
    // saved and picked lists.
    connect(m_grid, &BoardNoticeImageGrid::addClicked, this, &BoardNoticeForm::pickImages);
    connect(m_grid, &BoardNoticeImageGrid::imageClicked, this, &BoardNoticeForm::openImage);
    connect(m_grid, &BoardNoticeImageGrid::removeClicked, this, &BoardNoticeForm::removeImage);
    connect(addFile, &QPushButton::clicked, this, &BoardNoticeForm::pickFiles);
    connect(m_files, &BoardNoticeFileList::openClicked, this, &BoardNoticeForm::openFile);
    connect(m_files, &BoardNoticeFileList::removeClicked, this, &BoardNoticeForm::removeFile);
    // Fills both views once; when editing, they show the saved entries.
    rebuildImages();
    rebuildFiles();

    // The flag is captured by value, so submit chooses update or insert from how the form was
    // opened.
    const bool editing = isEditing();
    // The form is deleted after submit. This is why the submit lambda reads the lists at press
    // time and nothing touches the form afterwards.
    setDeleteAfterSubmit(true);
    // The lists are read when the button is pressed; the write never touches the form after.
    setActions({
        .owner = c,
        .submit =
            [this, c, editing] {
                // The update call also receives the saved lists as they stand after any removals.
                // The insert call gets only the picked paths, since an inserted notice has no
                // saved entries.
                return editing ? c->updateNotice(m_pickedImages, m_pickedFiles, m_savedImgs, m_savedFiles)
                               : c->insertNotice(m_pickedImages, m_pickedFiles);
            },
        .remove = [c] { return c->deleteNotice(); },
        .refresh = [c] { return c->fetchNoticeList(); },
        .table = Notice::table(),
        .record = [c] { return c->notice.value(); },
    });
}

// Saved images are addressed through the opener's saved-image address, picked ones by their local
// path. The order must match openImage and removeShownAt, or a click would act on the wrong
// picture.
void BoardNoticeForm::rebuildImages()
{
    QList<BoardGridImage> images;
    for (const NoticeAttachment &entry : std::as_const(m_savedImgs))
        images.append({BoardAttachmentOpener::savedImageAddress(entry), entry.name});
    for (const QString &path : std::as_const(m_pickedImages))
        images.append({path, localBaseName(path)});
    m_grid->setImages(images);
}

// Names are listed saved first, then picked, the same split that openFile and removeShownAt use.
void BoardNoticeForm::rebuildFiles()
{
    QStringList names;
    for (const NoticeAttachment &entry : std::as_const(m_savedFiles))
        names << entry.name;
    for (const QString &path : std::as_const(m_pickedFiles))
        names << localBaseName(path);
    m_files->setNames(names);
    // When names is empty, the list hides and the gap shows; otherwise the reverse.
    m_files->setVisible(!names.isEmpty());
    m_noFilesGap->setVisible(names.isEmpty());
}

// Rebuilds the same list, in the same order, as rebuildImages, so the clicked index picks the same
// picture the grid showed.
void BoardNoticeForm::openImage(int index)
{
    QList<ViewerImage> images;
    for (const NoticeAttachment &entry : std::as_const(m_savedImgs))
        images.append({BoardAttachmentOpener::savedImageAddress(entry), entry.name});
    for (const QString &path : std::as_const(m_pickedImages))
        images.append({path, localBaseName(path)});
    // An out-of-range index does nothing rather than opening the viewer.
    if (index < 0 || index >= images.size())
        return;
    // The viewer gets its own copy of the list and the starting index, and it is pushed through
    // the navigator without waiting for the result.
    runDetached(Navigator::instance().push([index, images] { return new CustomImageViewer(index, images); }));
}

void BoardNoticeForm::removeImage(int index)
{
    // Nothing leaves the bucket before the notice is saved.
    removeShownAt(m_savedImgs, m_pickedImages, index);
    // Rebuilding recreates every cell, so the indices after the removed one shift down by one.
    rebuildImages();
}

void BoardNoticeForm::openFile(int index)
{
    // Same split as removeShownAt. For example, with 2 saved files, index 2 opens picked[0] as a
    // local file, and index 1 opens saved[1] through the saved-file path.
    if (index < m_savedFiles.size())
        runFor(this, BoardAttachmentOpener::openSavedFile(m_savedFiles.at(index)));
    else if (index - m_savedFiles.size() < m_pickedFiles.size())
        runFor(this, BoardAttachmentOpener::openLocalFile(m_pickedFiles.at(index - m_savedFiles.size())));
}

void BoardNoticeForm::removeFile(int index)
{
    removeShownAt(m_savedFiles, m_pickedFiles, index);
    rebuildFiles();
}

void BoardNoticeForm::pickImages()
{
    runFor(this,
           BoardFilePicker::pick(this, u"이미지 선택"_s, u"이미지 (*.bmp *.gif *.jpeg *.jpg *.png *.webp)"_s),
           [this](const BoardFilePicker::Answer &answer) {
               // A Failure answer shows the image error snackbar and adds nothing; otherwise the
               // answer holds the chosen paths.
               if (std::holds_alternative<BoardFilePicker::Failure>(answer)) {
                   CustomSnackbar::showFailSnackbar(u"Fail"_s, u"이미지 가져오기를 실패했습니다."_s);
                   return;
               }
               addPicked(std::get<QStringList>(answer), true);
           });
}

void BoardNoticeForm::pickFiles()
{
    runFor(this, BoardFilePicker::pick(this, u"파일 선택"_s, QString()),
           [this](const BoardFilePicker::Answer &answer) {
               // Same handling as pickImages, with the file message and a picker given an empty
               // filter string.
               if (std::holds_alternative<BoardFilePicker::Failure>(answer)) {
                   CustomSnackbar::showFailSnackbar(u"Fail"_s, u"파일 가져오기를 실패했습니다."_s);
                   return;
               }
               addPicked(std::get<QStringList>(answer), false);
           });
}

void BoardNoticeForm::addPicked(const QStringList &paths, bool images)
{
    // Cancelled: nothing added, nothing shown.
    if (paths.isEmpty())
        return;
    // Each path lands in exactly one bucket. The unreadable test runs first (empty path, not a
    // regular file, or not readable), then the size test against the limit; anything else is
    // accepted. Rejected paths are reported by base name only.
    const qint64 limit = storageFileSizeLimit();
    QStringList accepted;
    QStringList tooLarge;
    QStringList unreadable;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile() || !info.isReadable())
            unreadable << localBaseName(path);
        else if (info.size() > limit)
            tooLarge << localBaseName(path);
        else
            accepted << path;
    }
    // Accepted paths are appended even when others in the same pick were rejected, so a mixed pick
    // still adds the good files.
    if (images)
        m_pickedImages << accepted;
    else
        m_pickedFiles << accepted;
    if (images)
        rebuildImages();
    else
        rebuildFiles();

    const QString failure = images ? u"이미지 가져오기를 실패했습니다."_s : u"파일 가져오기를 실패했습니다."_s;
    // Only one snackbar is shown: too-large takes precedence over unreadable, and success appears
    // only when nothing was rejected. The limit is shown in whole MB by integer division; for
    // example, a limit of 10485760 bytes reads as 10.
    if (!tooLarge.isEmpty()) {
        CustomSnackbar::showFailSnackbar(u"Fail"_s, failure + u" %1MB를 넘는 파일: "_s.arg(limit / (1024 * 1024))
                                                        + tooLarge.join(u", "_s));
    } else if (!unreadable.isEmpty()) {
        CustomSnackbar::showFailSnackbar(u"Fail"_s, failure + u" 읽을 수 없는 파일: "_s + unreadable.join(u", "_s));
    } else {
        CustomSnackbar::showSuccessSnackbar(u"Success"_s, images ? u"이미지를 성공적으로 가져왔습니다."_s
                                                                 : u"파일을 성공적으로 가져왔습니다."_s);
    }
}
