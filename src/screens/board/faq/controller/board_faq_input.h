#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The sort number of a FAQ as typed: white space around it, an optional sign, decimal digits,
// within the 64-bit range. Nothing for anything else ("", "7a", "3.5", "1e3", "0x10").
std::optional<qint64> parseFaqOrder(const QString &text);

// Outcome of checking the FAQ dialog. At most one error is set (visibility, order, question,
// answer, in this order); record holds {visibility, order (qint64), question, answer} only when
// every input passes.
struct BoardFaqInputCheck
{
    QString visibilityError;
    QString orderError;
    QString questionError;
    QString answerError;
    std::optional<QVariantMap> record;
};

BoardFaqInputCheck checkBoardFaqInput(const QString &visibility, const QString &order,
                                      const QString &question, const QString &answer);
