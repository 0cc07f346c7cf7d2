/*
 * Parses typed sort numbers and checks the four FAQ dialog inputs, turning them into a save record
 * or into the first error found.
 */
#include "board_faq_input.h"

#include "board_visibility.h"

using namespace Qt::StringLiterals;

// Examples: " +12 " gives 12, "-" and "" give nothing, and "１２" (full-width digits) fails the
// ASCII digit check.
std::optional<qint64> parseFaqOrder(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype start = 0;
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-'))
        start = 1;
    if (trimmed.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // ok is false on overflow, e.g. "9223372036854775808", which is one past the qint64 maximum.
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

BoardFaqInputCheck checkBoardFaqInput(const QString &visibility, const QString &order,
                                      const QString &question, const QString &answer)
{
    BoardFaqInputCheck check;
    const std::optional<qint64> parsed = parseFaqOrder(order);
    const QString cleanQuestion = question.trimmed();
    const QString cleanAnswer = answer.trimmed();
    // The else-if chain sets at most one error. The record stores the question and answer trimmed,
    // and the visibility as given.
    if (!boardVisibilities().contains(visibility))
        check.visibilityError = u"분류를 선택해주세요."_s;
    else if (!parsed)
        check.orderError = u"올바른 순서를 입력해주세요."_s;
    else if (cleanQuestion.isEmpty())
        check.questionError = u"질문을 입력해주세요"_s;
    else if (cleanAnswer.isEmpty())
        check.answerError = u"답변을 입력해주세요"_s;
    else
        check.record = QVariantMap{{u"visibility"_s, visibility},
                                   {u"order"_s, *parsed},
                                   {u"question"_s, cleanQuestion},
                                   {u"answer"_s, cleanAnswer}};
    return check;
}
