/*
 * Defines the search fields of the two list tabs and the matcher that filters their rows.
 * PartnerSearch splits each field's dotted paths once, at construction, and keeps the trimmed
 * query together with its digits. matches walks each path into the nested row maps and stops at
 * the first value that contains the query. Number fields compare digits only and are skipped when
 * the query is not a number.
 */
#include "screens/partner/components/partner_search.h"

#include "screens/partner/common/partner_records.h"

#include "utils/digits.h"

using namespace Qt::StringLiterals;

namespace {

// Each key after the first is read from the previous value as a map, so a missing key anywhere
// along the path ends in an empty string.
QString valueAt(const QVariantMap &row, const QStringList &path)
{
    QVariant value = row.value(path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        value = value.toMap().value(path.at(i));
    return value.toString();
}

QString inSearch(const QString &key)
{
    return PartnerRecord::searchKey() + u'.' + key;
}

// The digits of a query made of digits, hyphens and spaces only; empty for anything else, so
// "제2공장" or "3M" never reaches a number field.
QString numberQuery(const QString &query)
{
    // "010-1234 5" passes and gives "01012345"; "3M" stops at 'M' and gives an empty string.
    for (QChar c : query) {
        if ((c < u'0' || c > u'9') && c != u'-' && !c.isSpace())
            return {};
    }
    return digitsOnly(query);
}

} // namespace

const QList<PartnerSearchField> &supplierSearchFields()
{
    static const QList<PartnerSearchField> fields{
        {u"사업자번호"_s, {Supplier::bizNoKey()}, true},
        {u"회사명"_s, {inSearch(PartnerRecord::searchBizNameKey())}, false},
        {u"대표자명"_s, {inSearch(PartnerRecord::searchBizRepKey())}, false},
        {u"회사연락처"_s, {inSearch(PartnerRecord::searchCompanyTelKey()), inSearch(PartnerRecord::searchCompanyMobileKey())}, true},
    };
    return fields;
}

const QList<PartnerSearchField> &guestSearchFields()
{
    // The supplier's four, the number from search, then the contact person.
    static const QList<PartnerSearchField> fields = [] {
        QList<PartnerSearchField> guest = supplierSearchFields();
        // The copy keeps the supplier's labels and numeric flags; only the first field's path is
        // replaced.
        guest.first().paths = QStringList{inSearch(PartnerRecord::searchBizNoKey())};
        guest.append({u"담당자명"_s, {inSearch(PartnerRecord::searchManagerNameKey())}, false});
        guest.append({u"담당자연락처"_s, {inSearch(PartnerRecord::searchManagerContactKey())}, true});
        return guest;
    }();
    return fields;
}

PartnerSearch::PartnerSearch(QList<PartnerSearchField> fields, const QString &query)
    : m_fields(std::move(fields)), m_query(query.trimmed()), m_digits(numberQuery(m_query))
{
    for (const PartnerSearchField &field : std::as_const(m_fields)) {
        QList<QStringList> split;
        for (const QString &path : field.paths)
            split.append(path.split(u'.'));
        m_paths.append(split);
    }
}

bool PartnerSearch::matches(const QVariantMap &row) const
{
    if (m_query.isEmpty())
        return true;
    for (qsizetype f = 0; f < m_fields.size(); ++f) {
        const PartnerSearchField &field = m_fields.at(f);
        // An empty digit string would be contained in every value, so a number field is skipped
        // rather than matching every row.
        if (field.numeric && m_digits.isEmpty())
            continue;
        for (const QStringList &path : m_paths.at(f)) {
            const QString value = valueAt(row, path);
            if (field.numeric ? digitsOnly(value).contains(m_digits)
                              : value.contains(m_query, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}
