#include "pages/intro/components/intro_no_whitespace_validator.h"

IntroNoWhitespaceValidator::IntroNoWhitespaceValidator(QObject *parent)
    : QValidator(parent)
{
}

bool IntroNoWhitespaceValidator::isWhitespace(QChar c)
{
    // QChar::isSpace covers the Unicode separators and the ASCII controls \t..\r; the byte-order
    // mark is added because pasted text from some editors starts with it.
    return c.isSpace() || c == QChar(0xFEFF);
}

void IntroNoWhitespaceValidator::removeWhitespace(QString &text, int &cursor)
{
    QString kept;
    kept.reserve(text.size());
    int newCursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWhitespace(text.at(i)))
            continue;
        if (i < cursor)
            ++newCursor;
        kept.append(text.at(i));
    }
    if (cursor > text.size())
        newCursor = int(kept.size());
    text = kept;
    cursor = newCursor;
}

QValidator::State IntroNoWhitespaceValidator::validate(QString &input, int &pos) const
{
    removeWhitespace(input, pos);
    return Acceptable;
}

void IntroNoWhitespaceValidator::fixup(QString &input) const
{
    int pos = int(input.size());
    removeWhitespace(input, pos);
}
