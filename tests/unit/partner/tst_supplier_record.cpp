/*
 * Checks Supplier::fromRow against stored rows with missing, null or oddly typed values, and toRow
 * against what a save must write. stored() gives a full row, and with() returns a copy with the
 * value at a key path replaced or removed. valueOf() reads a Supplier member by a short field
 * name, so the data tables can name the field to check. Each test builds a row, reads it into a
 * Supplier, and compares the members or the row written back.
 */
#include "screens/partner/common/partner_records.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// id and created_at are the two keys the round trip expects toRow to leave out. The search copy
// holds the same name, representative, tel and mobile as biz and company, so writing the row back
// reproduces it exactly.
QVariantMap stored()
{
    return {
        {u"id"_s, u"6f1c0b9e-0000-4000-8000-000000000001"_s},
        {u"created_at"_s, u"2025-01-02T03:04:05+00:00"_s},
        {u"biz_no"_s, u"1248100998"_s},
        {u"status"_s, u"temporary"_s},
        {u"search"_s, QVariantMap{{u"biz_name"_s, u"(주)한빛블라인드"_s}, {u"biz_rep"_s, u"이한빛"_s},
                                  {u"company_tel"_s, u"0314915000"_s}, {u"company_mobile"_s, u""_s}}},
        {u"biz"_s, QVariantMap{{u"no"_s, u"1248100998"_s}, {u"name"_s, u"(주)한빛블라인드"_s}, {u"rep"_s, u"이한빛"_s},
                               {u"uptae"_s, u"제조업"_s}, {u"jongmok"_s, u"블라인드"_s}, {u"upjong"_s, u"커튼 제조업"_s},
                               {u"address"_s, u"경기도 안산시 단원구 성곡로 120"_s}, {u"post_code"_s, u"15588"_s},
                               {u"road_address"_s, u"경기도 안산시 단원구 성곡로 120"_s},
                               {u"detail_address"_s, u"3층"_s}, {u"tax_email"_s, u"tax@hanbit.example.com"_s}}},
        {u"company"_s, QVariantMap{{u"tel"_s, u"0314915000"_s}, {u"mobile"_s, u""_s}, {u"fax"_s, u"021234567"_s},
                                   {u"email"_s, u"sales@hanbit.example.com"_s}, {u"memo"_s, u"월말 정산"_s}}},
    };
}

// The row with the value at path replaced (an invalid value: the key removed).
QVariantMap with(QVariantMap row, const QStringList &path, const QVariant &value)
{
    // An invalid QVariant removes the key. QVariant::fromValue(nullptr) is valid, so it stores a
    // null value instead.
    if (path.size() == 1) {
        if (value.isValid())
            row[path.first()] = value;
        else
            row.remove(path.first());
        return row;
    }
    // For a longer path the nested map is rebuilt recursively. toMap() on a missing or non-map
    // value gives an empty map, so a path such as {"biz", "tax_email"} with QVariant() yields biz
    // without tax_email and every other key kept.
    row[path.first()] = with(row.value(path.first()).toMap(), path.mid(1), value);
    return row;
}

// Post code, road and detail address are read from biz.place, the rest from biz or company.
QString valueOf(const Supplier &s, const QString &name)
{
    const QMap<QString, QString> values{
        {u"status"_s, s.status},          {u"no"_s, s.biz.no},
        {u"name"_s, s.biz.name},          {u"address"_s, s.biz.address},
        {u"post code"_s, s.biz.place.postCode}, {u"road"_s, s.biz.place.roadAddress},
        {u"detail"_s, s.biz.place.detailAddress}, {u"tax e-mail"_s, s.biz.taxEmail},
        {u"tel"_s, s.company.tel},        {u"mobile"_s, s.company.mobile},
        {u"fax"_s, s.company.fax},        {u"memo"_s, s.company.memo},
    };
    // An unknown field name reads "?", so a misspelt name in a data table fails instead of
    // matching an expected empty string.
    return values.value(name, u"?"_s);
}

} // namespace

// Supplier rows as other tools may have written them read as the form shows them; a save
// writes the stored keys only, with the search copy made from the values.
class SupplierRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Missing, null or wrongly typed values read as empty text, and an unknown status is kept as
    // stored. Numbers and booleans read as text: 1248100998.0 reads "1248100998" with no decimal
    // part, tel 314915000 reads without a leading zero, and true reads "true".
    void fromRowReadsWhatIsStored_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QVariant>("value"); // invalid: the key removed
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("read");
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("as stored") << QStringList{u"status"_s} << QVariant(u"temporary"_s) << u"status"_s << u"temporary"_s;
        QTest::newRow("status missing") << QStringList{u"status"_s} << QVariant() << u"status"_s << QString();
        QTest::newRow("status null") << QStringList{u"status"_s} << null << u"status"_s << QString();
        QTest::newRow("status unknown, as stored") << QStringList{u"status"_s} << QVariant(u"paused"_s) << u"status"_s << u"paused"_s;
        QTest::newRow("biz missing") << QStringList{u"biz"_s} << QVariant() << u"no"_s << QString();
        QTest::newRow("biz a text") << QStringList{u"biz"_s} << QVariant(u"x"_s) << u"road"_s << QString();
        QTest::newRow("biz a list") << QStringList{u"biz"_s} << QVariant(QVariantList{1, 2}) << u"post code"_s << QString();
        QTest::newRow("number as a JSON number") << QStringList{u"biz"_s, u"no"_s} << QVariant(1248100998.0) << u"no"_s << u"1248100998"_s;
        QTest::newRow("tax e-mail missing") << QStringList{u"biz"_s, u"tax_email"_s} << QVariant() << u"tax e-mail"_s << QString();
        QTest::newRow("tax e-mail null") << QStringList{u"biz"_s, u"tax_email"_s} << null << u"tax e-mail"_s << QString();
        QTest::newRow("address null") << QStringList{u"biz"_s, u"address"_s} << null << u"address"_s << QString();
        QTest::newRow("detail an object") << QStringList{u"biz"_s, u"detail_address"_s} << QVariant(QVariantMap{{u"a"_s, 1}})
                                          << u"detail"_s << QString();
        QTest::newRow("company null") << QStringList{u"company"_s} << null << u"fax"_s << QString();
        QTest::newRow("tel as a number") << QStringList{u"company"_s, u"tel"_s} << QVariant(314915000) << u"tel"_s << u"314915000"_s;
        QTest::newRow("memo a boolean") << QStringList{u"company"_s, u"memo"_s} << QVariant(true) << u"memo"_s << u"true"_s;
    }

    void fromRowReadsWhatIsStored()
    {
        QFETCH(QStringList, path);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, read);
        const Supplier supplier = Supplier::fromRow(with(stored(), path, value));
        QCOMPARE(valueOf(supplier, field), read);
        // What the row holds elsewhere still reads.
        if (path.first() != u"company"_s)
            QCOMPARE(supplier.company.email, u"sales@hanbit.example.com"_s);
        else
            QCOMPARE(supplier.biz.name, u"(주)한빛블라인드"_s);
        // id must survive every change that does not touch it.
        QCOMPARE(supplier.id, QVariant(u"6f1c0b9e-0000-4000-8000-000000000001"_s));
    }

    // Missing, null and empty ids all count as no id; any other id, such as 42, is kept with its
    // type.
    void idMissingNullOrEmptyIsANewSupplier_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::newRow("missing") << QVariant();
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("empty") << QVariant(u""_s);
    }

    void idMissingNullOrEmptyIsANewSupplier()
    {
        QFETCH(QVariant, id);
        QVERIFY(!Supplier::fromRow(with(stored(), {u"id"_s}, id)).id.isValid());
        QCOMPARE(Supplier::fromRow(with(stored(), {u"id"_s}, 42)).id, QVariant(42));
    }

    // Loading a stored row and writing it back gives the same columns, without what the
    // backend fills.
    void toRowRoundTrip()
    {
        QVariantMap written = stored();
        written.remove(u"id"_s);
        written.remove(u"created_at"_s);
        // The maps are compared exactly, so toRow must rebuild every nested key, including the
        // empty mobile and the search copy.
        QCOMPARE(Supplier::fromRow(stored()).toRow(), written);
    }

    // The search copy is made from the values at every save, never taken from the row read.
    void searchCopyFollowsTheValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("mobile");
        QTest::newRow("changed") << u"새 이름"_s << u"박대표"_s << u"0212345678"_s << u"01077778888"_s;
        QTest::newRow("emptied") << QString() << QString() << QString() << QString();
    }

    void searchCopyFollowsTheValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, rep);
        QFETCH(QString, tel);
        QFETCH(QString, mobile);
        // Changing the members after loading must change the written search copy, which shows it
        // is not carried over from the loaded row.
        Supplier supplier = Supplier::fromRow(stored());
        supplier.biz.name = name;
        supplier.biz.rep = rep;
        supplier.company.tel = tel;
        supplier.company.mobile = mobile;
        supplier.biz.no = u"2148711111"_s;
        const QVariantMap row = supplier.toRow();
        // The emptied row shows all four keys stay present with empty values.
        QCOMPARE(row.value(u"search"_s).toMap(),
                 (QVariantMap{{u"biz_name"_s, name}, {u"biz_rep"_s, rep}, {u"company_tel"_s, tel},
                              {u"company_mobile"_s, mobile}}));
        QCOMPARE(row.value(u"search"_s).toMap(), supplier.search());
        // A supplier's number is a column of its own, kept with biz.no.
        QCOMPARE(row.value(u"biz_no"_s).toString(), u"2148711111"_s);
        QCOMPARE(row.value(u"biz"_s).toMap().value(u"no"_s).toString(), u"2148711111"_s);
        // The loaded row had an id, yet toRow does not write one.
        QVERIFY(!row.contains(u"id"_s));
    }
};

QTEST_MAIN(SupplierRecordTest)
#include "tst_supplier_record.moc"
