#pragma once

#include "kit/widgets/form_scaffold.h"

#include "screens/board/notice/notice.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStringList>
#include <QVariantMap>

class BoardNoticeController;
class BoardNoticeFileList;
class BoardNoticeImageGrid;
class QWidget;

// The notice page's route: it opens by this name (app/routes.cpp builds it).
inline constexpr QStringView boardNoticeFormRoute = u"/board/notice";

// The notice page: pinned toggle, visibility, posting date, title, images, body and attached
// files. Picked images and files and the kept saved entries are the form's own until "등록" or
// "수정" hands them to the controller; leaving by the back button discards them.
class BoardNoticeForm : public FormScaffold
{
    Q_OBJECT

public:
    explicit BoardNoticeForm(QWidget *parent = nullptr);

    QStringList pickedImages() const { return m_pickedImages; }
    QStringList pickedFiles() const { return m_pickedFiles; }
    QList<NoticeAttachment> savedImgs() const { return m_savedImgs; }
    QList<NoticeAttachment> savedFiles() const { return m_savedFiles; }
    BoardNoticeImageGrid *imageGrid() const { return m_grid; }
    BoardNoticeFileList *fileList() const { return m_files; }

    static constexpr int contentWidth = 560;

private:
    void pickImages();
    void pickFiles();
    void addPicked(const QStringList &paths, bool images);
    void rebuildImages();
    void rebuildFiles();
    void openImage(int index);
    void removeImage(int index);
    void openFile(int index);
    void removeFile(int index);

    QPointer<BoardNoticeController> m_controller;
    QStringList m_pickedImages;
    QStringList m_pickedFiles;
    QList<NoticeAttachment> m_savedImgs;
    QList<NoticeAttachment> m_savedFiles;
    BoardNoticeImageGrid *m_grid = nullptr;
    BoardNoticeFileList *m_files = nullptr;
    QWidget *m_noFilesGap = nullptr;
};
