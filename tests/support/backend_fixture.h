#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The test run's local backend as controller and screen tests use it: the program's client
// pointed at it and signed in as the demo administrator (token set, record in box "secure"),
// and the tables read and written directly as the cluster's superuser through psql.
class BackendFixture
{
public:
    // Whether this run names a local backend at all (SOLMARU_TEST_ENV and LOCALBASE_STATE).
    static bool isConfigured();
    // False with the reason when no backend is named, it cannot be reached or the sign-in fails.
    bool setUp(QString *why);

    QString adminId() const { return m_adminId; }
    QVariantMap admin() const { return m_admin; }
    QString token() const { return m_token; }

    // Runs SQL as the superuser; values go in as psql variables (:'v1', :'v2', ...), never
    // spliced. The unaligned, tuples-only output, trimmed.
    QString sql(const QString &statement, const QStringList &values = {}) const;
    // The rows of a query, each split into its fields (texts; "" for null).
    QList<QStringList> rows(const QString &query, const QStringList &values = {}) const;
    // Inserts a row into public.<table>; a null QString leaves that column null. Gives the id.
    QString insertRow(const QString &table,
                      const QList<std::pair<QString, QString>> &columns) const;
    void clearTable(const QString &table) const;
    // Keeps the rows found at the start aside and puts them back at the end, so a shared
    // backend (demo data) is left as it was. A copy left by a run that died is kept.
    void saveTable(const QString &table) const;
    void restoreTable(const QString &table) const;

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
