/*
 * Supplies the personal tab's four rows from the admin record's nested "personal" map. Phone
 * numbers go through formatContact and the rest through myTextOf.
 */
#include "pages/my/my_personal_tab.h"

#include "utils/format_contact.h"

using namespace Qt::StringLiterals;

MyPersonalTab::MyPersonalTab(QWidget *parent) : MyInfoTab(u"개인 정보"_s, rowsFor, parent)
{
    setObjectName(u"myPersonalTab"_s);
    table()->setObjectName(u"myPersonalTable"_s);
}

QList<MyInfoRow> MyPersonalTab::rowsFor(const QVariantMap &admin)
{
    // A missing "personal" entry leaves all four values empty.
    const QVariantMap personal = myMapOf(admin, u"personal"_s);
    return {
        {u"이름"_s, myTextOf(personal.value(u"name"_s))},
        {u"개인 TEL"_s, formatContact(personal.value(u"tel"_s))},
        {u"개인 모바일"_s, formatContact(personal.value(u"mobile"_s))},
        {u"개인 이메일"_s, myTextOf(personal.value(u"email"_s))},
    };
}
