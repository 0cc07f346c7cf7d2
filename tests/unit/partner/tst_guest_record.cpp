/*
 * Tests how the Guest record reads from and writes to stored rows. stored() builds one complete
 * row, with() patches or removes one nested key in it, and valueOf() reads one Guest field by a
 * label so the data-driven case can name the field to compare. The cases check that damaged rows
 * still read with empty values and intact neighbours, that a read row writes back unchanged apart
 * from id and created_at, and that only the chosen delivery kind's details are written. They also
 * check that the search copy follows edited values and that a DaesinBranch counts as chosen only
 * with id, code and name all present.
 */
#include "screens/partner/common/partner_records.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// id is a QVariant so rows can give it as text, a number or null.
QVariantMap branch(const QVariant &id, const QString &code, const QString &name)
{
    return {{u"id"_s, id}, {u"code"_s, code}, {u"branch"_s, name}};
}

QVariantMap address(const QString &postCode, const QString &road, const QString &detail)
{
    return {{u"post_code"_s, postCode}, {u"road_address"_s, road}, {u"detail_address"_s, detail}};
}

// A full row for one delivery type: only the matching delivery entry is filled and the other holds
// empty strings. id and created_at are the two keys toRow() is expected to leave out.
QVariantMap stored(const QString &type)
{
    return {
        {u"id"_s, 12},
        {u"created_at"_s, u"2025-01-02T03:04:05+00:00"_s},
        {u"status"_s, u"active"_s},
        {u"search"_s, QVariantMap{{u"biz_no"_s, u"1078155843"_s}, {u"biz_name"_s, u"하늘인테리어"_s},
                                  {u"biz_rep"_s, u"정하늘"_s}, {u"company_tel"_s, u"0314915000"_s},
                                  {u"company_mobile"_s, u""_s}, {u"company_manager_name"_s, u"강하늘"_s},
                                  {u"company_manager_contact"_s, u"01012345678"_s}}},
        {u"biz"_s, QVariantMap{{u"no"_s, u"1078155843"_s}, {u"name"_s, u"하늘인테리어"_s}, {u"rep"_s, u"정하늘"_s},
                               {u"uptae"_s, u"도소매"_s}, {u"jongmok"_s, u"인테리어"_s}, {u"upjong"_s, u"실내장식"_s},
                               {u"address"_s, u"서울특별시 송파구 올림픽로 300"_s}, {u"post_code"_s, u"05551"_s},
                               {u"road_address"_s, u"서울특별시 송파구 올림픽로 300"_s},
                               {u"detail_address"_s, u"5층"_s}, {u"tax_email"_s, u"tax@sky.example.com"_s}}},
        {u"company"_s, QVariantMap{{u"tel"_s, u"0314915000"_s}, {u"mobile"_s, u""_s}, {u"fax"_s, u""_s},
                                   {u"email"_s, u""_s}, {u"memo"_s, u""_s}, {u"manager_name"_s, u"강하늘"_s},
                                   {u"manager_contact"_s, u"01012345678"_s}}},
        {u"delivery"_s,
         QVariantMap{{u"receiver_name"_s, u"김배송"_s}, {u"receiver_contact"_s, u"0317641200"_s}, {u"type"_s, type},
                     {u"daesin_freight"_s, type == u"daesin_freight"_s ? branch(u"b-1"_s, u"3101"_s, u"경기 김포영업소"_s)
                                                                      : branch(u""_s, u""_s, u""_s)},
                     {u"parcel"_s, type == u"parcel"_s ? address(u"35233"_s, u"대전광역시 서구 둔산로 100"_s, u"2층"_s)
                                                       : address(u""_s, u""_s, u""_s)}}},
    };
}

// Takes row by value and returns the changed copy, going one map level down per path element; an
// invalid value removes the last key.
QVariantMap with(QVariantMap row, const QStringList &path, const QVariant &value)
{
    if (path.size() == 1) {
        if (value.isValid())
            row[path.first()] = value;
        else
            row.remove(path.first());
        return row;
    }
    // A non-map entry on the path reads as an empty map, so it is replaced by a map holding only
    // the new key.
    row[path.first()] = with(row.value(path.first()).toMap(), path.mid(1), value);
    return row;
}

// Only the stored values the data rows name have a label here.
QString valueOf(const Guest &g, const QString &name)
{
    const QMap<QString, QString> values{
        {u"manager name"_s, g.company.managerName},
        {u"manager contact"_s, g.company.managerContact},
        {u"tel"_s, g.company.tel},
        {u"receiver name"_s, g.delivery.receiverName},
        {u"receiver contact"_s, g.delivery.receiverContact},
        {u"type"_s, g.delivery.type},
        {u"branch id"_s, g.delivery.daesinFreight.id},
        {u"branch name"_s, g.delivery.daesinFreight.name},
        {u"parcel post code"_s, g.delivery.parcel.postCode},
        {u"parcel detail"_s, g.delivery.parcel.detailAddress},
    };
    // An unknown label gives "?", so a misspelt field name fails the comparison instead of
    // matching an empty read.
    return values.value(name, u"?"_s);
}

} // namespace

// Guest rows as other tools may have written them read as the form shows them; a save writes
// only the chosen delivery kind and a search copy with the number and the contact person.
class GuestRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromRowReadsWhatIsStored_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QVariant>("value"); // invalid: the key removed
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("read");
        // A QVariant holding nullptr, unlike the invalid QVariant that removes a key.
        const QVariant null = QVariant::fromValue(nullptr);
        const QStringList freight{u"delivery"_s, u"daesin_freight"_s};
        // Setting status to its own value leaves the row as stored, the baseline for the rows
        // below.
        QTest::newRow("as stored") << QStringList{u"status"_s} << QVariant(u"active"_s) << u"branch name"_s
                                   << u"경기 김포영업소"_s;
        QTest::newRow("manager name null") << QStringList{u"company"_s, u"manager_name"_s} << null << u"manager name"_s << QString();
        QTest::newRow("manager contact missing") << QStringList{u"company"_s, u"manager_contact"_s} << QVariant()
                                                 << u"manager contact"_s << QString();
        // A list where the company map belongs leaves tel empty.
        QTest::newRow("company a list") << QStringList{u"company"_s} << QVariant(QVariantList{}) << u"tel"_s << QString();
        // Removing the whole delivery map leaves the receiver name empty.
        QTest::newRow("delivery missing") << QStringList{u"delivery"_s} << QVariant() << u"receiver name"_s << QString();
        QTest::newRow("delivery null") << QStringList{u"delivery"_s} << null << u"branch id"_s << QString();
        // A number is read as its decimal text, so the stored leading zero is gone.
        QTest::newRow("receiver contact a number") << QStringList{u"delivery"_s, u"receiver_contact"_s}
                                                   << QVariant(317641200) << u"receiver contact"_s << u"317641200"_s;
        QTest::newRow("type missing") << QStringList{u"delivery"_s, u"type"_s} << QVariant() << u"type"_s << QString();
        // An unknown type is kept as stored, not replaced.
        QTest::newRow("type unknown, as stored") << QStringList{u"delivery"_s, u"type"_s} << QVariant(u"truck"_s)
                                                 << u"type"_s << u"truck"_s;
        QTest::newRow("branch id a number") << freight + QStringList{u"id"_s} << QVariant(7) << u"branch id"_s << u"7"_s;
        QTest::newRow("branch id missing") << freight + QStringList{u"id"_s} << QVariant() << u"branch id"_s << QString();
        // A text in place of the branch map gives no branch name.
        QTest::newRow("branch a text") << freight << QVariant(u"김포"_s) << u"branch name"_s << QString();
        QTest::newRow("parcel missing") << QStringList{u"delivery"_s, u"parcel"_s} << QVariant() << u"parcel post code"_s << QString();
        QTest::newRow("parcel detail null") << QStringList{u"delivery"_s, u"parcel"_s, u"detail_address"_s} << null
                                            << u"parcel detail"_s << QString();
    }

    void fromRowReadsWhatIsStored()
    {
        QFETCH(QStringList, path);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, read);
        // Each row starts from a daesin_freight row, so branch values are present unless the row
        // removes them.
        const Guest guest = Guest::fromRow(with(stored(u"daesin_freight"_s), path, value));
        QCOMPARE(valueOf(guest, field), read);
        // Checked on every row to show that one damaged key leaves the rest readable.
        QCOMPARE(guest.biz.name, u"하늘인테리어"_s);
        QCOMPARE(guest.id, QVariant(12));
    }

    void toRowRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("daesin freight") << u"daesin_freight"_s;
        QTest::newRow("parcel") << u"parcel"_s;
    }

    void toRowRoundTrip()
    {
        QFETCH(QString, type);
        QVariantMap written = stored(type);
        // toRow() is expected to match the stored row apart from these two keys, so they are
        // removed from the expected map.
        written.remove(u"id"_s);
        written.remove(u"created_at"_s);
        QCOMPARE(Guest::fromRow(stored(type)).toRow(), written);
    }

    // Both kinds may be held (the form keeps the hidden one); only the chosen one is written.
    void onlyTheChosenDeliveryIsWritten_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("freight");
        QTest::addColumn<QVariantMap>("parcel");
        const QVariantMap noBranch = branch(u""_s, u""_s, u""_s);
        const QVariantMap noAddress = address(u""_s, u""_s, u""_s);
        QTest::newRow("daesin freight") << u"daesin_freight"_s << branch(u"b-1"_s, u"3101"_s, u"경기 김포영업소"_s) << noAddress;
        QTest::newRow("parcel") << u"parcel"_s << noBranch << address(u"35233"_s, u"둔산로 100"_s, u"2층"_s);
        // An unknown or empty type writes both kinds as the empty maps.
        QTest::newRow("unknown type") << u"truck"_s << noBranch << noAddress;
        QTest::newRow("no type") << QString() << noBranch << noAddress;
    }

    void onlyTheChosenDeliveryIsWritten()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, freight);
        QFETCH(QVariantMap, parcel);
        // Starts with a freight branch and adds a parcel address, so both kinds are held before
        // type is set.
        Guest guest = Guest::fromRow(stored(u"daesin_freight"_s));
        guest.delivery.parcel = PostalAddress::fromRow(address(u"35233"_s, u"둔산로 100"_s, u"2층"_s));
        guest.delivery.type = type;
        const QVariantMap delivery = guest.toRow().value(u"delivery"_s).toMap();
        QCOMPARE(delivery.value(u"type"_s).toString(), type);
        // The kind not chosen is written as a map of empty strings, not left out.
        QCOMPARE(delivery.value(u"daesin_freight"_s).toMap(), freight);
        QCOMPARE(delivery.value(u"parcel"_s).toMap(), parcel);
        // The record itself keeps both.
        QCOMPARE(guest.delivery.daesinFreight.code, u"3101"_s);
    }

    // A guest's search copy carries the number and the contact person; its number is no column.
    void searchCopyFollowsTheValues()
    {
        // Starts from a parcel row, so the freight branch is the empty one.
        Guest guest = Guest::fromRow(stored(u"parcel"_s));
        guest.biz.no = u"2148711111"_s;
        guest.biz.name = u"새 이름"_s;
        guest.company.managerName = u"윤온누"_s;
        guest.company.managerContact = u"01099998888"_s;
        // mobile is changed as well, which the search copy carries as company_mobile.
        guest.company.mobile = u"01077778888"_s;
        const QVariantMap row = guest.toRow();
        QCOMPARE(row.value(u"search"_s).toMap(),
                 (QVariantMap{{u"biz_no"_s, u"2148711111"_s}, {u"biz_name"_s, u"새 이름"_s}, {u"biz_rep"_s, u"정하늘"_s},
                              {u"company_tel"_s, u"0314915000"_s}, {u"company_mobile"_s, u"01077778888"_s},
                              {u"company_manager_name"_s, u"윤온누"_s},
                              {u"company_manager_contact"_s, u"01099998888"_s}}));
        // toRow() writes the same map that search() returns.
        QCOMPARE(row.value(u"search"_s).toMap(), guest.search());
        // biz_no appears only inside search, not as a top-level key of the row.
        QVERIFY(!row.contains(u"biz_no"_s));
        QCOMPARE(row.value(u"company"_s).toMap().value(u"manager_name"_s).toString(), u"윤온누"_s);
    }

    void branchChoiceNeedsAllThree_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("chosen");
        // id is given as the number 7.
        QTest::newRow("all three") << branch(7, u"3101"_s, u"경기 김포영업소"_s) << true;
        QTest::newRow("no code") << branch(7, QString(), u"경기 김포영업소"_s) << false;
        // A null id counts as not chosen even with a code and name.
        QTest::newRow("id null") << branch(QVariant::fromValue(nullptr), u"3101"_s, u"김포"_s) << false;
        // An empty map gives a branch that is not chosen.
        QTest::newRow("nothing") << QVariantMap() << false;
    }

    void branchChoiceNeedsAllThree()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, chosen);
        QCOMPARE(DaesinBranch::fromRow(row).isChosen(), chosen);
    }
};

QTEST_MAIN(GuestRecordTest)
#include "tst_guest_record.moc"
