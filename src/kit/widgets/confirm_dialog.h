#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

// A yes/no question as an in-window dialog: the title, the message and the text buttons
// "아니오" and "예". Only "예" answers yes; "아니오", Escape or a click outside answer no.
//
//   const bool yes = co_await ConfirmDialog::askDelete();
//
// Object names: confirmDialog, confirmTitleLabel, confirmMessageLabel, confirmNoButton,
// confirmYesButton.
class ConfirmDialog : public QWidget
{
    Q_OBJECT

public:
    ConfirmDialog(const QString &title, const QString &message, QWidget *parent = nullptr);

    // Opens the dialog over everything and gives true only for "예".
    static QCoro::Task<bool> ask(QString title, QString message);
    // Before a record and its attachments are removed.
    static QCoro::Task<bool> askDelete();
    // Before a form with unsaved changes is left.
    static QCoro::Task<bool> askLeave();

    static constexpr QStringView deleteTitle = u"삭제";
    static constexpr QStringView deleteMessage =
        u"정말 삭제하시겠습니까?\n삭제한 내용은 되돌릴 수 없습니다.";
    static constexpr QStringView leaveTitle = u"나가기";
    static constexpr QStringView leaveMessage =
        u"저장하지 않은 변경 내용이 있습니다. 나가시겠습니까?";

    // Test seam: the next questions are answered with these, in order, at once and without
    // showing the dialog.
    static void setNextAnswer(bool yes);
    static void clearNextAnswers();
    static bool hasNextAnswer();

    QSize sizeHint() const override;
};
