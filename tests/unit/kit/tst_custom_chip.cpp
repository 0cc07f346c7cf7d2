/*
 * Checks CustomChip colours. The colour name sets the chip colour and the text colour; primary is
 * the same in light and dark mode, and any unknown name falls back to the default grey. The
 * rendered fill is also sampled.
 */
#include "themes/theme_mode.h"
#include "ui/custom_chip.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCustomChip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colors_data();
    void colors();
};

void TestCustomChip::colors_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("primary light") << u"primary"_s << u"light"_s << QColor(0x00, 0x96, 0x88);
    QTest::newRow("primary dark") << u"primary"_s << u"dark"_s << QColor(0x00, 0x96, 0x88);
    QTest::newRow("default") << u"default"_s << u"light"_s << QColor(0x9E, 0x9E, 0x9E);
    QTest::newRow("any other name") << u"red"_s << u"dark"_s << QColor(0x9E, 0x9E, 0x9E);
}

void TestCustomChip::colors()
{
    QFETCH(QString, color);
    QFETCH(QString, mode);
    QFETCH(QColor, expected);
    // ThemeMode is a global instance, so each row sets the mode before building its chip.
    ThemeMode::instance().setMode(mode);
    CustomChip chip(color, u"거래중"_s);
    chip.resize(chip.sizeHint());
    QCOMPARE(chip.chipColor(), expected);
    QCOMPARE(chip.palette().color(QPalette::WindowText), expected);
    QCOMPARE(chip.font().pixelSize(), 12);
    // The fill is the colour at 10 % over the background: check the middle of the left cap.
    QImage image(chip.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor fill = image.pixelColor(chip.height() / 2, chip.height() / 2);
    // Blending 10 % of the colour over white gives these values: primary's red of 0 gives
    // qRound(229.5) = 230, and the grey's red of 0x9E = 158 gives 245.3, rounded to 245. Three
    // steps of slack absorb antialiasing.
    const int expectedRed = qRound(255 * 0.9 + expected.red() * 0.1);
    QVERIFY2(qAbs(fill.red() - expectedRed) <= 3, qPrintable(fill.name()));

    CustomChip empty(color, QString());
    QCOMPARE(empty.text(), QString());
}

QTEST_MAIN(TestCustomChip)
#include "tst_custom_chip.moc"
