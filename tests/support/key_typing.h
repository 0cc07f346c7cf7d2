#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace TestGui {

// Key presses carrying each character (Korean too, as an input method hands it over), at the
// cursor: formatters and completers see every key.
inline void typeKeys(QWidget *widget, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Replaces the field's text key by key: focus, select all, Delete for an empty text, else the
// keys.
inline void replaceByKeys(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        typeKeys(edit, text);
}

} // namespace TestGui
