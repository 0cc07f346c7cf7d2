/*
 * Checks the blind restock dialog's inputs: the fixed category list with its labels, exact-match
 * lookup of category codes, and RestockBlindController::checkInputData. That check looks at
 * category, name and date in that order. Only the first failing field gets a message, and a record
 * comes back only when all three pass. The record holds the category code and the trimmed name and
 * date.
 */
#include "screens/restock/blind/controller/blind_categories.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRestockBlindInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoriesInDialogOrder();
    void unknownCategoryHasNoLabel_data();
    void unknownCategoryHasNoLabel();
    void checksFieldsInOrder_data();
    void checksFieldsInOrder();
};

void TestRestockBlindInput::categoriesInDialogOrder()
{
    QStringList pairs;
    // Each item is joined as code=label, so order, codes and labels are checked in one comparison.
    for (const ChoiceItem &c : blindCategories())
        pairs << c.code + u'=' + c.label;
    QCOMPARE(pairs, (QStringList{u"combi=콤비"_s, u"roll=롤스크린"_s, u"sunscreen=썬스크린"_s,
                                 u"wood=우드"_s, u"triple=트리플"_s, u"aluminum=알루미늄"_s,
                                 u"honeycomb=허니콤"_s, u"vertical=버티컬"_s, u"roman=로만"_s,
                                 u"arad=아라드"_s, u"leather=우드(가죽)"_s}));
    QCOMPARE(blindCategories().label(u"leather"_s), u"우드(가죽)"_s);
}

void TestRestockBlindInput::unknownCategoryHasNoLabel_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << u""_s;
    QTest::newRow("curtain") << u"curtain"_s;
    QTest::newRow("wrong case") << u"Combi"_s;
    QTest::newRow("label instead of code") << u"콤비"_s;
    QTest::newRow("padded") << u" roll"_s;
}

void TestRestockBlindInput::unknownCategoryHasNoLabel()
{
    QFETCH(QString, code);
    // An unknown code must yield a null label, not just an empty one. Lookup does no case folding,
    // no trimming and no matching by label.
    QVERIFY(blindCategories().label(code).isNull());
    QVERIFY(!blindCategories().contains(code));
}

void TestRestockBlindInput::checksFieldsInOrder_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("categoryError");
    QTest::addColumn<QString>("nameError");
    QTest::addColumn<QString>("dateError");
    QTest::addColumn<QVariantMap>("record"); // empty: no record

    // A default QString, so a field without a message compares equal to it.
    const QString noError;
    const QString catErr = u"카테고리를 선택해주세요"_s;
    const QString nameErr = u"제품명을 입력해주세요"_s;
    const QString dateErr = u"재입고일정을 입력해주세요"_s;

    // Spaces and tabs around the name and the date are trimmed before the record is built.
    QTest::newRow("valid, trimmed")
        << u"roll"_s << u"  롤스크린 화이트 \t"_s << u" 01.15(목) "_s << noError << noError << noError
        << QVariantMap{{u"category"_s, u"roll"_s}, {u"name"_s, u"롤스크린 화이트"_s},
                       {u"date"_s, u"01.15(목)"_s}};
    // The date is free text: a status word is accepted as well as a month.day form.
    QTest::newRow("status word date")
        << u"leather"_s << u"가죽 우드"_s << u"단종"_s << noError << noError << noError
        << QVariantMap{{u"category"_s, u"leather"_s}, {u"name"_s, u"가죽 우드"_s},
                       {u"date"_s, u"단종"_s}};
    // A code outside the blind list fails first, and the empty name and date after it raise
    // nothing.
    QTest::newRow("unknown category stops before the empty fields")
        << u"curtain"_s << u""_s << u""_s << catErr << noError << noError << QVariantMap{};
    QTest::newRow("empty category") << u""_s << u"a"_s << u"b"_s << catErr << noError << noError
                                    << QVariantMap{};
    QTest::newRow("both empty: only the name error")
        << u"combi"_s << u""_s << u""_s << noError << nameErr << noError << QVariantMap{};
    QTest::newRow("name of spaces") << u"combi"_s << u"   "_s << u"품절"_s << noError << nameErr
                                    << noError << QVariantMap{};
    // U+3000 counts as whitespace when trimming, so this name is blank.
    QTest::newRow("name of ideographic space")
        << u"combi"_s << u"\u3000"_s << u"품절"_s << noError << nameErr << noError << QVariantMap{};
    QTest::newRow("name filled, date empty")
        << u"combi"_s << u"콤비 A"_s << u""_s << noError << noError << dateErr << QVariantMap{};
    QTest::newRow("date of spaces") << u"wood"_s << u"우드"_s << u" \t "_s << noError << noError
                                    << dateErr << QVariantMap{};
}

void TestRestockBlindInput::checksFieldsInOrder()
{
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, date);
    QFETCH(QString, categoryError);
    QFETCH(QString, nameError);
    QFETCH(QString, dateError);
    QFETCH(QVariantMap, record);

    RestockBlindController controller;
    controller.selectedCategory->value = category;
    controller.nameInput->text = name;
    controller.dateInput->text = date;
    const std::optional<QVariantMap> checked = controller.checkInputData();
    // The category message comes from categoryError(), not from an input's errorText.
    QCOMPARE(controller.categoryError().value(), categoryError);
    QCOMPARE(controller.nameInput->errorText.value(), nameError);
    QCOMPARE(controller.dateInput->errorText.value(), dateError);
    // A record exists exactly when the table gives a non-empty one, and it must then hold only
    // category, name and date.
    QCOMPARE(checked.has_value(), !record.isEmpty());
    if (checked)
        QCOMPARE(*checked, record);
}

// The tests run without an application object.
QTEST_APPLESS_MAIN(TestRestockBlindInput)
#include "tst_restock_blind_input.moc"
