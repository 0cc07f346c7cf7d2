#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <variant>

// The native open-file dialog with multiple selection, behind a seam: tests queue the next
// answers instead of clicking a dialog they cannot reach.
class BoardFilePicker
{
public:
    struct Failure
    {
    };
    // Chosen paths (empty: cancelled), or a failure of the dialog itself.
    using Answer = std::variant<QStringList, Failure>;

    // filter in the dialog's form, e.g. "이미지 (*.png *.jpg)"; empty: any file.
    static QCoro::Task<Answer> pick(QWidget *parent, QString title, QString filter);

    static void setNextAnswer(const Answer &answer);
    static void clearNextAnswers();
    static bool hasNextAnswer();
};
