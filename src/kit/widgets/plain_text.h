#pragma once

#include <QString>

// A stored text (a file name, a title) as a button's text: a button reads "&" as the mark of a
// shortcut letter, so "R&D 계획.pdf" would show as "RD 계획.pdf". Labels that show stored text
// take Qt::PlainText instead, so that "<b>" is not read as markup.
inline QString buttonText(QString stored)
{
    return stored.replace(u'&', QStringLiteral("&&"));
}
