/*
 * Supplies the company tab's rows. rowsFor turns the admin record and its nested "company" map
 * into seven label–value pairs, which the MyInfoTab base shows and refills on reload.
 */
#include "pages/my/my_company_tab.h"

#include "utils/format_contact.h"
#include "utils/format_date.h"

using namespace Qt::StringLiterals;

MyCompanyTab::MyCompanyTab(QWidget *parent) : MyInfoTab(u"회사 정보"_s, rowsFor, parent)
{
    setObjectName(u"myCompanyTab"_s);
    table()->setObjectName(u"myCompanyTable"_s);
}

QList<MyInfoRow> MyCompanyTab::rowsFor(const QVariantMap &admin)
{
    // A missing or non-map "company" entry gives an empty map, so the five rows taken from it show
    // empty text.
    const QVariantMap company = myMapOf(admin, u"company"_s);
    return {
        {u"아이디"_s, myTextOf(admin.value(u"admin_id"_s))},
        {u"입사날짜"_s, formatDate(admin.value(u"created_at"_s))},
        {u"직책"_s, myTextOf(company.value(u"position"_s))},
        {u"이름(닉네임)"_s, myTextOf(company.value(u"name"_s))},
        {u"회사담당 TEL"_s, formatContact(company.value(u"tel"_s))},
        {u"회사담당 모바일"_s, formatContact(company.value(u"mobile"_s))},
        {u"회사담당 이메일"_s, myTextOf(company.value(u"email"_s))},
    };
}
