#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What the sign-in tests need from a running localbase: its address and keys, the demo and barred
// administrators, and the JWT secret to sign tokens of our own.
struct SigninTestEnv
{
    QString envFile;       // the ready .env of SOLMARU_TEST_ENV
    QString url;           // LOCALBASE_URL
    QString anonKey;       // ANON_KEY
    QByteArray jwtSecret;  // JWT_SECRET
    QString demoId;
    QString demoPwd;
    QString barredId;
    QString barredPwd;

    // Empty when SOLMARU_TEST_ENV or LOCALBASE_STATE is missing or unreadable; why in *reason.
    static SigninTestEnv load(QString *reason);
    bool isValid() const { return !url.isEmpty() && !envFile.isEmpty(); }
};

// Reads KEY=VALUE lines; blank lines and # comments skipped, one pair of quotes around a value removed.
QHash<QString, QString> readKeyValueFile(const QString &path);

// A compact HS256 JWT over claims, signed with secret.
QByteArray signTestJwt(const QJsonObject &claims, const QByteArray &secret);

class MyApp;
class QObject;

// Appends every snackbar shown from now on, as {title, message}, while context lives.
void recordSnackbars(QObject *context, QList<QStringList> *into);
class WindowHost;

// The whole program in this process, as its start-up and root bring it up: the test .env, the
// store folder of SOLMARU_DATA_DIR, the window offscreen. stop() and start() again are a
// restart of the program on the same store.
class SigninApp
{
public:
    SigninApp();
    ~SigninApp();

    // Empty when the program stands, else why it did not start.
    QString start(const QString &envFile);
    // As start, on a store without a session or a remembered ID.
    QString startSignedOut(const QString &envFile);
    // closeWindow: the user closes the window first (the program's close handling runs).
    void stop(bool closeWindow);
    bool isRunning() const { return m_window != nullptr; }
    WindowHost *window() const { return m_window; }

private:
    WindowHost *m_window = nullptr;
    MyApp *m_root = nullptr;
};
