/*
 * Converts partner rows between their stored QVariantMap shape and value structs. Each part reads
 * its keys through rowText and rowObject in fromRow, and writes them back in toRow. Supplier and
 * Guest first read their shared top (id, status, biz) through readTop, then their own parts. Their
 * toRow rebuilds the search copy from the current values, so the copy stays in step with what is
 * saved. Neither toRow writes the id; the caller selects the row by it.
 */
#include "screens/partner/common/partner_records.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

PostalAddress PostalAddress::fromRow(const QVariantMap &object)
{
    return {.postCode = rowText(object, postCodeKey()),
            .roadAddress = rowText(object, roadAddressKey()),
            .detailAddress = rowText(object, detailAddressKey())};
}

void PostalAddress::writeTo(QVariantMap &object) const
{
    // Writes into a given map, not a new one, so BizData can put the place's three keys flat
    // beside its own; a key already present is replaced.
    object.insert(postCodeKey(), postCode);
    object.insert(roadAddressKey(), roadAddress);
    object.insert(detailAddressKey(), detailAddress);
}

QVariantMap PostalAddress::toRow() const
{
    QVariantMap object;
    writeTo(object);
    return object;
}

BizData BizData::fromRow(const QVariantMap &biz)
{
    // The place is read from this same biz object, not a nested one, matching the flat layout
    // toRow writes.
    return {.no = rowText(biz, noKey()),
            .name = rowText(biz, nameKey()),
            .rep = rowText(biz, repKey()),
            .uptae = rowText(biz, uptaeKey()),
            .jongmok = rowText(biz, jongmokKey()),
            .upjong = rowText(biz, upjongKey()),
            .address = rowText(biz, addressKey()),
            .place = PostalAddress::fromRow(biz),
            .taxEmail = rowText(biz, taxEmailKey())};
}

QVariantMap BizData::toRow() const
{
    QVariantMap biz{
        {noKey(), no},           {nameKey(), name},       {repKey(), rep},
        {uptaeKey(), uptae},     {jongmokKey(), jongmok}, {upjongKey(), upjong},
        {addressKey(), address}, {taxEmailKey(), taxEmail},
    };
    // None of the place's keys shares a name with BizData's eight, so nothing written above is
    // overwritten.
    place.writeTo(biz);
    return biz;
}

CompanyData CompanyData::fromRow(const QVariantMap &company)
{
    return {.tel = rowText(company, telKey()),
            .mobile = rowText(company, mobileKey()),
            .fax = rowText(company, faxKey()),
            .email = rowText(company, emailKey()),
            .memo = rowText(company, memoKey())};
}

QVariantMap CompanyData::toRow() const
{
    return {{telKey(), tel}, {mobileKey(), mobile}, {faxKey(), fax}, {emailKey(), email}, {memoKey(), memo}};
}

GuestCompany GuestCompany::fromRow(const QVariantMap &company)
{
    GuestCompany guest;
    // Assigning through the base reference fills the five inherited fields in one step; the
    // manager fields come from the same flat object.
    static_cast<CompanyData &>(guest) = CompanyData::fromRow(company);
    guest.managerName = rowText(company, managerNameKey());
    guest.managerContact = rowText(company, managerContactKey());
    return guest;
}

QVariantMap GuestCompany::toRow() const
{
    QVariantMap company = CompanyData::toRow();
    company.insert(managerNameKey(), managerName);
    company.insert(managerContactKey(), managerContact);
    return company;
}

DaesinBranch DaesinBranch::fromRow(const QVariantMap &branch)
{
    // A numeric id from the branch list reads as its digits, so 12 becomes "12".
    return {.id = rowText(branch, idKey()), .code = rowText(branch, codeKey()), .name = rowText(branch, nameKey())};
}

QVariantMap DaesinBranch::toRow() const
{
    return {{idKey(), id}, {codeKey(), code}, {nameKey(), name}};
}

Delivery Delivery::fromRow(const QVariantMap &delivery)
{
    return {.receiverName = rowText(delivery, receiverNameKey()),
            .receiverContact = rowText(delivery, receiverContactKey()),
            .type = rowText(delivery, typeKey()),
            .daesinFreight = DaesinBranch::fromRow(rowObject(delivery, daesinFreightKey())),
            .parcel = PostalAddress::fromRow(rowObject(delivery, parcelKey()))};
}

QVariantMap Delivery::toRow() const
{
    // Only the chosen type's part is written; the other is stored as an object of empty texts. A
    // type that is neither empties both, so switching type leaves no stale branch or address.
    const DaesinBranch branch = type == daesinFreightType() ? daesinFreight : DaesinBranch();
    const PostalAddress address = type == parcelType() ? parcel : PostalAddress();
    return {
        {receiverNameKey(), receiverName},
        {receiverContactKey(), receiverContact},
        {typeKey(), type},
        {daesinFreightKey(), branch.toRow()},
        {parcelKey(), address.toRow()},
    };
}

QString PartnerRecord::searchText(const QVariantMap &row, const QString &key)
{
    return row.value(searchKey()).toMap().value(key).toString();
}

QString PartnerRecord::bizNoOf(const QVariantMap &row)
{
    // A row without biz, or without no in it, gives empty text.
    return rowText(rowObject(row, bizKey()), BizData::noKey());
}

// Each fromRow calls this on a default-constructed record, so an id the row lacks stays a null
// QVariant.
void PartnerRecord::readTop(const QVariantMap &row)
{
    // Missing, null and "" alike: a partner not stored yet.
    if (hasRecordId(row))
        id = row.value(idKey());
    status = rowText(row, statusKey());
    biz = BizData::fromRow(rowObject(row, bizKey()));
}

QVariantMap PartnerRecord::searchCopy(const BizData &biz, const CompanyData &company, const GuestCompany *guest)
{
    QVariantMap search{
        {searchBizNameKey(), biz.name},
        {searchBizRepKey(), biz.rep},
        {searchCompanyTelKey(), company.tel},
        {searchCompanyMobileKey(), company.mobile},
    };
    // Only a guest adds the number here; a supplier already stores it in its own biz_no column.
    if (guest) {
        search.insert(searchBizNoKey(), biz.no);
        search.insert(searchManagerNameKey(), guest->managerName);
        search.insert(searchManagerContactKey(), guest->managerContact);
    }
    return search;
}

Supplier Supplier::fromRow(const QVariantMap &row)
{
    Supplier supplier;
    supplier.readTop(row);
    supplier.company = CompanyData::fromRow(rowObject(row, companyKey()));
    return supplier;
}

QVariantMap Supplier::search() const
{
    return searchCopy(biz, company, nullptr);
}

QVariantMap Supplier::toRow() const
{
    // biz.no goes out twice, as the unique biz_no column and inside biz; id and created_at are not
    // written.
    return {
        {bizNoKey(), biz.no},      {statusKey(), status},          {searchKey(), search()},
        {bizKey(), biz.toRow()}, {companyKey(), company.toRow()},
    };
}

Guest Guest::fromRow(const QVariantMap &row)
{
    Guest guest;
    guest.readTop(row);
    guest.company = GuestCompany::fromRow(rowObject(row, companyKey()));
    guest.delivery = Delivery::fromRow(rowObject(row, deliveryKey()));
    return guest;
}

QVariantMap Guest::search() const
{
    // company serves both as the shared CompanyData and, by address, as the part holding the
    // manager fields.
    return searchCopy(biz, company, &company);
}

QVariantMap Guest::toRow() const
{
    // No top-level biz_no here, since several guests may share one number.
    return {
        {statusKey(), status},           {searchKey(), search()},         {bizKey(), biz.toRow()},
        {companyKey(), company.toRow()}, {deliveryKey(), delivery.toRow()},
    };
}
