#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One entry of a list tab's search selector: its label (also its value) and the row values it
// searches, as dotted paths into the list rows ("search.biz_name").
struct PartnerSearchField
{
    QString label;
    QStringList paths;
    // Telephone and business numbers: compared by their digits only.
    bool numeric = false;
};

// 사업자번호, 회사명, 대표자명, 회사연락처.
const QList<PartnerSearchField> &supplierSearchFields();
// The supplier's four (the number from search.biz_no), then 담당자명 and 담당자연락처.
const QList<PartnerSearchField> &guestSearchFields();

// What a list tab filters with: a field (none chosen: every field of the tab) and the query.
class PartnerSearch
{
public:
    PartnerSearch() = default;
    PartnerSearch(QList<PartnerSearchField> fields, const QString &query);

    // An empty query matches every row.
    bool isEmpty() const { return m_query.isEmpty(); }
    // Case-insensitive "contains"; numbers by digits, so "010-1234" finds "01012345678". A
    // number field is compared only for a query of digits (with hyphens and spaces).
    bool matches(const QVariantMap &row) const;

private:
    QList<PartnerSearchField> m_fields;
    // Per field, per path, the keys to walk.
    QList<QList<QStringList>> m_paths;
    QString m_query;
    QString m_digits;
};
