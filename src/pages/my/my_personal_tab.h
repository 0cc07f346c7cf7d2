#pragma once

#include "pages/my/my_info_tab.h"

// "개인 정보": the administrator's private contact details from the admin record.
class MyPersonalTab : public MyInfoTab
{
    Q_OBJECT

public:
    explicit MyPersonalTab(QWidget *parent = nullptr);

    static QList<MyInfoRow> rowsFor(const QVariantMap &admin);
};
