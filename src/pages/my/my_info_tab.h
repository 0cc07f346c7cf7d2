#pragma once

#include "pages/my/my_info_table.h"

#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <functional>

// A my-page tab: the table at the top centre of a scroll area, filled from the admin record.
class MyInfoTab : public QWidget
{
    Q_OBJECT

public:
    using RowsFor = std::function<QList<MyInfoRow>(const QVariantMap &)>;

    MyInfoTab(const QString &name, RowsFor rowsFor, QWidget *parent = nullptr);

    // Reads the admin record again and refills the table.
    void reload();
    MyInfoTable *table() const { return m_table; }

private:
    RowsFor m_rowsFor;
    MyInfoTable *m_table = nullptr;
};

// A text value of the record: absent, null or not text gives the empty text.
QString myTextOf(const QVariant &value);
// A nested map of the record (company, personal): absent gives an empty map.
QVariantMap myMapOf(const QVariantMap &record, const QString &key);
