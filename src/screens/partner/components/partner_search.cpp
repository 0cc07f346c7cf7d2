#include "partner_search.h"

#include "utils/digits.h"

using namespace Qt::StringLiterals;

namespace {

QString valueAt(const QVariantMap &row, const QStringList &path)
{
    QVariant value = row.value(path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        value = value.toMap().value(path.at(i));
    return value.toString();
}

} // namespace

const QList<PartnerSearchField> &supplierSearchFields()
{
    static const QList<PartnerSearchField> fields{
        {u"사업자번호"_s, {u"biz_no"_s}, true},
        {u"회사명"_s, {u"search.biz_name"_s}, false},
        {u"대표자명"_s, {u"search.biz_rep"_s}, false},
        {u"회사연락처"_s, {u"search.company_tel"_s, u"search.company_mobile"_s}, true},
    };
    return fields;
}

const QList<PartnerSearchField> &guestSearchFields()
{
    static const QList<PartnerSearchField> fields{
        {u"사업자번호"_s, {u"search.biz_no"_s}, true},
        {u"회사명"_s, {u"search.biz_name"_s}, false},
        {u"대표자명"_s, {u"search.biz_rep"_s}, false},
        {u"회사연락처"_s, {u"search.company_tel"_s, u"search.company_mobile"_s}, true},
        {u"담당자명"_s, {u"search.company_manager_name"_s}, false},
        {u"담당자연락처"_s, {u"search.company_manager_contact"_s}, true},
    };
    return fields;
}

PartnerSearch::PartnerSearch(QList<PartnerSearchField> fields, const QString &query)
    : m_fields(std::move(fields)), m_query(query.trimmed()), m_digits(digitsOnly(m_query))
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
