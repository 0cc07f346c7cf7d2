#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// The local backend as the restock tests use it: the program's client pointed at it and
// signed in as the demo administrator (token set, record in box "secure"), and the restocks
// table read and written directly as the cluster's superuser.
class RestockBackend
{
public:
    // False, with the reason, when this run started no local backend.
    bool setUp(QString *why);

    QString adminId() const { return m_adminId; }

    // Runs SQL through psql; values go in as psql variables (:'v1', :'v2', ...), never spliced.
    QString sql(const QString &statement, const QStringList &values = {}) const;

    // Inserts a row directly; a null QString leaves that column null. Returns the new id.
    qint64 insertRow(const QString &type, const QString &category, const QString &name,
                     const QString &date) const;
    void clearRestocks() const;
    // Keeps the rows found at the start aside and puts them back at the end, so a shared
    // backend (demo data) is left as it was.
    void saveRestocks() const;
    void restoreRestocks() const;
    // Every restocks row by id: id, type, category, name, date, created_by, updated_by (texts;
    // "" for null) and has_updated_at.
    QList<QVariantMap> rows() const;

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
