#pragma once

#include <QString>
#include <QStringList>

// What start-up found wrong with the .env, for the one-line report and the first-run dialog.
struct ConfigProblem
{
    enum class Kind { None, Missing, Unreadable, Empty, BadSetting };
    Kind kind = Kind::None;
    // The file read or, when none was found, where a new one belongs.
    QString path;
    // Every place looked at, in order.
    QStringList searched;
    // The setting that is wrong (BadSetting).
    QString setting;
};
