/*
 * Checks how the partner controllers turn stored rows into form fields and form fields back into
 * rows, and the status and delivery labels the lists use. The stored rows below have the shape a
 * read returns. Each round trip loads one with fillSupplier or fillGuest, reads the text field
 * states, then calls checkInputData and compares toRow with the stored row minus the columns the
 * backend fills. The gap tests first load a full row, then a copy with one value removed or
 * replaced through setPath, so anything left over from the first load would show.
 */
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/common/partner_labels.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "kit/state/text_field_state.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A complete supplier row: numbers are bare digits, the top-level "search" map copies the name,
// representative and phone numbers from "biz" and "company", and the status is temporary, not the
// default, so the round trip checks that it is kept rather than reset to active.
QVariantMap supplierStored()
{
    return {
        {u"id"_s, u"6f1c0b9e-0000-4000-8000-000000000001"_s},
        {u"created_at"_s, u"2025-01-02T03:04:05+00:00"_s},
        {u"biz_no"_s, u"1248100998"_s},
        {u"status"_s, u"temporary"_s},
        {u"search"_s, QVariantMap{{u"biz_name"_s, u"(주)한빛블라인드"_s}, {u"biz_rep"_s, u"이한빛"_s},
                                  {u"company_tel"_s, u"0314915000"_s}, {u"company_mobile"_s, u""_s}}},
        {u"biz"_s, QVariantMap{{u"no"_s, u"1248100998"_s}, {u"name"_s, u"(주)한빛블라인드"_s},
                               {u"rep"_s, u"이한빛"_s}, {u"uptae"_s, u"제조업"_s}, {u"jongmok"_s, u"블라인드"_s},
                               {u"upjong"_s, u"커튼 및 블라인드 제조업"_s},
                               {u"address"_s, u"경기도 안산시 단원구 성곡로 120"_s}, {u"post_code"_s, u"15588"_s},
                               {u"road_address"_s, u"경기도 안산시 단원구 성곡로 120"_s},
                               {u"detail_address"_s, u"3층"_s}, {u"tax_email"_s, u"tax@hanbit.example.com"_s}}},
        {u"company"_s, QVariantMap{{u"tel"_s, u"0314915000"_s}, {u"mobile"_s, u""_s}, {u"fax"_s, u"021234567"_s},
                                   {u"email"_s, u"sales@hanbit.example.com"_s}, {u"memo"_s, u"월말 정산"_s}}},
    };
}

// A guest row is the supplier row without its top-level biz_no (the number stays in biz and is
// added to "search"), set to active, with the contact person in company and search, and a parcel
// delivery whose freight branch is the controller's empty branch.
QVariantMap guestStored()
{
    QVariantMap row = supplierStored();
    row.remove(u"biz_no"_s);
    row[u"status"_s] = u"active"_s;
    row[u"search"_s] = QVariantMap{{u"biz_no"_s, u"1248100998"_s}, {u"biz_name"_s, u"(주)한빛블라인드"_s},
                                   {u"biz_rep"_s, u"이한빛"_s}, {u"company_tel"_s, u"0314915000"_s},
                                   {u"company_mobile"_s, u""_s}, {u"company_manager_name"_s, u"강하늘"_s},
                                   {u"company_manager_contact"_s, u"01012345678"_s}};
    QVariantMap company = row.value(u"company"_s).toMap();
    company[u"manager_name"_s] = u"강하늘"_s;
    company[u"manager_contact"_s] = u"01012345678"_s;
    row[u"company"_s] = company;
    row[u"delivery"_s] = QVariantMap{
        {u"receiver_name"_s, u"김배송"_s}, {u"receiver_contact"_s, u"0317641200"_s}, {u"type"_s, u"parcel"_s},
        {u"daesin_freight"_s, PartnerGuestController::emptyBranch()},
        {u"parcel"_s, QVariantMap{{u"post_code"_s, u"35233"_s}, {u"road_address"_s, u"대전광역시 서구 둔산로 100"_s},
                                  {u"detail_address"_s, u"2층 201호"_s}}}};
    return row;
}

// The columns a write sends: the stored row without what the backend fills.
QVariantMap written(QVariantMap row)
{
    // Only id and created_at are removed; everything else, the search copies included, must come
    // back from toRow unchanged.
    for (const QString &key : {u"id"_s, u"created_at"_s})
        row.remove(key);
    return row;
}

// Returns a copy of row with the value at path set, or removed when value is invalid; path needs
// at least one key. Each level is read with toMap, so a missing or non-map level becomes an empty
// map and is created: path {delivery, daesin_freight, id} on a row without delivery gives delivery
// = {daesin_freight = {id = value}}.
QVariantMap setPath(QVariantMap row, const QStringList &path, const QVariant &value)
{
    if (path.size() == 1) {
        if (value.isValid())
            row[path.first()] = value;
        else
            row.remove(path.first());
        return row;
    }
    row[path.first()] = setPath(row.value(path.first()).toMap(), path.mid(1), value);
    return row;
}

} // namespace

// Rows built from the form, the form filled from rows, and the labels the lists show.
class PartnerRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelsAndChipKinds()
    {
        QStringList statuses;
        // Each status becomes code=label/chip kind, in the order the label list holds them.
        for (const auto &[code, label] : partnerStatusLabels())
            statuses << code + u'=' + label + u'/' + partnerStatusChipKind(code);
        QCOMPARE(statuses, (QStringList{u"active=거래중/primary"_s, u"inactive=거래중단/default"_s,
                                        u"temporary=일회성거래/default"_s}));
        QStringList types;
        for (const auto &[code, label] : deliveryTypeLabels())
            types << code + u'=' + label;
        QCOMPARE(types, (QStringList{u"daesin_freight=대신화물"_s, u"parcel=일반택배"_s}));
        // Labels are looked up by the exact code: a different case finds no label and gives a null
        // string.
        QVERIFY(partnerStatusLabels().label(u"Active"_s).isNull());
        // Codes the list does not know fall back to the default chip kind.
        QCOMPARE(partnerStatusChipKind(u"unknown"_s), u"default"_s);
    }

    // Loading a stored row and saving it unchanged writes the same columns back, with the
    // numbers shown hyphenated in between and stored as digits again.
    void supplierRoundTrip()
    {
        PartnerSupplierController c;
        c.fillSupplier(supplierStored());
        // After loading a row that has an id, the form is not new.
        QVERIFY(!c.isNew());
        QCOMPARE(c.storedBizNo(), u"1248100998"_s);
        QCOMPARE(c.status->value.value(), u"temporary"_s);
        QCOMPARE(c.companyTelText->text.value(), u"031-491-5000"_s);
        // Fax 021234567 begins with the two-digit area code 02 and splits 02-123-4567, unlike the
        // telephone number's 031-491-5000.
        QCOMPARE(c.companyFaxText->text.value(), u"02-123-4567"_s);
        // An empty stored mobile stays empty instead of gaining hyphens.
        QCOMPARE(c.companyMobileText->text.value(), QString());
        QCOMPARE(c.bizAddress.value(), u"경기도 안산시 단원구 성곡로 120"_s);
        const std::optional<Supplier> input = c.checkInputData();
        QVERIFY(input);
        // checkInputData strips the hyphens again and rebuilds the search copies, so the row
        // written equals the stored one without id and created_at.
        QCOMPARE(input->toRow(), written(supplierStored()));
    }

    void guestRoundTrip()
    {
        PartnerGuestController c;
        c.fillGuest(guestStored());
        // Both the contact person's mobile and the receiver's landline are hyphenated on load.
        QCOMPARE(c.managerContactText->text.value(), u"010-1234-5678"_s);
        QCOMPARE(c.receiverContactText->text.value(), u"031-764-1200"_s);
        QCOMPARE(c.deliveryType->value.value(), u"parcel"_s);
        QCOMPARE(c.parcelDetailAddressText->text.value(), u"2층 201호"_s);
        const std::optional<Guest> input = c.checkInputData();
        QVERIFY(input);
        // The round trip also keeps the parcel delivery and the empty freight branch exactly as
        // stored.
        QCOMPARE(input->toRow(), written(guestStored()));
    }

    void searchCopiesFollowTheForm()
    {
        PartnerGuestController c;
        c.fillGuest(guestStored());
        // Edits made after the load: the search copies written must come from these, not from the
        // loaded row.
        c.bizNameText->text = u"새 이름"_s;
        c.managerNameText->text = u" 윤온누 "_s;
        c.companyMobileText->text = u"010-7777-8888"_s;
        const std::optional<Guest> input = c.checkInputData();
        QVERIFY(input);
        const QVariantMap row = input->toRow();
        const QVariantMap search = row.value(u"search"_s).toMap();
        QCOMPARE(search.value(u"biz_name"_s).toString(), u"새 이름"_s);
        // The spaces around the manager name are trimmed in the copy.
        QCOMPARE(search.value(u"company_manager_name"_s).toString(), u"윤온누"_s);
        // The hyphenated mobile is written as digits in both the search copy and company.
        QCOMPARE(search.value(u"company_mobile"_s).toString(), u"01077778888"_s);
        QCOMPARE(row.value(u"company"_s).toMap().value(u"mobile"_s).toString(), u"01077778888"_s);
        // A guest row has no top-level biz_no; the number is written only inside biz and search.
        QVERIFY(!row.contains(u"biz_no"_s));
    }

    // Rows written by other tools: a missing or null value reads as empty, an unknown choice as
    // the default, and a load over an earlier one shows none of the earlier values.
    void supplierRowsWithGapsLoad_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QVariant>("value"); // invalid: removed
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        // A valid variant holding a null, unlike the invalid QVariant() that makes setPath drop
        // the key.
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("tel missing") << QStringList{u"company"_s, u"tel"_s} << QVariant() << u"tel"_s << QString();
        QTest::newRow("fax null") << QStringList{u"company"_s, u"fax"_s} << null << u"fax"_s << QString();
        QTest::newRow("status missing") << QStringList{u"status"_s} << QVariant() << u"status"_s << u"active"_s;
        QTest::newRow("status null") << QStringList{u"status"_s} << null << u"status"_s << u"active"_s;
        // A numeric status is not turned into text; it falls back to active like an unknown code.
        QTest::newRow("status a number") << QStringList{u"status"_s} << QVariant(1) << u"status"_s << u"active"_s;
        QTest::newRow("status unknown") << QStringList{u"status"_s} << QVariant(u"paused"_s) << u"status"_s
                                        << u"active"_s;
        // Without the whole biz map every biz field reads empty.
        QTest::newRow("biz missing") << QStringList{u"biz"_s} << QVariant() << u"biz no"_s << QString();
        // A biz value that is text instead of a map gives empty biz fields.
        QTest::newRow("biz a text") << QStringList{u"biz"_s} << QVariant(u"x"_s) << u"road address"_s << QString();
        QTest::newRow("tax e-mail missing") << QStringList{u"biz"_s, u"tax_email"_s} << QVariant() << u"tax e-mail"_s
                                            << QString();
        QTest::newRow("tax e-mail null") << QStringList{u"biz"_s, u"tax_email"_s} << null << u"tax e-mail"_s
                                         << QString();
        QTest::newRow("address null") << QStringList{u"biz"_s, u"address"_s} << null << u"address"_s << QString();
        QTest::newRow("memo missing") << QStringList{u"company"_s, u"memo"_s} << QVariant() << u"memo"_s << QString();
        QTest::newRow("memo null") << QStringList{u"company"_s, u"memo"_s} << null << u"memo"_s << QString();
        // Without company every company field, here the e-mail, reads empty.
        QTest::newRow("company missing") << QStringList{u"company"_s} << QVariant() << u"e-mail"_s << QString();
    }

    void supplierRowsWithGapsLoad()
    {
        QFETCH(QStringList, path);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        PartnerSupplierController c;
        // The full row goes in first, so a value the second load fails to clear would still show.
        c.fillSupplier(supplierStored());
        const QVariantMap row = setPath(supplierStored(), path, value);
        c.fillSupplier(row);
        // The controller keeps the row exactly as given, gaps included, not a repaired copy.
        QCOMPARE(c.supplier.value(), row);
        const QMap<QString, QString> fields{
            {u"tel"_s, c.companyTelText->text.value()},
            {u"fax"_s, c.companyFaxText->text.value()},
            {u"status"_s, c.status->value.value()},
            {u"biz no"_s, c.bizNoText->text.value()},
            {u"road address"_s, c.roadAddressText->text.value()},
            {u"tax e-mail"_s, c.taxEmailText->text.value()},
            {u"address"_s, c.bizAddress.value()},
            {u"memo"_s, c.companyMemoText->text.value()},
            {u"e-mail"_s, c.companyEmailText->text.value()},
        };
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), shown);
        // The rest of the row still shows.
        if (path.first() != u"biz"_s)
            QCOMPARE(c.detailAddressText->text.value(), u"3층"_s);
    }

    void guestRowsWithGapsLoad_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("manager contact missing")
            << QStringList{u"company"_s, u"manager_contact"_s} << QVariant() << u"manager contact"_s << QString();
        QTest::newRow("receiver contact missing")
            << QStringList{u"delivery"_s, u"receiver_contact"_s} << QVariant() << u"receiver contact"_s << QString();
        QTest::newRow("branch id missing")
            << QStringList{u"delivery"_s, u"daesin_freight"_s, u"id"_s} << QVariant() << u"branch id"_s << QString();
        QTest::newRow("branch id a number")
            << QStringList{u"delivery"_s, u"daesin_freight"_s, u"id"_s} << QVariant(7) << u"branch id"_s << u"7"_s;
        QTest::newRow("manager name missing")
            << QStringList{u"company"_s, u"manager_name"_s} << QVariant() << u"manager name"_s << QString();
        QTest::newRow("manager name null")
            << QStringList{u"company"_s, u"manager_name"_s} << null << u"manager name"_s << QString();
        QTest::newRow("delivery type missing")
            << QStringList{u"delivery"_s, u"type"_s} << QVariant() << u"type"_s << u"daesin_freight"_s;
        QTest::newRow("delivery type unknown")
            << QStringList{u"delivery"_s, u"type"_s} << QVariant(u"truck"_s) << u"type"_s << u"daesin_freight"_s;
        QTest::newRow("parcel missing")
            << QStringList{u"delivery"_s, u"parcel"_s} << QVariant() << u"parcel road address"_s << QString();
        QTest::newRow("parcel detail missing") << QStringList{u"delivery"_s, u"parcel"_s, u"detail_address"_s}
                                               << QVariant() << u"parcel detail"_s << QString();
        QTest::newRow("delivery missing") << QStringList{u"delivery"_s} << QVariant() << u"receiver name"_s
                                          << QString();
    }

    void guestRowsWithGapsLoad()
    {
        QFETCH(QStringList, path);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        PartnerGuestController c;
        // The stored guest has the empty branch, so a real one is put in first; without it the
        // branch rows could not tell a kept id from a cleared one.
        QVariantMap full = guestStored();
        full = setPath(full, {u"delivery"_s, u"daesin_freight"_s},
                       QVariantMap{{u"id"_s, u"b1"_s}, {u"code"_s, u"101"_s}, {u"branch"_s, u"안산"_s}});
        c.fillGuest(full);
        c.fillGuest(setPath(full, path, value));
        const QMap<QString, QString> fields{
            {u"manager contact"_s, c.managerContactText->text.value()},
            {u"receiver contact"_s, c.receiverContactText->text.value()},
            {u"branch id"_s, c.daesinBranch.value().value(u"id"_s).toString()},
            {u"manager name"_s, c.managerNameText->text.value()},
            {u"type"_s, c.deliveryType->value.value()},
            {u"parcel road address"_s, c.parcelRoadAddressText->text.value()},
            {u"parcel detail"_s, c.parcelDetailAddressText->text.value()},
            {u"receiver name"_s, c.receiverNameText->text.value()},
        };
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), shown);
        // Whatever was removed, the business name from biz still shows.
        QCOMPARE(c.bizNameText->text.value(), u"(주)한빛블라인드"_s);
    }
};

QTEST_MAIN(PartnerRowsTest)
#include "tst_partner_rows.moc"
