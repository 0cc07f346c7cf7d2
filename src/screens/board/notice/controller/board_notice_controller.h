#pragma once

#include "board_notice_save.h"

#include "kit/check_field_state.h"
#include "kit/choice_field_state.h"
#include "kit/controller.h"
#include "kit/date_field_state.h"
#include "kit/record_id.h"
#include "kit/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Notices of the board: the list of the notice tab and the state of the notice form. Images and
// files picked in the form are the form's own; it hands them to insertNotice and updateNotice.
// Remote operations live one kind per source file.
struct ListFetch;
class BoardNoticeController : public Controller
{
    Q_OBJECT

public:
    explicit BoardNoticeController(QObject *parent = nullptr);
    ~BoardNoticeController() override;

    void onInit() override;

    // id, date, is_fixed, visibility, title of every notice, pinned first, newest first.
    QProperty<QList<QVariantMap>> noticeList;
    // The full row being edited; without an "id" the form adds a new notice.
    QProperty<QVariantMap> notice;
    CheckFieldState *const isFixed = field<CheckFieldState>();
    ChoiceFieldState *const visibility = field<ChoiceFieldState>(QStringLiteral("public"));
    DateFieldState *const dateInput = field<DateFieldState>();
    TextFieldState *const titleInput = field<TextFieldState>();
    TextFieldState *const contentInput = field<TextFieldState>();

    bool isEditing() const { return hasRecordId(notice.value()); }

    void clearNotice();
    // {isFixed, visibility, date, title, content}, or nothing after marking the first bad input.
    std::optional<QVariantMap> checkInputData();

    // Fetch
    QCoro::Task<bool> fetchNoticeList();
    QCoro::Task<bool> fetchNotice(qint64 id);
    // Loads the form from a stored row; what a row lacks reads as empty or the default choice.
    void fillNotice(const QVariantMap &row);
    // Insert: local paths of the picked images and files, uploaded in this order.
    QCoro::Task<bool> insertNotice(QStringList pickedImages, QStringList pickedFiles);
    // Update: the kept entries stay first, in their present order, then the new uploads.
    QCoro::Task<bool> updateNotice(QStringList pickedImages, QStringList pickedFiles,
                                   QList<QVariantMap> savedImgs, QList<QVariantMap> savedFiles);
    // Delete
    QCoro::Task<bool> deleteNotice();

    static constexpr QStringView featureName = u"공지사항";
    static constexpr QStringView imageUploadFailure = u"이미지 업로드를 실패했습니다.";
    static constexpr QStringView fileUploadFailure = u"파일 업로드를 실패했습니다.";

private:
    // Insert and update: the checked form and the save's attachments, written in one way.
    QCoro::Task<bool> saveNotice(RemoteKind kind, NoticeSave save);

    // The list read, for the fetch and for reading again after a lost connection.
    ListFetch listFetch();
    // Keeps the list current with the changes colleagues make.
    void watchListChanges();
};
