/*
 * Tests the input formatters for business numbers and contacts. Their `formatEditUpdate` turns
 * typed text into the grouped form and ignores the previous value. `attach` hooks that function
 * into a QLineEdit so user typing, deletion and pasting are regrouped with the cursor put at the
 * end. Text set by code is not regrouped. `QTEST_MAIN` supplies the QApplication that the widgets
 * and the clipboard need.
 */
#include "formatters/biz_no_formatter.h"
#include "formatters/contact_formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

using Format = QString (*)(const QString &oldValue, const QString &newValue);
// Registers the function pointer type so each row can carry which formatter to call.
Q_DECLARE_METATYPE(Format)

namespace {

void row(const char *name, Format format, const QString &typed, const QString &expected)
{
    QTest::newRow(name) << format << typed << expected;
}

} // namespace

class TestInputFormatters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Hyphens appear as digits arrive, in a 3-2-5 pattern, and input is capped at ten digits:
    // "123456" gives "123-45-6". A hyphen left dangling after a deletion is dropped.
    void typed_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        const Format biz = &BizNoFormatter::formatEditUpdate;
        row("biz: empty", biz, QString(), QString());
        row("biz: three digits", biz, u"123"_s, u"123"_s);
        row("biz: four digits", biz, u"1234"_s, u"123-4"_s);
        row("biz: five digits", biz, u"12345"_s, u"123-45"_s);
        row("biz: six digits", biz, u"123456"_s, u"123-45-6"_s);
        row("biz: ten digits", biz, u"1234567890"_s, u"123-45-67890"_s);
        row("biz: eleventh digit dropped", biz, u"123-45-678901"_s, u"123-45-67890"_s);
        row("biz: pasted with spaces", biz, u"123 45 67890 99"_s, u"123-45-67890"_s);
        row("biz: hyphen left after a deletion", biz, u"123-"_s, u"123"_s);
        row("biz: letters", biz, u"abc"_s, QString());

        // Unlike the display formatter, hyphens appear only once a number is complete. Input is
        // capped by prefix: 02 at 10 digits, other area codes at 11, and four-digit representative
        // numbers at 8.
        const Format tel = &ContactFormatter::formatEditUpdate;
        row("tel: empty", tel, QString(), QString());
        row("tel: mobile ten digits stay plain", tel, u"0101234567"_s, u"0101234567"_s);
        row("tel: mobile complete", tel, u"01012345678"_s, u"010-1234-5678"_s);
        row("tel: mobile twelfth digit dropped", tel, u"010-1234-56789"_s, u"010-1234-5678"_s);
        row("tel: seoul eight plain", tel, u"02123456"_s, u"02123456"_s);
        row("tel: seoul nine", tel, u"021234567"_s, u"02-123-4567"_s);
        row("tel: seoul ten", tel, u"0212345678"_s, u"02-1234-5678"_s);
        row("tel: seoul capped at ten", tel, u"02123456789"_s, u"02-1234-5678"_s);
        row("tel: area ten", tel, u"0311234567"_s, u"031-123-4567"_s);
        row("tel: area eleven", tel, u"03112345678"_s, u"031-1234-5678"_s);
        row("tel: area capped at eleven", tel, u"031123456789"_s, u"031-1234-5678"_s);
        row("tel: area eight stays plain", tel, u"01234567"_s, u"01234567"_s);
        row("tel: representative eight", tel, u"15881234"_s, u"1588-1234"_s);
        row("tel: representative capped at eight", tel, u"158812345"_s, u"1588-1234"_s);
        row("tel: seven digits", tel, u"1588123"_s, u"1588123"_s);
        row("tel: hyphens go when incomplete again", tel, u"010-1234-567"_s, u"0101234567"_s);
        row("tel: pasted with brackets", tel, u"(02) 123-4567"_s, u"02-123-4567"_s);
        // A leading 82, with or without +, is replaced by the trunk 0, and a written "(0)" is not
        // doubled. An eight-digit number starting with 82 is left as a local number.
        row("tel: international mobile", tel, u"+82 10-1234-5678"_s, u"010-1234-5678"_s);
        row("tel: international seoul without plus", tel, u"82-2-123-4567"_s, u"02-123-4567"_s);
        row("tel: international with the trunk zero", tel, u"+82 (0)2-1234-5678"_s,
            u"02-1234-5678"_s);
        row("tel: international area", tel, u"+82-31-123-4567"_s, u"031-123-4567"_s);
        row("tel: local eight starting with 82", tel, u"8212-3456"_s, u"8212-3456"_s);
    }

    void typed()
    {
        QFETCH(Format, format);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The previous contents never matter.
        QCOMPARE(format(u"999-99-99999"_s, typed), expected);
        // Calls each formatter with two different previous values, since both must give the same
        // result.
        QCOMPARE(format(QString(), typed), expected);
    }

    // Ten digits stay plain, and the eleventh completes the pattern with the cursor at position
    // 13, the end. A twelfth digit is refused. Backspace removes the 8, leaving ten digits, so the
    // hyphens go and the cursor sits at 10.
    void typingContact()
    {
        QLineEdit field;
        ContactFormatter::attach(&field);
        QTest::keyClicks(&field, u"0101234567"_s);
        QCOMPARE(field.text(), u"0101234567"_s);
        QTest::keyClick(&field, Qt::Key_8);
        QCOMPARE(field.text(), u"010-1234-5678"_s);
        QCOMPARE(field.cursorPosition(), 13);
        QTest::keyClick(&field, Qt::Key_9);
        QCOMPARE(field.text(), u"010-1234-5678"_s);
        QCOMPARE(field.cursorPosition(), 13);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), u"0101234567"_s);
        QCOMPARE(field.cursorPosition(), 10);
    }

    void editInTheMiddleMovesTheCursorToTheEnd()
    {
        QLineEdit field;
        BizNoFormatter::attach(&field);
        QTest::keyClicks(&field, u"12345"_s);
        QCOMPARE(field.text(), u"123-45"_s);
        field.setCursorPosition(1);
        // Inserting 9 after "1" gives the digits 192345, regrouped to "192-34-5", with the cursor
        // at the end (8), not after the inserted digit.
        QTest::keyClick(&field, Qt::Key_9);
        QCOMPARE(field.text(), u"192-34-5"_s);
        QCOMPARE(field.cursorPosition(), 8);

        // Deleting inside the text regroups the digits and also ends at the end.
        field.setCursorPosition(2);
        // Delete at position 2 removes the 2, leaving 19345, which regroups to "193-45" with the
        // cursor at 6.
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.text(), u"193-45"_s);
        QCOMPARE(field.cursorPosition(), 6);
    }

    void pastingBizNo()
    {
        QLineEdit field;
        BizNoFormatter::attach(&field);
        // The pasted text has twelve digits. The last two are dropped by the ten-digit cap, and
        // the cursor ends at 12.
        QApplication::clipboard()->setText(u"123 45 67890 99"_s);
        field.paste();
        QCOMPARE(field.text(), u"123-45-67890"_s);
        QCOMPARE(field.cursorPosition(), 12);
    }

    void programmaticTextIsLeftAlone()
    {
        // Only what the user types is reformatted; a bound state setting the text is not.
        QLineEdit field;
        ContactFormatter::attach(&field);
        // `setText` comes from code, so the eleven digits stay without hyphens.
        field.setText(u"01012345678"_s);
        QCOMPARE(field.text(), u"01012345678"_s);
    }
};

QTEST_MAIN(TestInputFormatters)
#include "tst_input_formatters.moc"
