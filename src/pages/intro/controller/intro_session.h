#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The signed-in administrator's session on this computer: the admin record and the session
// token, side by side in the encrypted box "secure", and the token handed to the backend client.
// Whatever deletes one deletes the other.
namespace IntroSession {

QString settingBoxName();
QString secureBoxName();
QString savedAdminIdKey();
QString adminKey();
QString sessionTokenKey();

// The admin record kept from admin_login's answer: exactly id, created_at, deleted_at,
// admin_id, personal and company (never the status or the token).
QVariantMap adminRecordFrom(const QJsonObject &answer);

// Stores the record and the token in one write, then hands the token to the client.
// Throws StoreError (or std::runtime_error when box "secure" is not open); on failure
// nothing is stored and the client keeps no token.
void store(const QVariantMap &admin, const QString &token);

// Deletes the record and the token and takes the token from the client. Throws like store;
// the client's token is dropped in any case.
void clear();

// At start: gives the client the stored token while an admin record is stored with it.
void restore();

// Discards IntroController (the next login page starts with only the remembered ID) and shows
// the login page alone.
void openLoginPage();

// Once per process: when the backend refuses the session token, tells the user, signs out and
// returns to the login page.
void installExpiryGuard();

// The texts of this flow, for views and tests.
QString expiredText();

} // namespace IntroSession
