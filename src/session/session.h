#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The signed-in administrator on this computer: the admin record and the session token side
// by side in the encrypted box "secure", and the token handed to the backend client. Whatever
// deletes one deletes the other. The box and key names are written here only.
class Session : public QObject
{
    Q_OBJECT

public:
    static Session &instance();

    static QString settingBoxName();
    static QString secureBoxName();
    static QString savedAdminIdKey();
    static QString adminKey();
    static QString sessionTokenKey();

    // The admin record kept from admin_login's answer: exactly id, created_at, deleted_at,
    // admin_id, personal and company (never the status or the token).
    static QVariantMap adminRecordFrom(const QJsonObject &answer);

    // The stored admin record; nothing when box "secure" is not open or holds none.
    std::optional<QVariantMap> admin() const;
    // The token the client sends; empty when signed out.
    QString token() const;

    // Stores the record and the token in one write, then hands the token to the client.
    // Throws StoreError (or std::runtime_error when box "secure" is not open); on failure
    // nothing is stored and the client's token is unchanged.
    void store(const QVariantMap &admin, const QString &token);

    // Deletes the record and the token, then takes the token from the client. Throws like
    // store; when the delete fails the session stays as it was and still reaches the backend.
    void clear();

    // At start: gives the client the stored token when a record is stored with it and says
    // whether the program is signed in. A record without a token (an old store, a hand-edited
    // box) cannot reach the backend: it is removed and the answer is false.
    bool restore();

Q_SIGNALS:
    // The backend refused the session token (expired, or the administrator was barred).
    // Queued: the refused operation first finishes with its own failure.
    void sessionRejected();

private:
    explicit Session(QObject *parent = nullptr);
};
