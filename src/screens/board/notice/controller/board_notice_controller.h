#pragma once

#include "screens/board/notice/controller/board_notice_attachments.h"
#include "screens/board/notice/controller/board_visibility.h"
#include "screens/board/notice/notice.h"

#include "kit/state/check_field_state.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/date_field_state.h"
#include "kit/state/field_table.h"
#include "kit/state/record_controller.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Notices of the board: the list of the notice tab and the state of the notice form. The list,
// the record and their operations are the kit's record controller configured for table
// "notices"; the fields are one table. What is the notice's own are its attachments: images and
// files picked in the form stay the form's until insertNotice and updateNotice upload them
// before the row is written, and stored objects go once no written row names them.
class BoardNoticeController : public Controller
{
    Q_OBJECT

public:
    explicit BoardNoticeController(QObject *parent = nullptr);
    ~BoardNoticeController() override;

    void onInit() override;

    // Every notice, pinned first, newest first: id, date, is_fixed, visibility and title as read
    // (a save or a colleague's change lists its whole row).
    QProperty<QList<QVariantMap>> noticeList;
    // The full row being edited; without an "id" the form adds a new notice.
    QProperty<QVariantMap> notice;
    CheckFieldState *const isFixed = field<CheckFieldState>();
    ChoiceFieldState *const visibility = field<ChoiceFieldState>(QStringLiteral("public"));
    DateFieldState *const dateInput = field<DateFieldState>();
    TextFieldState *const titleInput = field<TextFieldState>();
    TextFieldState *const contentInput = field<TextFieldState>();

    bool isEditing() const { return m_records.recordId().has_value(); }

    void clearNotice() { m_records.clear(); }
    // The row a save writes without its attachments (is_fixed, visibility, date, title, content
    // trimmed), or nothing after marking the first bad input.
    std::optional<QVariantMap> checkInputData();

    // A read empties the form afterwards.
    QCoro::Task<bool> fetchNoticeList() { return m_records.fetchList(); }
    QCoro::Task<bool> fetchNotice(qint64 id) { return m_records.fetchRecord(QString::number(id)); }
    // Loads the form from a stored row; what a row lacks reads as empty or the default choice.
    void fillNotice(const QVariantMap &row) { m_records.load(row); }
    // Insert: local paths of the picked images and files, uploaded in this order.
    QCoro::Task<bool> insertNotice(QStringList pickedImages, QStringList pickedFiles);
    // Update: the kept entries stay first, in their present order, then the new uploads.
    QCoro::Task<bool> updateNotice(QStringList pickedImages, QStringList pickedFiles,
                                   QList<NoticeAttachment> keptImgs, QList<NoticeAttachment> keptFiles);
    // The row goes first; its objects only once it is gone.
    QCoro::Task<bool> deleteNotice();

    static constexpr QStringView featureName = u"공지사항";
    static constexpr QStringView imageUploadFailure = u"이미지 업로드를 실패했습니다.";
    static constexpr QStringView fileUploadFailure = u"파일 업로드를 실패했습니다.";

private:
    // "상단 고정": a tick, never refused.
    const RecordPart<Notice> m_pinned{
        .load = [this](const Notice &record) { isFixed->load(record.isFixed); },
        .take =
            [this](Notice &record) {
                record.isFixed = isFixed->checked.value();
                return true;
            },
        .isModified = [this] { return isFixed->isModified(); },
    };
    // In the order they are checked. A stored visibility outside the list opens as "public".
    const FieldTable<Notice> m_fields{
        {.part = &m_pinned},
        {.member = &Notice::visibility, .choice = visibility, .choices = &boardVisibilities(),
         .fallback = QStringLiteral("public"), .errorText = QStringLiteral("분류를 선택해주세요.")},
        {.member = &Notice::date, .state = dateInput, .errorText = QStringLiteral("날짜를 선택해주세요")},
        {.member = &Notice::title, .state = titleInput, .errorText = QStringLiteral("제목을 입력해주세요")},
        {.member = &Notice::content, .state = contentInput, .errorText = QStringLiteral("내용을 입력해주세요")},
    };
    // The attachments of the write being started, taken by the record controller's write as it
    // is built (insertNotice, updateNotice and deleteNotice set it just before).
    NoticeAttachmentSave m_save;
    RecordController m_records;
};
