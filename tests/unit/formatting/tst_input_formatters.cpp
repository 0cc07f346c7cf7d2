#include "formatters/biz_no_formatter.h"
#include "formatters/contact_formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestInputFormatters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bizNo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("three digits") << u"123"_s << u"123"_s;
        QTest::newRow("four digits") << u"1234"_s << u"123-4"_s;
        QTest::newRow("five digits") << u"12345"_s << u"123-45"_s;
        QTest::newRow("six digits") << u"123456"_s << u"123-45-6"_s;
        QTest::newRow("ten digits") << u"1234567890"_s << u"123-45-67890"_s;
        QTest::newRow("eleventh digit dropped") << u"123-45-678901"_s << u"123-45-67890"_s;
        QTest::newRow("pasted with spaces") << u"123 45 67890 99"_s << u"123-45-67890"_s;
        QTest::newRow("hyphen left after a deletion") << u"123-"_s << u"123"_s;
        QTest::newRow("letters") << u"abc"_s << QString();
    }

    void bizNo()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(BizNoFormatter::formatEditUpdate(u"999-99-99999"_s, typed), expected);
    }

    void contact_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("mobile ten digits stay plain") << u"0101234567"_s << u"0101234567"_s;
        QTest::newRow("mobile complete") << u"01012345678"_s << u"010-1234-5678"_s;
        QTest::newRow("mobile twelfth digit dropped") << u"010-1234-56789"_s << u"010-1234-5678"_s;
        QTest::newRow("seoul eight plain") << u"02123456"_s << u"02123456"_s;
        QTest::newRow("seoul nine") << u"021234567"_s << u"02-123-4567"_s;
        QTest::newRow("seoul ten") << u"0212345678"_s << u"02-1234-5678"_s;
        QTest::newRow("seoul capped at ten") << u"02123456789"_s << u"02-1234-5678"_s;
        QTest::newRow("area ten") << u"0311234567"_s << u"031-123-4567"_s;
        QTest::newRow("area eleven") << u"03112345678"_s << u"031-1234-5678"_s;
        QTest::newRow("area capped at eleven") << u"031123456789"_s << u"031-1234-5678"_s;
        QTest::newRow("area eight stays plain") << u"01234567"_s << u"01234567"_s;
        QTest::newRow("representative eight") << u"15881234"_s << u"1588-1234"_s;
        QTest::newRow("representative capped at eight") << u"158812345"_s << u"1588-1234"_s;
        QTest::newRow("seven digits") << u"1588123"_s << u"1588123"_s;
        QTest::newRow("hyphen removed when incomplete again") << u"010-1234-567"_s << u"0101234567"_s;
        QTest::newRow("pasted with brackets") << u"(02) 123-4567"_s << u"02-123-4567"_s;
    }

    void contact()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(ContactFormatter::formatEditUpdate(u"02-123-4567"_s, typed), expected);
    }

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
        QTest::keyClick(&field, Qt::Key_9);
        QCOMPARE(field.text(), u"192-34-5"_s);
        QCOMPARE(field.cursorPosition(), 8);

        // Also when the edit changes nothing that the formatter would touch.
        field.setCursorPosition(2);
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.text(), u"193-45"_s);
        QCOMPARE(field.cursorPosition(), 6);
    }

    void pastingBizNo()
    {
        QLineEdit field;
        BizNoFormatter::attach(&field);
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
        field.setText(u"01012345678"_s);
        QCOMPARE(field.text(), u"01012345678"_s);
    }
};

QTEST_MAIN(TestInputFormatters)
#include "tst_input_formatters.moc"
