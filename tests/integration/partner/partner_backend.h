#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The local backend as the partner tests use it: the program's client signed in as the demo
// administrator, and the partner tables read and written directly as the cluster's superuser.
// The rows found at the start are set aside and put back at the end.
class PartnerBackend
{
public:
    // False, with the reason, when this run started no local backend.
    bool setUp(QString *why);

    QString adminId() const { return m_adminId; }
    QString lookupUrl() const;

    // SQL through psql; values go in as psql variables (:'v1', :'v2', ...), never spliced.
    QString sql(const QString &statement, const QStringList &values = {}) const;

    // A row straight into the table (JSON object of columns); gives its id.
    QString insert(const QString &table, const QVariantMap &row) const;
    // Every row of the table as JSON gives it, oldest first.
    QList<QVariantMap> rows(const QString &table) const;
    QVariantMap row(const QString &table, const QString &id) const;
    void clearPartners() const;
    void savePartners() const;
    void restorePartners() const;

    // Points the client at a port nobody listens on, and back.
    void breakConnection();
    void restoreConnection();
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

// Rows as the seed stores them, for tests to vary.
QVariantMap supplierRow(const QString &bizNo, const QString &name, const QString &status = QStringLiteral("active"));
QVariantMap guestRow(const QString &bizNo, const QString &name, const QString &status = QStringLiteral("active"));
