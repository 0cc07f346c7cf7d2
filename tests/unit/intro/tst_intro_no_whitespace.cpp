/*
 * Checks IntroNoWhitespaceValidator both as a plain function and as the validator of a QLineEdit.
 * removeWhitespace edits a text and its cursor in place. The widget tests type, paste and insert
 * through the validator to confirm that no whitespace reaches the field and that the caret lands
 * where the remaining text puts it.
 */
#include "pages/intro/components/intro_no_whitespace_validator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestIntroNoWhitespace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removeWhitespace_data();
    void removeWhitespace();
    void typingSkipsSpaces_data();
    void typingSkipsSpaces();
    void pasteArrivesWithoutSpaces_data();
    void pasteArrivesWithoutSpaces();
    void spaceTypedInTheMiddleKeepsCursor();
};

void TestIntroNoWhitespace::removeWhitespace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");

    QTest::newRow("no space") << u"admin"_s << 5 << u"admin"_s << 5;
    QTest::newRow("empty") << QString() << 0 << QString() << 0;
    QTest::newRow("only spaces") << u" \t "_s << 3 << QString() << 0;
    QTest::newRow("around, cursor at end") << u"  admin  "_s << 9 << u"admin"_s << 5;
    // The cursor moves left by the number of removed characters that stood before it. With the
    // cursor at 3, one space sits before it, so 3 becomes 2; with the cursor at 2, nothing before
    // it is removed and it stays at 2.
    QTest::newRow("inside, cursor after it") << u"ad min"_s << 3 << u"admin"_s << 2;
    QTest::newRow("cursor before the space") << u"ad min"_s << 2 << u"admin"_s << 2;
    // Besides ASCII blanks and line breaks, the no-break, ideographic and em spaces, the line
    // separator and the byte-order mark are all removed, while Hangul and punctuation are kept.
    QTest::newRow("tab newline cr") << u"a\tb\nc\r\nd"_s << 8 << u"abcd"_s << 4;
    QTest::newRow("no-break space") << u"a\u00A0b"_s << 3 << u"ab"_s << 2;
    QTest::newRow("ideographic space") << u"관리자\u30001"_s << 5 << u"관리자1"_s << 4;
    QTest::newRow("em space and line separator") << u"a\u2003b\u2028c"_s << 5 << u"abc"_s << 3;
    QTest::newRow("byte-order mark") << u"\uFEFFadmin"_s << 6 << u"admin"_s << 5;
    QTest::newRow("korean kept") << u"솔마루"_s << 3 << u"솔마루"_s << 3;
    QTest::newRow("punctuation kept") << u"p@ss-w0rd!"_s << 10 << u"p@ss-w0rd!"_s << 10;
}

void TestIntroNoWhitespace::removeWhitespace()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);

    IntroNoWhitespaceValidator::removeWhitespace(text, cursor);
    QCOMPARE(text, expected);
    QCOMPARE(cursor, expectedCursor);
}

void TestIntroNoWhitespace::typingSkipsSpaces_data()
{
    QTest::addColumn<bool>("password");
    // Runs in both echo modes, so masking the password must not bypass the validator.
    QTest::newRow("id field") << false;
    QTest::newRow("password field") << true;
}

void TestIntroNoWhitespace::typingSkipsSpaces()
{
    QFETCH(bool, password);
    QLineEdit edit;
    if (password)
        edit.setEchoMode(QLineEdit::Password);
    // The edit is the validator's parent, so the validator is deleted together with the edit.
    edit.setValidator(new IntroNoWhitespaceValidator(&edit));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    // Each key passes through the validator on its own; the spaces are dropped and the caret ends
    // after the five kept letters.
    QTest::keyClicks(&edit, u" ad m in "_s);
    QCOMPARE(edit.text(), u"admin"_s);
    QCOMPARE(edit.cursorPosition(), 5);
}

void TestIntroNoWhitespace::pasteArrivesWithoutSpaces_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("expected");
    QTest::newRow("surrounding blanks") << u"  demo_admin  "_s << u"demo_admin"_s;
    QTest::newRow("trailing line break") << u"demo_admin\n"_s << u"demo_admin"_s;
    QTest::newRow("tab inside") << u"demo\tadmin"_s << u"demoadmin"_s;
}

void TestIntroNoWhitespace::pasteArrivesWithoutSpaces()
{
    QFETCH(QString, clip);
    QFETCH(QString, expected);
    QLineEdit edit;
    edit.setValidator(new IntroNoWhitespaceValidator(&edit));
    QApplication::clipboard()->setText(clip);
    // Reading the clipboard back shows whether it kept the text; if not, the paste below would
    // test nothing.
    if (QApplication::clipboard()->text() != clip)
        QSKIP("this platform has no usable clipboard");
    edit.paste();
    QCOMPARE(edit.text(), expected);
}

void TestIntroNoWhitespace::spaceTypedInTheMiddleKeepsCursor()
{
    QLineEdit edit;
    edit.setValidator(new IntroNoWhitespaceValidator(&edit));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, u"admin"_s);
    // The space typed at position 2 is removed and the caret must stay at 2, so the next letter
    // lands between the d and the m.
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, Qt::Key_Space);
    QCOMPARE(edit.text(), u"admin"_s);
    QCOMPARE(edit.cursorPosition(), 2);
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(edit.text(), u"adxmin"_s);
}

QTEST_MAIN(TestIntroNoWhitespace)
#include "tst_intro_no_whitespace.moc"
