/*
 * Checks an appcast feed for a newer release. checkInBackground fetches the feed with a transfer
 * timeout, aborts it past 1 MiB and refuses redirects from https to http. On a 2xx reply it passes
 * the body to newestOffer, which walks the XML with a stream reader and keeps the
 * highest-versioned item that has a parseable version and an http(s) download URL. If that item
 * beats the current version, it is stored in m_offer and updateAvailable is emitted. finished is
 * emitted on every path.
 */
#include "app/update_checker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {
// The transfer is aborted when no data moves for 15 seconds.
constexpr int kTimeoutMs = 15000;
constexpr qint64 kMaxFeedBytes = 1024 * 1024;

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s)
        && !url.host().isEmpty();
}
} // namespace

UpdateChecker::UpdateChecker(QObject *parent) : QObject(parent) {}

int UpdateChecker::compareVersions(const QString &a, const QString &b)
{
    // fromString stops at the first non-numeric part, so a suffix after the numbers takes no part
    // in the comparison.
    return QVersionNumber::compare(QVersionNumber::fromString(a.trimmed()),
                                   QVersionNumber::fromString(b.trimmed()));
}

std::optional<UpdateOffer> UpdateChecker::newestOffer(const QByteArray &appcast)
{
    std::optional<UpdateOffer> best;
    QXmlStreamReader xml(appcast);
    bool inItem = false;
    UpdateOffer item;
    // Among valid items, the first of several equal versions is kept, because a later one must
    // compare strictly greater to replace it.
    auto consider = [&best](const UpdateOffer &candidate) {
        if (candidate.version.isEmpty() || QVersionNumber::fromString(candidate.version).isNull()
            || !isWebUrl(candidate.downloadUrl))
            return;
        if (!best || compareVersions(candidate.version, best->version) > 0)
            best = candidate;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"item") {
                inItem = true;
                // Each new item starts empty, so no version or URL carries over from the previous
                // item.
                item = {};
            } else if (inItem && name == u"enclosure") {
                const QXmlStreamAttributes attrs = xml.attributes();
                item.downloadUrl = QUrl(attrs.value(QLatin1String("url")).toString());
                // Attribute names are matched by their local name, so prefixed Sparkle attributes
                // match. shortVersionString is taken first, and version only when no
                // shortVersionString gave a value.
                for (const auto &attr : attrs) {
                    if (attr.name() == u"shortVersionString" && item.version.isEmpty())
                        item.version = attr.value().toString();
                }
                for (const auto &attr : attrs) {
                    if (attr.name() == u"version" && item.version.isEmpty())
                        item.version = attr.value().toString();
                }
            } else if (inItem && (name == u"shortVersionString" || name == u"version")) {
                const QString text = xml.readElementText().trimmed();
                // shortVersionString always overrides and version only fills an empty slot. So an
                // item with version 42 and shortVersionString 1.4 ends with 1.4, whichever element
                // comes first.
                if (item.version.isEmpty() || name == u"shortVersionString")
                    item.version = text;
            }
        } else if (xml.isEndElement() && xml.name() == u"item") {
            inItem = false;
            // An item is judged only at its closing tag, after all its children have been read.
            consider(item);
        }
    }
    // Malformed XML discards the whole result, even items read before the error.
    if (xml.hasError())
        return std::nullopt;
    return best;
}

void UpdateChecker::checkInBackground()
{
    // An invalid or non-web feed address ends the check at once, and finished is still emitted.
    if (!isWebUrl(m_feedUrl)) {
        Q_EMIT finished();
        return;
    }
    // The manager is created on first use and reused by later checks.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting makes the reply finish with an error, so the handler below emits finished
        // without an offer.
        if (received > kMaxFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // deleteLater keeps the reply alive until control returns to the event loop, so reading it
        // below stays valid.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 304 or 404 answer falls outside 200 to 299 and yields no offer.
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            const std::optional<UpdateOffer> newest = newestOffer(reply->readAll());
            // Only a strictly newer version is offered: a feed whose best item equals the running
            // version, for example both 2.3.0, stays silent.
            if (newest && compareVersions(newest->version, m_currentVersion) > 0) {
                m_offer = newest;
                Q_EMIT updateAvailable(*newest);
            }
        }
        Q_EMIT finished();
    });
}
