#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// In initTestCase: fails when this run names no local backend, when the named one cannot be
// reached or when it refuses the sign-in. A missing backend must never read as a pass.
#define SET_UP_BACKEND(fixture)                                                                  \
    do {                                                                                         \
        QString setUpFailure;                                                                    \
        if (!(fixture).setUp(&setUpFailure))                                                     \
            QFAIL(qPrintable(setUpFailure));                                                     \
    } while (false)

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

    // Before each test: the client at the backend again and the session stored again.
    void restoreSession()
    {
        restoreConnection();
        rememberAdmin();
    }

    // Points the client at a port nobody listens on, and back.
    void breakConnection();
    void restoreConnection();

    // Removes the stored admin record, or stores it again with its token (the session).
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
