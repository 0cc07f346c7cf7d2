#pragma once

#include "backend_fixture.h"

// The local backend with the restocks table as the restock tests read and write it.
class RestockBackend : public BackendFixture
{
public:
    using BackendFixture::insertRow;
    using BackendFixture::rows;

    // Inserts a restocks row directly; a null QString leaves that column null. Gives the id.
    qint64 insertRow(const QString &type, const QString &category, const QString &name,
                     const QString &date) const;
    void clearRestocks() const { clearTable(QStringLiteral("restocks")); }
    void saveRestocks() const { saveTable(QStringLiteral("restocks")); }
    void restoreRestocks() const { restoreTable(QStringLiteral("restocks")); }
    // Every restocks row by id: id, type, category, name, date, created_by, updated_by (texts;
    // "" for null) and has_updated_at.
    QList<QVariantMap> rows() const;
};
