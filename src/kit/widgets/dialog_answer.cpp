/*
 * Opens a QDialog and lets a coroutine await its outcome through a relay signal. The signal is
 * emitted only once, either from finished with the result code or from destroyed with Rejected.
 * chosenFiles builds on open and reads the selection inside the finished handler, while the file
 * dialog still exists.
 */
#include "kit/widgets/dialog_answer.h"

#include <QDialog>
#include <QFileDialog>

#include <QCoroSignal>

namespace DialogAnswer {

QCoro::Task<int> open(QDialog *dialog, std::function<void(QDialog &, int)> read)
{
    if (!dialog)
        co_return QDialog::Rejected;
    // The relay and the result live in this frame, which outlasts the dialog.
    DialogAnswerRelay relay;
    int result = QDialog::Rejected;
    // done lets the relay fire only once, because a dialog that finishes and is then destroyed
    // triggers both handlers.
    bool done = false;
    QObject::connect(dialog, &QDialog::finished, &relay, [&, dialog](int code) {
        if (done)
            return;
        done = true;
        result = code;
        if (read)
            read(*dialog, code);
        Q_EMIT relay.answered();
    });
    QObject::connect(dialog, &QObject::destroyed, &relay, [&] {
        if (done)
            return;
        done = true;
        Q_EMIT relay.answered();
    });
    dialog->open();
    co_await qCoro(&relay, &DialogAnswerRelay::answered);
    co_return result;
}

QCoro::Task<QStringList> chosenFiles(QFileDialog *dialog)
{
    QStringList chosen;
    const std::function<void(QDialog &, int)> read = [&chosen](QDialog &shown, int code) {
        if (code == QDialog::Accepted)
            chosen = static_cast<QFileDialog &>(shown).selectedFiles();
    };
    const int code = co_await open(dialog, read);
    if (code != QDialog::Accepted)
        chosen.clear();
    co_return chosen;
}

} // namespace DialogAnswer
