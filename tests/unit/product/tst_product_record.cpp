/*
 * Checks three things: how a stored product row is read into a Product, how price and
 * minimum-quantity text is parsed and regrouped, and how ProductController checks its form and
 * builds the row it saves. Each `_data` table feeds its test one row at a time. In the price and
 * minimum tables, -1 marks a refused value; in the validation table, an empty error list marks a
 * form that passes. Controller tests first set the kind with clearProduct or fetchProduct, then
 * fill the inputs and call checkInputData.
 */
#include "screens/product/controller/product_controller.h"
#include "screens/product/product.h"
#include "screens/product/product_labels.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The product record as stored and read back, and the form's rules in their order. The
// controller is built without the registry, so it reads nothing.
class ProductRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsWrittenByOtherToolsRead_data()
    {
        // Rows are loose maps as another tool may have stored them, so a missing or null column
        // must read as an empty string in the compared list.
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("read"); // kind, category, name, code, unit, price, min, supplier, status
        // A whole-number price reads back with thousands separators (1234567 becomes "1,234,567"),
        // while min_qty 1.5 stays "1.5".
        QTest::newRow("complete") << QVariantMap{{u"id"_s, 3}, {u"kind"_s, u"curtain"_s}, {u"category"_s, u"linen"_s},
                                                 {u"name"_s, u"린넨 아이보리"_s}, {u"code"_s, u"LN-1"_s},
                                                 {u"unit"_s, u"m"_s}, {u"unit_price"_s, 1234567},
                                                 {u"min_qty"_s, 1.5}, {u"supplier_id"_s, u"a-b"_s},
                                                 {u"status"_s, u"paused"_s}}
                                  << QStringList{u"curtain"_s, u"linen"_s, u"린넨 아이보리"_s, u"LN-1"_s, u"m"_s,
                                                 u"1,234,567"_s, u"1.5"_s, u"a-b"_s, u"paused"_s};
        // Only the id is present, so every other field reads empty while the id still counts as
        // valid.
        QTest::newRow("every value missing") << QVariantMap{{u"id"_s, 4}}
                                             << QStringList{{}, {}, {}, {}, {}, {}, {}, {}, {}};
        // A JSON null arrives as a QVariant holding nullptr; each such column must read as empty
        // text.
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("nulls") << QVariantMap{{u"id"_s, 5}, {u"kind"_s, null}, {u"unit_price"_s, null},
                                              {u"min_qty"_s, null}, {u"supplier_id"_s, null}}
                               << QStringList{{}, {}, {}, {}, {}, {}, {}, {}, {}};
        // A price stored as text by another tool is shown as written, so validation names it.
        QTest::newRow("odd price, whole minimum") << QVariantMap{{u"unit_price"_s, u"12.5"_s}, {u"min_qty"_s, 2}}
                                                  << QStringList{{}, {}, {}, {}, {}, u"12.5"_s, u"2.0"_s, {}, {}};
    }

    void rowsWrittenByOtherToolsRead()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, read);
        // fromRow keeps a price stored as text as written and shows a whole minimum with one
        // decimal, so a min_qty of 2 reads "2.0".
        const Product p = Product::fromRow(row);
        QCOMPARE((QStringList{p.kind, p.category, p.name, p.code, p.unit, p.unitPrice, p.minQty, p.supplierId,
                              p.status}),
                 read);
        // Id validity must follow the key's presence: the first three rows carry an id and the
        // odd-price row does not.
        QCOMPARE(p.id.isValid(), row.contains(u"id"_s));
    }

    // parseUnitPrice accepts ASCII digits, optionally grouped by commas in threes, from 0 up to
    // 100,000,000 inclusive.
    void prices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("price"); // -1: refused
        QTest::newRow("plain") << u"12300"_s << qint64(12300);
        QTest::newRow("grouped") << u"12,300"_s << qint64(12300);
        QTest::newRow("zero") << u"0"_s << qint64(0);
        QTest::newRow("the largest") << u"100,000,000"_s << qint64(100000000);
        // One past the limit is refused, so the ceiling is exactly 100,000,000.
        QTest::newRow("one more") << u"100000001"_s << qint64(-1);
        // Twenty digits exceed qint64, and the parse must refuse them rather than return a wrapped
        // value.
        QTest::newRow("huge") << u"99999999999999999999"_s << qint64(-1);
        QTest::newRow("negative") << u"-5"_s << qint64(-1);
        QTest::newRow("decimal") << u"12.5"_s << qint64(-1);
        // A comma must split groups of three digits, so "1,23" is refused rather than read as 123.
        QTest::newRow("misplaced comma") << u"1,23"_s << qint64(-1);
        QTest::newRow("letters") << u"12a"_s << qint64(-1);
        // Full-width digits are refused; only ASCII 0-9 count.
        QTest::newRow("full-width digits") << u"１２"_s << qint64(-1);
    }

    void prices()
    {
        QFETCH(QString, text);
        QFETCH(qint64, price);
        const std::optional<qint64> parsed = parseUnitPrice(text);
        // A refusal maps to the -1 sentinel; no accepted price is negative, so the two cannot
        // collide.
        QCOMPARE(parsed.value_or(-1), price);
    }

    // groupedPrice keeps only the digits, drops leading zeros and puts a comma every three digits
    // from the right.
    void groupingWhileTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << u"123"_s << u"123"_s;
        QTest::newRow("four digits") << u"1234"_s << u"1,234"_s;
        // Existing commas are stripped before regrouping: the digits 123456 become "123,456".
        QTest::newRow("a digit into a grouped text") << u"12,3456"_s << u"123,456"_s;
        QTest::newRow("letters and spaces dropped") << u"1a2 3b4"_s << u"1,234"_s;
        QTest::newRow("leading zeros") << u"0012300"_s << u"12,300"_s;
        // Text with no digits gives an empty string, not "0", while a lone zero below survives the
        // leading-zero rule.
        QTest::newRow("nothing") << u"원"_s << u""_s;
        QTest::newRow("zero") << u"0"_s << u"0"_s;
    }

    void groupingWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(groupedPrice(typed), shown);
        // Feeding the shown text back must return it unchanged, so regrouping an already grouped
        // field is stable.
        if (!shown.isEmpty())
            QCOMPARE(groupedPrice(shown), shown);
    }

    // parseMinQty accepts a number above zero with at most one decimal place and below 100000.
    void minimumQuantities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // -1: refused
        QTest::newRow("one") << u"1"_s << 1.0;
        QTest::newRow("one decimal") << u"1.5"_s << 1.5;
        QTest::newRow("half") << u"0.5"_s << 0.5;
        QTest::newRow("zero") << u"0"_s << -1.0;
        QTest::newRow("zero point zero") << u"0.0"_s << -1.0;
        QTest::newRow("two decimals") << u"1.25"_s << -1.0;
        QTest::newRow("negative") << u"-1"_s << -1.0;
        QTest::newRow("too large") << u"100000"_s << -1.0;
        // The largest accepted value is 99999.9, just under the refused 100000.
        QTest::newRow("largest") << u"99999.9"_s << 99999.9;
        QTest::newRow("empty") << u""_s << -1.0;
    }

    void minimumQuantities()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE checks doubles with a fuzzy comparison, so a value parsed from text matches its
        // literal.
        QCOMPARE(parseMinQty(text).value_or(-1.0), value);
    }

    // The form's rules in their order: the first failing field alone shows its text.
    void validation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("minQty");
        QTest::addColumn<QStringList>("errors"); // category, name, price, minQty; empty: passes

        // Blank and invalid prices get different messages, so the table can tell which rule fired.
        const QString category = u"분류를 선택해주세요"_s;
        const QString name = u"제품명을 입력해주세요"_s;
        const QString noPrice = u"단가를 입력해주세요"_s;
        const QString badPrice = u"단가가 올바르지 않습니다"_s;
        const QString badMin = u"최소 청구량이 올바르지 않습니다"_s;
        // Every field is wrong here, yet only the category message appears: the check stops at the
        // first failure.
        QTest::newRow("everything wrong: category first")
            << u"blind"_s << u""_s << u""_s << u"sqm"_s << u""_s << u"0"_s << QStringList{category, {}, {}, {}};
        // A curtain category under kind blind counts as unselected, so the category must belong to
        // the current kind's list.
        QTest::newRow("a curtain category under blind")
            << u"blind"_s << u"linen"_s << u"x"_s << u"sqm"_s << u"1"_s << u"1"_s << QStringList{category, {}, {}, {}};
        // A name of spaces is blank after trimming; the empty price and zero minimum after it
        // raise nothing.
        QTest::newRow("blank name") << u"curtain"_s << u"linen"_s << u"   "_s << u"m"_s << u""_s << u"0"_s
                                    << QStringList{{}, name, {}, {}};
        // A whitespace-only price gets the missing-price message, not the invalid one.
        QTest::newRow("no price") << u"blind"_s << u"combi"_s << u"콤비"_s << u"sqm"_s << u"  "_s << u"0"_s
                                  << QStringList{{}, {}, noPrice, {}};
        QTest::newRow("price too high") << u"blind"_s << u"combi"_s << u"콤비"_s << u"sqm"_s << u"100,000,001"_s
                                        << u"1"_s << QStringList{{}, {}, badPrice, {}};
        // A zero minimum fails only once every earlier field passes.
        QTest::newRow("minimum zero") << u"blind"_s << u"combi"_s << u"콤비"_s << u"sqm"_s << u"12,300"_s << u"0"_s
                                      << QStringList{{}, {}, {}, badMin};
        QTest::newRow("minimum two decimals") << u"blind"_s << u"combi"_s << u"콤비"_s << u"m"_s << u"12,300"_s
                                              << u"1.25"_s << QStringList{{}, {}, {}, badMin};
        // A piece is billed from 1 whatever the field holds.
        QTest::newRow("piece ignores the minimum") << u"curtain"_s << u"etc"_s << u"고리"_s << u"ea"_s << u"500"_s
                                                   << u""_s << QStringList{};
        // A zero price is allowed, while the minimum must be above zero, as 0.5 is.
        QTest::newRow("passes") << u"blind"_s << u"leather"_s << u"가죽 우드"_s << u"sqm"_s << u"0"_s << u"0.5"_s
                                << QStringList{};
    }

    void validation()
    {
        QFETCH(QString, kind);
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, price);
        QFETCH(QString, minQty);
        QFETCH(QStringList, errors);
        ProductController c;
        // The kind is set before the inputs are filled, because the category check and the piece
        // rule depend on it.
        c.clearProduct(kind);
        c.categoryInput->value = category;
        c.nameInput->text = name;
        c.unitInput->value = unit;
        c.unitPriceInput->text = price;
        c.minQtyInput->text = minQty;
        const std::optional<QVariantMap> row = c.checkInputData();
        // A field without an error reads as empty text here, matching the {} entries in the table.
        const QStringList shown{c.categoryInput->errorText.value(), c.nameInput->errorText.value(),
                                c.unitPriceInput->errorText.value(), c.minQtyInput->errorText.value()};
        if (errors.isEmpty()) {
            QVERIFY(row.has_value());
            QCOMPARE(shown, (QStringList{{}, {}, {}, {}}));
        } else {
            QVERIFY(!row.has_value());
            QCOMPARE(shown, errors);
        }
    }

    void savedRowHoldsStoredTypes()
    {
        ProductController c;
        c.clearProduct(u"curtain"_s);
        c.categoryInput->value = u"blackout"_s;
        // The surrounding spaces must be trimmed from the saved name.
        c.nameInput->text = u"  암막 그레이 "_s;
        c.codeInput->text = u"  "_s;
        c.unitPriceInput->text = u"12,300"_s;
        c.minQtyInput->text = u"1.5"_s;
        c.unitInput->value = u"m"_s;
        std::optional<QVariantMap> row = c.checkInputData();
        QVERIFY(row);
        QCOMPARE(row->value(u"kind"_s).toString(), u"curtain"_s);
        QCOMPARE(row->value(u"name"_s).toString(), u"암막 그레이"_s);
        // Unique only when given: an empty code is null, never "".
        QVERIFY(row->value(u"code"_s).isNull());
        QVERIFY(row->value(u"supplier_id"_s).isNull());
        // The price is saved as a qint64, not as the grouped text the form shows.
        QCOMPARE(row->value(u"unit_price"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(row->value(u"unit_price"_s).toLongLong(), 12300);
        QCOMPARE(row->value(u"min_qty"_s).toDouble(), 1.5);
        // No status was chosen, so the row carries "selling", the value clearProduct put in place.
        QCOMPARE(row->value(u"status"_s).toString(), u"selling"_s);

        // Switching the same form to pieces makes the saved minimum 1, whatever the field holds
        // (here 7).
        c.unitInput->value = u"ea"_s;
        c.minQtyInput->text = u"7"_s;
        c.supplierInput->value = u"5b1c"_s;
        row = c.checkInputData();
        QVERIFY(row);
        QCOMPARE(row->value(u"min_qty"_s).toDouble(), 1.0);
        QCOMPARE(row->value(u"supplier_id"_s).toString(), u"5b1c"_s);
    }

    // A stored row into the form and back: what was not changed is written as it was.
    void formRoundTrip()
    {
        // fetchProduct loads a stored row into the inputs and puts the controller in editing mode.
        ProductController c;
        const QVariantMap stored{{u"id"_s, 9}, {u"kind"_s, u"blind"_s}, {u"category"_s, u"wood"_s},
                                 {u"name"_s, u"우드 50"_s}, {u"code"_s, u"WD-50"_s}, {u"colors"_s, u"월넛"_s},
                                 {u"unit"_s, u"sqm"_s}, {u"unit_price"_s, 45000}, {u"min_qty"_s, 1.2},
                                 {u"supplier_id"_s, u"sup-1"_s}, {u"status"_s, u"discontinued"_s},
                                 {u"memo"_s, u"메모"_s}};
        c.fetchProduct(stored);
        QVERIFY(c.isEditing());
        // The stored integer price is shown grouped, so 45000 becomes "45,000".
        QCOMPARE(c.unitPriceInput->text.value(), u"45,000"_s);
        QCOMPARE(c.minQtyInput->text.value(), u"1.2"_s);
        // Loading a row must not count as a change.
        QVERIFY(!c.hasUnsavedChanges());
        const std::optional<QVariantMap> row = c.checkInputData();
        QVERIFY(row);
        // Each written column, compared as text, must equal the stored one; a column absent from
        // the stored row compares as empty text.
        for (auto it = row->cbegin(); it != row->cend(); ++it)
            QCOMPARE(it.value().toString(), stored.value(it.key()).toString());
        c.nameInput->text = u"바뀜"_s;
        QVERIFY(c.hasUnsavedChanges());
    }

    void choiceLists()
    {
        // Category lists depend on the kind; blind offers eleven.
        QCOMPARE(productCategories(u"blind"_s).items().size(), 11);
        QCOMPARE(productCategories(u"blind"_s).label(u"leather"_s), u"우드(가죽)"_s);
        QCOMPARE(productCategories(u"curtain"_s).label(u"sheer"_s), u"쉬폰"_s);
        QCOMPARE(productUnits().label(u"sqm"_s), u"㎡"_s);
        QCOMPARE(productStatuses().label(u"discontinued"_s), u"단종"_s);
        // Each status maps to a chip style: selling to primary, paused to default.
        QCOMPARE(productStatusChipKind(u"selling"_s), u"primary"_s);
        QCOMPARE(productStatusChipKind(u"paused"_s), u"default"_s);
        QCOMPARE(priceLabel(12300), u"12,300원"_s);
    }
};

// QTEST_MAIN gives the whole run an application object, unlike the appless form used elsewhere.
QTEST_MAIN(ProductRecordTest)
#include "tst_product_record.moc"
