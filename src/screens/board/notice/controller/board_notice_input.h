#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Outcome of checking the notice form. At most one error is set (the first failing input, in
// the order visibility, date, title, content); record holds {isFixed, visibility, date, title,
// content} with trimmed texts only when every input passes.
struct BoardNoticeInputCheck
{
    QString visibilityError;
    QString dateError;
    QString titleError;
    QString contentError;
    std::optional<QVariantMap> record;
};

BoardNoticeInputCheck checkBoardNoticeInput(bool isFixed, const QString &visibility,
                                            const QString &date, const QString &title,
                                            const QString &content);
