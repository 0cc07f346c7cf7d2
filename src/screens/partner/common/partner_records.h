#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The partner rows (tables "suppliers" and "guests") as values. Their stored keys are named here
// and nowhere else. Every fromRow reads a row another tool wrote as the form shows it: a missing
// or null value, or an object where text is due, is empty text; a number or a boolean reads as
// written; a part that is missing or not an object reads as empty.

// A post code with its road and detail address (the business place, a guest's parcel address).
struct PostalAddress
{
    QString postCode;
    QString roadAddress;
    QString detailAddress;

    static QString postCodeKey() { return QStringLiteral("post_code"); }
    static QString roadAddressKey() { return QStringLiteral("road_address"); }
    static QString detailAddressKey() { return QStringLiteral("detail_address"); }

    // Reads the three keys of an object that may hold more (the business data holds the place's).
    static PostalAddress fromRow(const QVariantMap &object);
    // Puts the three keys into object.
    void writeTo(QVariantMap &object) const;
    QVariantMap toRow() const;

    bool operator==(const PostalAddress &) const = default;
};

// Column "biz": what the registration lookup gives, the business-place address and the
// tax-invoice e-mail.
struct BizData
{
    QString no;
    QString name;
    QString rep;
    QString uptae;
    QString jongmok;
    QString upjong;
    // The registered address the lookup gave; stored, never shown.
    QString address;
    PostalAddress place;
    QString taxEmail;

    static QString noKey() { return QStringLiteral("no"); }
    static QString nameKey() { return QStringLiteral("name"); }
    static QString repKey() { return QStringLiteral("rep"); }
    static QString uptaeKey() { return QStringLiteral("uptae"); }
    static QString jongmokKey() { return QStringLiteral("jongmok"); }
    static QString upjongKey() { return QStringLiteral("upjong"); }
    static QString addressKey() { return QStringLiteral("address"); }
    static QString taxEmailKey() { return QStringLiteral("tax_email"); }

    static BizData fromRow(const QVariantMap &biz);
    QVariantMap toRow() const;

    bool operator==(const BizData &) const = default;
};

// Column "company": the company's numbers (digits only as stored), e-mail and memo.
struct CompanyData
{
    QString tel;
    QString mobile;
    QString fax;
    QString email;
    QString memo;

    static QString telKey() { return QStringLiteral("tel"); }
    static QString mobileKey() { return QStringLiteral("mobile"); }
    static QString faxKey() { return QStringLiteral("fax"); }
    static QString emailKey() { return QStringLiteral("email"); }
    static QString memoKey() { return QStringLiteral("memo"); }

    static CompanyData fromRow(const QVariantMap &company);
    QVariantMap toRow() const;

    bool operator==(const CompanyData &) const = default;
};

// A guest's company part: the company's, then its contact person.
struct GuestCompany : CompanyData
{
    QString managerName;
    QString managerContact;

    static QString managerNameKey() { return QStringLiteral("manager_name"); }
    static QString managerContactKey() { return QStringLiteral("manager_contact"); }

    static GuestCompany fromRow(const QVariantMap &company);
    QVariantMap toRow() const;

    bool operator==(const GuestCompany &) const = default;
};

// The Daesin Freight branch a guest's goods go to: id, code and name, all as text.
struct DaesinBranch
{
    QString id;
    QString code;
    QString name;

    static QString idKey() { return QStringLiteral("id"); }
    static QString codeKey() { return QStringLiteral("code"); }
    static QString nameKey() { return QStringLiteral("branch"); }

    // Also a row of the branch list (its id may be a number).
    static DaesinBranch fromRow(const QVariantMap &branch);
    QVariantMap toRow() const;
    // id, code and name all given.
    bool isChosen() const { return !id.isEmpty() && !code.isEmpty() && !name.isEmpty(); }

    bool operator==(const DaesinBranch &) const = default;
};

// Column "delivery" of a guest: the receiver, the delivery type and the branch or parcel
// address that goes with it.
struct Delivery
{
    QString receiverName;
    QString receiverContact;
    // "daesin_freight" or "parcel" (deliveryTypeLabels()); as stored otherwise.
    QString type;
    DaesinBranch daesinFreight;
    PostalAddress parcel;

    static QString receiverNameKey() { return QStringLiteral("receiver_name"); }
    static QString receiverContactKey() { return QStringLiteral("receiver_contact"); }
    static QString typeKey() { return QStringLiteral("type"); }
    static QString daesinFreightKey() { return QStringLiteral("daesin_freight"); }
    static QString parcelKey() { return QStringLiteral("parcel"); }
    static QString daesinFreightType() { return QStringLiteral("daesin_freight"); }
    static QString parcelType() { return QStringLiteral("parcel"); }

    static Delivery fromRow(const QVariantMap &delivery);
    // Only the chosen type's part is kept; the other is stored empty.
    QVariantMap toRow() const;

    bool operator==(const Delivery &) const = default;
};

// What both partner rows hold at the top: the id, the status, the business data and the keys of
// the parts and of the search copy (the texts the list shows and searches, written with every
// save so the list needs no large objects).
struct PartnerRecord
{
    // Null while the form adds a new partner.
    QVariant id;
    // "active", "inactive" or "temporary" (partnerStatusLabels()); as stored otherwise.
    QString status;
    BizData biz;

    static QString idKey() { return QStringLiteral("id"); }
    static QString createdAtKey() { return QStringLiteral("created_at"); }
    static QString statusKey() { return QStringLiteral("status"); }
    static QString bizKey() { return QStringLiteral("biz"); }
    static QString companyKey() { return QStringLiteral("company"); }
    static QString searchKey() { return QStringLiteral("search"); }

    // The search copy's keys.
    static QString searchBizNoKey() { return QStringLiteral("biz_no"); }
    static QString searchBizNameKey() { return QStringLiteral("biz_name"); }
    static QString searchBizRepKey() { return QStringLiteral("biz_rep"); }
    static QString searchCompanyTelKey() { return QStringLiteral("company_tel"); }
    static QString searchCompanyMobileKey() { return QStringLiteral("company_mobile"); }
    static QString searchManagerNameKey() { return QStringLiteral("company_manager_name"); }
    static QString searchManagerContactKey() { return QStringLiteral("company_manager_contact"); }

    // "search.<key>" of a list row, as the list shows it.
    static QString searchText(const QVariantMap &row, const QString &key);
    // The business number of a stored row (biz.no), as text.
    static QString bizNoOf(const QVariantMap &row);

protected:
    // id, status and biz of a stored row.
    void readTop(const QVariantMap &row);
    // The search copy: the business name and representative and the company's numbers, and for
    // a guest its number and contact person too. Made here only.
    static QVariantMap searchCopy(const BizData &biz, const CompanyData &company,
                                  const GuestCompany *guest);
};

// A supplier (factory): its business number is also a column of its own, unique in the table.
struct Supplier : PartnerRecord
{
    CompanyData company;

    static QString table() { return QStringLiteral("suppliers"); }
    static QString bizNoKey() { return QStringLiteral("biz_no"); }
    // What the list reads instead of the large objects; the stamp lets a late change lose
    // against a newer row read.
    static QString listColumns() { return QStringLiteral("id, created_at, updated_at, biz_no, status, search"); }

    static Supplier fromRow(const QVariantMap &row);
    // The columns a save writes (biz_no, status, search, biz, company); the id selects the row.
    QVariantMap toRow() const;
    QVariantMap search() const;
};

// A guest (non-member customer): a contact person and the delivery arrangement; several guests
// may share a business number, which is kept in biz and in the search copy only.
struct Guest : PartnerRecord
{
    GuestCompany company;
    Delivery delivery;

    static QString table() { return QStringLiteral("guests"); }
    static QString deliveryKey() { return QStringLiteral("delivery"); }
    static QString listColumns() { return QStringLiteral("id, created_at, updated_at, status, search"); }
    // The number inside biz, compared as text as stored.
    static QString bizNoColumn() { return QStringLiteral("biz->>no"); }

    static Guest fromRow(const QVariantMap &row);
    // The columns a save writes (status, search, biz, company, delivery).
    QVariantMap toRow() const;
    QVariantMap search() const;
};
