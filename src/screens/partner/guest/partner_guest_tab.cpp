#include "partner_guest_tab.h"

#include "partner_forms.h"
#include "partner_guest_controller.h"

#include "kit/bound_task.h"
#include "kit/registry.h"
#include "utils/format_biz_no.h"
#include "utils/format_contact.h"
#include "utils/format_relative_date.h"

using namespace Qt::StringLiterals;

namespace {

QString searchValue(const QVariantMap &row, const QString &key)
{
    return row.value(u"search"_s).toMap().value(key).toString();
}

QString twoLines(const QString &first, const QString &second)
{
    return u"%1\n%2"_s.arg(first, second);
}

} // namespace

QList<PartnerColumn> PartnerGuestTab::guestColumns()
{
    return {
        {u"사업자번호"_s, 130, [](const QVariantMap &row) { return formatBizNo(searchValue(row, u"biz_no"_s)); }},
        {u"회사명"_s, 0,
         [](const QVariantMap &row) {
             return u"%1\n(%2)"_s.arg(searchValue(row, u"biz_name"_s), searchValue(row, u"biz_rep"_s));
         }},
        {u"회사 연락처"_s, 140,
         [](const QVariantMap &row) {
             return twoLines(formatContact(searchValue(row, u"company_tel"_s)),
                             formatContact(searchValue(row, u"company_mobile"_s)));
         }},
        {u"담당자"_s, 140,
         [](const QVariantMap &row) {
             return twoLines(searchValue(row, u"company_manager_name"_s),
                             formatContact(searchValue(row, u"company_manager_contact"_s)));
         }},
        {u"등록일"_s, 120, [](const QVariantMap &row) { return formatRelativeDateTime(row.value(u"created_at"_s)); }},
        {QString(), 100, {}, true},
    };
}

PartnerGuestTab::PartnerGuestTab(QWidget *parent)
    : PartnerListTab({.namePrefix = u"partnerGuest"_s,
                      .listName = u"거래처(비회원) 목록"_s,
                      .emptyText = u"데이터가 없습니다"_s,
                      .columns = guestColumns(),
                      .searchFields = guestSearchFields()},
                     parent),
      m_controller(Registry::instance().find<PartnerGuestController>())
{
    setObjectName(u"partnerGuestTab"_s);
    setRows(m_controller->guestList.value());
    m_listWatch = m_controller->guestList.addNotifier([this] {
        if (m_controller)
            setRows(m_controller->guestList.value());
    });
}

void PartnerGuestTab::openRow(const QVariantMap &record)
{
    if (!m_controller)
        return;
    runFor(this, m_controller->fetchGuest(record.value(u"id"_s).toString()), [](bool loaded) {
        if (loaded)
            PartnerForms::openGuestForm();
    });
}
