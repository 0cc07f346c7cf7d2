/*
 * Exports a sheet in three steps: suggest a path, ask for a save path through
 * ExportSaveDialog::pick, then write the xlsx and report the outcome by snackbar. pick first uses
 * answers queued by setNextAnswer, oldest first, from one process-wide list. Only when that list
 * is empty does it open a real QFileDialog. In both cases an empty answer means cancelled.
 */
#include "kit/widgets/list_export.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <QCoroSignal>

#include "kit/widgets/desktop_opener.h"
#include "kit/widgets/dialog_answer.h"
#include "ui/custom_snackbar.h"

using namespace Qt::StringLiterals;

namespace {

// A function-local static, so the list exists from its first use and is shared by every caller.
QList<QString> &queued()
{
    static QList<QString> answers;
    return answers;
}

} // namespace

void ExportSaveDialog::setNextAnswer(const QString &path)
{
    queued().append(path);
}

void ExportSaveDialog::clearNextAnswers()
{
    queued().clear();
}

QString ExportSaveDialog::suggestedPath(const QString &listName, const QDateTime &at)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + u'/' + listName + u'_' + at.toString(u"yyyyMMdd_HHmm"_s) + u".xlsx"_s;
}

QCoro::Task<QString> ExportSaveDialog::pick(QWidget *parent, QString suggestedPath)
{
    if (!queued().isEmpty()) {
        // Answer on a later turn of the event loop, as the real dialog does.
        const QString answer = queued().takeFirst();
        // The timer lives in the coroutine frame, so it survives across the co_await. Its zero
        // interval fires it on the next event-loop turn.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await qCoro(&timer, &QTimer::timeout);
        co_return answer;
    }
    // The dialog is parented to the top-level window. WA_DeleteOnClose frees it once it closes, so
    // this coroutine never deletes it.
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, u"엑셀 내보내기"_s);
    dialog->setObjectName(u"exportSaveFileDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(u"Excel (*.xlsx)"_s);
    // The default suffix appends .xlsx when the user types a name without an extension.
    dialog->setDefaultSuffix(u"xlsx"_s);
    dialog->selectFile(suggestedPath);
    dialog->setWindowModality(Qt::ApplicationModal);
    const QStringList chosen = co_await DialogAnswer::chosenFiles(dialog);
    // No chosen file gives an empty path, which callers read as cancelled. Otherwise the first
    // file is made absolute.
    const QString path = chosen.isEmpty() ? QString() : QFileInfo(chosen.constFirst()).absoluteFilePath();
    co_return path;
}

QCoro::Task<bool> exportToSpreadsheet(QWidget *parent, ExportSheet sheet)
{
    // One timestamp feeds both the suggested name and writeXlsx, so the two agree.
    const QDateTime now = QDateTime::currentDateTime();
    const QString suggested = ExportSaveDialog::suggestedPath(sheet.listName, now);
    const QString path = co_await ExportSaveDialog::pick(parent, suggested);
    // A cancel returns false and shows no snackbar.
    if (path.isEmpty())
        co_return false;
    if (!writeXlsx(sheet, path, now)) {
        CustomSnackbar::showFailSnackbar(u"Fail"_s, u"엑셀 파일 저장을 실패했습니다."_s);
        co_return false;
    }
    CustomSnackbar::showSuccessSnackbar(u"Success"_s, u"엑셀 파일을 저장했습니다."_s,
                                        {u"열기"_s, [path] { DesktopOpener::openWithSnackbar(path); }});
    co_return true;
}
