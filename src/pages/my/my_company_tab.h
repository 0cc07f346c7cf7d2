#pragma once

#include "pages/my/my_info_tab.h"

// "회사 정보": the administrator's work details from the admin record.
class MyCompanyTab : public MyInfoTab
{
    Q_OBJECT

public:
    explicit MyCompanyTab(QWidget *parent = nullptr);

    // The rows for this record, in the order they show.
    static QList<MyInfoRow> rowsFor(const QVariantMap &admin);
};
