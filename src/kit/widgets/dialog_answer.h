#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>

class QDialog;
class QFileDialog;

// Awaiting a dialog's finished signal resumes the coroutine on a later turn of the event loop,
// when a dialog with WA_DeleteOnClose (or one deleted by its parent) may already be gone. The
// answer is therefore read in the signal's own handler, while the dialog certainly exists; the
// coroutine only picks it up. A dialog destroyed without finishing counts as rejected.
namespace DialogAnswer {

// Opens `dialog` window-modally and answers its result code; `read` (may be empty) runs inside
// the finished handler with the dialog and that code.
QCoro::Task<int> open(QDialog *dialog, std::function<void(QDialog &, int)> read = {});

// The paths chosen in a file dialog; empty when it was cancelled or closed.
QCoro::Task<QStringList> chosenFiles(QFileDialog *dialog);

} // namespace DialogAnswer

// Emitted once by DialogAnswer::open when the answer has been read.
class DialogAnswerRelay : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};
