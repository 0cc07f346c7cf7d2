/*
 * Shows a yes/no question as an in-window dialog through the Navigator and turns its close value
 * into a bool. Each answer button calls Navigator::back with its bool, and ask awaits the QVariant
 * that showDialog's task yields. Anything other than a true bool counts as no. A process-wide
 * queue filled by setNextAnswer lets ask return without showing the dialog, taking one queued
 * answer per question, in order.
 */
#include "kit/widgets/confirm_dialog.h"

#include "kit/widgets/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QList<bool> &queuedAnswers()
{
    // The function-local static is created on first use and shared by every call in the process.
    static QList<bool> answers;
    return answers;
}

QPushButton *answerButton(const QString &text, const QString &name, bool answer)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setProperty("variant", u"text"_s);
    // The button is the connection's context, so the handler goes when the button does.
    QObject::connect(button, &QPushButton::clicked, button,
                     [answer] { Navigator::instance().back(QVariant(answer)); });
    return button;
}

} // namespace

ConfirmDialog::ConfirmDialog(const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"confirmDialog"_s);
    setAccessibleName(title);
    setAccessibleDescription(message);

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(u"confirmTitleLabel"_s);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);

    auto *messageLabel = new QLabel(message);
    messageLabel->setObjectName(u"confirmMessageLabel"_s);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setWordWrap(true);

    // No is added to the row first, so it sits to the left of yes.
    QPushButton *no = answerButton(u"아니오"_s, u"confirmNoButton"_s, false);
    QPushButton *yes = answerButton(u"예"_s, u"confirmYesButton"_s, true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(no);
    buttons->addWidget(yes);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(messageLabel);
    layout->addLayout(buttons);

    // The focus starts on the safe answer.
    setFocusProxy(no);
}

QSize ConfirmDialog::sizeHint() const
{
    // The width is fixed at 400, and the height follows the layout, which includes the wrapped
    // message.
    return {400, QWidget::sizeHint().height()};
}

QCoro::Task<bool> ConfirmDialog::ask(QString title, QString message)
{
    // A queued answer comes at once, so the question's caller goes on within the same click.
    if (!queuedAnswers().isEmpty())
        co_return queuedAnswers().takeFirst();
    // A click outside or Escape closes it with nothing, which is no.
    QCoro::Task<QVariant> shown = Navigator::instance().showDialog(
        [title, message] { return new ConfirmDialog(title, message); }, true);
    const QVariant answer = co_await shown;
    // A dialog closed with nothing gives an invalid QVariant, whose typeId is not Bool, so it
    // reads as no.
    const bool yes = answer.typeId() == QMetaType::Bool && answer.toBool();
    co_return yes;
}

QCoro::Task<bool> ConfirmDialog::askDelete()
{
    // The QStringView constants become QStrings for ask's by-value parameters, which the coroutine
    // keeps in its own frame.
    return ask(deleteTitle.toString(), deleteMessage.toString());
}

QCoro::Task<bool> ConfirmDialog::askLeave()
{
    return ask(leaveTitle.toString(), leaveMessage.toString());
}

void ConfirmDialog::setNextAnswer(bool yes)
{
    queuedAnswers().append(yes);
}

void ConfirmDialog::clearNextAnswers()
{
    queuedAnswers().clear();
}

bool ConfirmDialog::hasNextAnswer()
{
    return !queuedAnswers().isEmpty();
}
