/*
 * Gives the partner integration tests direct access to the local backend's suppliers and guests
 * tables through the fixture's sql call. Inserts go in as JSON records and whole tables are read
 * back as JSON arrays. Clearing, saving and restoring loop over both tables in a fixed order, and
 * helpers build seed-shaped rows and a form state that passes validation. setUpKeepingPartners
 * must run before putPartnersBack: the m_keeping flag it sets makes putPartnersBack do nothing
 * unless the rows were first saved.
 */
#include "partner_backend.h"

#include "screens/partner/guest/controller/partner_guest_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

using namespace Qt::StringLiterals;

// The row goes in as one JSON text, bound as the first sql value and read as :'v1'.
// jsonb_populate_record turns its keys into a record of the table's type, and only the listed
// columns are selected from it. The new id comes back as the query's output text.
QString PartnerBackend::insert(const QString &table, const QVariantMap &row) const
{
    // fromVariantMap turns nested QVariantMaps into nested JSON objects, so the jsonb columns
    // (search, biz, company, delivery) receive objects rather than strings.
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(row)).toJson(QJsonDocument::Compact));
    // Only the columns given, so the backend's defaults fill id and created_at.
    QStringList columns;
    // Each key is double-quoted as an identifier; a supplierRow gives "biz", "biz_no", "company",
    // "search", "status" in QVariantMap's sorted key order.
    for (const QString &key : row.keys())
        columns << u'"' + key + u'"';
    // Any table name other than "guests" maps to suppliers, so only these two tables can be named
    // in the statement.
    return sql(u"insert into public.%1 (%2) select %2 from jsonb_populate_record(null::public.%1, :'v1'::jsonb)"
               " returning id;"_s.arg(table == u"guests"_s ? u"guests"_s : u"suppliers"_s, columns.join(u", "_s)),
               {json});
}

// Rows come back in ascending created_at order, with id breaking ties.
QList<QVariantMap> PartnerBackend::rows(const QString &table) const
{
    // json_agg yields null for an empty table; coalescing to '[]' makes that parse as an empty
    // list.
    const QString out = sql(u"select coalesce(json_agg(t order by t.created_at, t.id), '[]') from public.%1 t;"_s.arg(
        table == u"guests"_s ? u"guests"_s : u"suppliers"_s));
    QList<QVariantMap> list;
    // Nested JSON objects become nested QVariantMaps, which is how the tests read biz, company and
    // search with toMap().
    for (const QJsonValue &value : QJsonDocument::fromJson(out.toUtf8()).array())
        list.append(value.toObject().toVariantMap());
    return list;
}

// Scans every row of the table, so each call re-reads it. An unknown id gives an empty map, whose
// value() calls return invalid variants.
QVariantMap PartnerBackend::row(const QString &table, const QString &id) const
{
    for (const QVariantMap &r : rows(table))
        if (r.value(u"id"_s).toString() == id)
            return r;
    return {};
}

namespace {
// The loops below run suppliers first, then guests.
const QStringList partnerTables{QStringLiteral("suppliers"), QStringLiteral("guests")};
} // namespace

void PartnerBackend::clearPartners() const
{
    for (const QString &table : partnerTables)
        clearTable(table);
}

void PartnerBackend::savePartners() const
{
    for (const QString &table : partnerTables)
        saveTable(table);
}

void PartnerBackend::restorePartners() const
{
    for (const QString &table : partnerTables)
        restoreTable(table);
}

// If setUp fails, why carries its reason and m_keeping stays false, so nothing is restored later.
bool PartnerBackend::setUpKeepingPartners(QString *why)
{
    if (!setUp(why))
        return false;
    savePartners();
    m_keeping = true;
    return true;
}

void PartnerBackend::putPartnersBack()
{
    // Nothing was saved, so there is nothing to put back.
    if (!m_keeping)
        return;
    // A test may have ended with the connection broken; it is restored before the saved rows are
    // written back.
    restoreConnection();
    restorePartners();
}

// Phone numbers are stored as digits only, and search repeats the name and numbers from biz and
// company.
QVariantMap supplierRow(const QString &bizNo, const QString &name, const QString &status)
{
    return {
        {u"biz_no"_s, bizNo},
        {u"status"_s, status},
        {u"search"_s, QVariantMap{{u"biz_name"_s, name}, {u"biz_rep"_s, u"대표"_s},
                                  {u"company_tel"_s, u"0314915000"_s}, {u"company_mobile"_s, u"01034561234"_s}}},
        {u"biz"_s, QVariantMap{{u"no"_s, bizNo}, {u"name"_s, name}, {u"rep"_s, u"대표"_s}, {u"uptae"_s, u"제조업"_s},
                               {u"jongmok"_s, u"블라인드"_s}, {u"upjong"_s, u"블라인드 제조업"_s},
                               {u"address"_s, u"경기도 안산시 단원구 성곡로 120"_s}, {u"post_code"_s, u"15588"_s},
                               {u"road_address"_s, u"경기도 안산시 단원구 성곡로 120"_s},
                               {u"detail_address"_s, u"3층"_s}, {u"tax_email"_s, u"tax@example.com"_s}}},
        {u"company"_s, QVariantMap{{u"tel"_s, u"0314915000"_s}, {u"mobile"_s, u"01034561234"_s}, {u"fax"_s, u""_s},
                                   {u"email"_s, u""_s}, {u"memo"_s, u""_s}}},
    };
}

// Guests have no biz_no column; their number lives in search.biz_no. The seed's delivery picks a
// daesin_freight branch and leaves parcel blank.
QVariantMap guestRow(const QString &bizNo, const QString &name, const QString &status)
{
    QVariantMap row = supplierRow(bizNo, name, status);
    row.remove(u"biz_no"_s);
    QVariantMap search = row.value(u"search"_s).toMap();
    search.insert(u"biz_no"_s, bizNo);
    search.insert(u"company_manager_name"_s, u"담당"_s);
    search.insert(u"company_manager_contact"_s, u"01012345678"_s);
    row[u"search"_s] = search;
    QVariantMap company = row.value(u"company"_s).toMap();
    company.insert(u"manager_name"_s, u"담당"_s);
    company.insert(u"manager_contact"_s, u"01012345678"_s);
    row[u"company"_s] = company;
    row[u"delivery"_s] = QVariantMap{
        {u"receiver_name"_s, u"수신"_s}, {u"receiver_contact"_s, u"01066665555"_s}, {u"type"_s, u"daesin_freight"_s},
        {u"daesin_freight"_s, QVariantMap{{u"id"_s, u"b-1"_s}, {u"code"_s, u"3101"_s}, {u"branch"_s, u"경기 김포영업소"_s}}},
        {u"parcel"_s, QVariantMap{{u"post_code"_s, u""_s}, {u"road_address"_s, u""_s}, {u"detail_address"_s, u""_s}}}};
    return row;
}

// A form state that passes every rule, for either controller.
void fillPartnerForm(PartnerController *c, const QString &bizNo, const QString &name)
{
    // The name is padded with spaces; tests read it back padded from the form and trimmed from the
    // stored row. Phone numbers are typed with hyphens, while stored rows hold digits only.
    c->status->value = u"active"_s;
    c->bizNoText->text = bizNo;
    c->bizNameText->text = u" "_s + name + u" "_s;
    c->bizRepText->text = u"이한빛"_s;
    c->bizUptaeText->text = u"제조업"_s;
    c->bizJongmokText->text = u"블라인드"_s;
    c->bizUpjongText->text = u"커튼 및 블라인드 제조업"_s;
    c->bizAddress = u"경기도 안산시 단원구 성곡로 120"_s;
    c->postCodeText->text = u"15588"_s;
    c->roadAddressText->text = u"경기도 안산시 단원구 성곡로 120"_s;
    c->detailAddressText->text = u"3층"_s;
    c->taxEmailText->text = u"tax@hanbit.example.com"_s;
    c->companyTelText->text = u"031-491-5000"_s;
    c->companyMobileText->text = u"010-3456-1234"_s;
    c->companyFaxText->text = u""_s;
    c->companyEmailText->text = u"sales@hanbit.example.com"_s;
    c->companyMemoText->text = u"월말 정산"_s;
    // The guest-only fields are filled only for a guest controller; delivery type parcel leaves
    // the stored branch empty.
    if (auto *g = qobject_cast<PartnerGuestController *>(c)) {
        g->managerNameText->text = u"강하늘"_s;
        g->managerContactText->text = u"010-1234-5678"_s;
        g->receiverNameText->text = u"김배송"_s;
        g->receiverContactText->text = u"010-6666-5555"_s;
        g->deliveryType->value = u"parcel"_s;
        g->parcelPostCodeText->text = u"35233"_s;
        g->parcelRoadAddressText->text = u"대전광역시 서구 둔산로 100"_s;
    }
}
