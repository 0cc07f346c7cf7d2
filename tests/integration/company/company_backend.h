#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

// The test run's local backend for the company tests: the program's client pointed at it, the
// demo administrator signed in (token set, record in box "secure"), rows read back with psql.
class CompanyBackend
{
public:
    // Whether this run names a local backend at all.
    static bool isConfigured();
    // False with a reason when the named backend cannot be reached or refuses the sign-in.
    bool setUp(QString *why);

    QString adminId() const { return m_adminId; }

    // Runs one statement as the cluster's superuser; the unaligned, tuples-only output.
    QString sql(const QString &statement) const;
    // Inserts a holiday row directly and returns its id.
    QString insertRow(const QString &date, const QString &content) const;
    void clearHolidays() const;

    // Points the client at a port nobody listens on, and back.
    void breakConnection();
    void restoreConnection();

    // Removes or puts back the admin record of box "secure".
    void forgetAdmin();
    void rememberAdmin();

private:
    QMap<QString, QString> m_localbase;
    QString m_url;
    QString m_anonKey;
    QString m_token;
    QString m_adminId;
    QVariantMap m_admin;
};
