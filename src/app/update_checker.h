#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// A newer release than ours, as the update feed announces it.
struct UpdateOffer
{
    QString version;
    QUrl downloadUrl;
};

// Reads the appcast update feed in the background and reports a newer version. It only reads
// and compares: nothing is downloaded or run. Every failure is silent.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    explicit UpdateChecker(QObject *parent = nullptr);

    void setFeedUrl(const QUrl &url) { m_feedUrl = url; }
    QUrl feedUrl() const { return m_feedUrl; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }

    // Starts the request and returns at once. No feed address: nothing happens.
    void checkInBackground();
    std::optional<UpdateOffer> offer() const { return m_offer; }

    // The highest version among the feed's items with an http(s) download, if any.
    static std::optional<UpdateOffer> newestOffer(const QByteArray &appcast);
    // <0, 0, >0 like strcmp; compares dotted numbers ("1.10.0" > "1.9.2").
    static int compareVersions(const QString &a, const QString &b);

Q_SIGNALS:
    void updateAvailable(const UpdateOffer &offer);
    // The check is over, with or without an offer (tests wait for it).
    void finished();

private:
    QUrl m_feedUrl;
    QString m_currentVersion;
    std::optional<UpdateOffer> m_offer;
    QPointer<QNetworkAccessManager> m_network;
};
