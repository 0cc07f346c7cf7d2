#pragma once

#include "backend_fixture.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The partner tables as the partner tests use them: rows put in and read back whole (their
// JSON columns as maps), and the rows found at the start set aside and put back at the end.
class PartnerBackend : public BackendFixture
{
public:
    // A row straight into "suppliers" or "guests" (its columns as a map); gives its id.
    QString insert(const QString &table, const QVariantMap &row) const;
    // Every row of the table as JSON gives it, oldest first.
    QList<QVariantMap> rows(const QString &table) const;
    QVariantMap row(const QString &table, const QString &id) const;
    void clearPartners() const;
    void savePartners() const;
    void restorePartners() const;

    // setUp, then the partner rows found set aside; false with the reason when the backend fails.
    bool setUpKeepingPartners(QString *why);
    // In cleanupTestCase: the connection and the rows set aside are put back, if setUp got that far.
    void putPartnersBack();

private:
    bool m_keeping = false;
};

// Rows as the seed stores them, for tests to vary.
QVariantMap supplierRow(const QString &bizNo, const QString &name, const QString &status = QStringLiteral("active"));
QVariantMap guestRow(const QString &bizNo, const QString &name, const QString &status = QStringLiteral("active"));

class PartnerController;
// A form state that passes every rule, for either controller.
void fillPartnerForm(PartnerController *c, const QString &bizNo, const QString &name);
