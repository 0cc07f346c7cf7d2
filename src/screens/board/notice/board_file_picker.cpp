/*
 * Wraps the multi-select open-file dialog. Answers queued with setNextAnswer are handed out first,
 * one per pick, in the order they were queued; only when the queue is empty does a real
 * QFileDialog appear.
 */
#include "screens/board/notice/board_file_picker.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <QCoroSignal>

#include "kit/widgets/dialog_answer.h"

using namespace Qt::StringLiterals;

namespace {

// A function-local static, so the queue is shared by every call and outlives each pick.
QList<BoardFilePicker::Answer> &queued()
{
    static QList<BoardFilePicker::Answer> answers;
    return answers;
}

} // namespace

void BoardFilePicker::setNextAnswer(const Answer &answer)
{
    queued().append(answer);
}

void BoardFilePicker::clearNextAnswers()
{
    queued().clear();
}

bool BoardFilePicker::hasNextAnswer()
{
    return !queued().isEmpty();
}

QCoro::Task<BoardFilePicker::Answer> BoardFilePicker::pick(QWidget *parent, QString title, QString filter)
{
    if (!queued().isEmpty()) {
        // Answer on a later turn of the event loop, as the real dialog does.
        const Answer answer = queued().takeFirst();
        // The timer lives in the coroutine frame, so it stays alive until its zero-delay timeout
        // resumes the pick.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await qCoro(&timer, &QTimer::timeout);
        co_return answer;
    }
    // The dialog is parented to the caller's window, and WA_DeleteOnClose frees it once it closes.
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setObjectName(u"boardOpenFileDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    if (!filter.isEmpty())
        dialog->setNameFilter(filter);
    dialog->setWindowModality(Qt::ApplicationModal);
    const QStringList chosen = co_await DialogAnswer::chosenFiles(dialog);
    co_return Answer{chosen};
}
