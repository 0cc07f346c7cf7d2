#pragma once

#include <QValidator>

// Drops every white-space character from a line edit's text as it is typed or pasted, and keeps
// the cursor where the user expects it. Login IDs and passwords never contain white space, and a
// pasted ID often carries a stray blank or line break.
class IntroNoWhitespaceValidator : public QValidator
{
    Q_OBJECT

public:
    explicit IntroNoWhitespaceValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // Removes white space from text; cursor (a position in text) moves left by the number of
    // characters removed before it.
    static void removeWhitespace(QString &text, int &cursor);
    static bool isWhitespace(QChar c);
};
