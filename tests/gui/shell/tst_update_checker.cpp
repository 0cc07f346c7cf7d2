/*
 * Tests UpdateChecker against appcast RSS feeds. The static newestOffer parses a feed and picks
 * the highest version that has a web enclosure link. compareVersions orders dotted version strings
 * part by part. checkInBackground fetches a feed from a local QHttpServer and returns at once. It
 * later emits finished, and emits updateAvailable only when the feed offers a version newer than
 * the current one. The appcast helper builds the feeds for both the parsing rows and the server
 * routes.
 */
#include "app/update_checker.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Builds an RSS feed with one item per (version, url) pair, putting the version both in the title
// and in the enclosure's sparkle:version attribute; an empty list gives a channel with no items.
QByteArray appcast(const QList<std::pair<QString, QString>> &items)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)";
    for (const auto &[version, url] : items) {
        xml += u"<item><title>%1</title><enclosure url=\"%2\" sparkle:version=\"%1\" "
               "length=\"1\" type=\"application/octet-stream\"/></item>"_s.arg(version, url)
                   .toUtf8();
    }
    return xml + "</channel></rss>";
}
} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newestOffer_data();
    void newestOffer();
    void compareVersions_data();
    void compareVersions();
    void checksInTheBackground_data();
    void checksInTheBackground();
};

void TestUpdateChecker::newestOffer_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("version");
    // Parts compare as numbers, so 1.10.0 beats 1.9.2 even though it sorts lower as text.
    QTest::newRow("highest of several") << appcast({{u"0.9.0"_s, u"https://r.example/a"_s},
                                                    {u"1.10.0"_s, u"https://r.example/c"_s},
                                                    {u"1.9.2"_s, u"https://r.example/b"_s}})
                                        << u"1.10.0"_s;
    // The higher version is skipped because its link is a file link, so the lower offer with a web
    // link wins.
    QTest::newRow("non-web link ignored") << appcast({{u"2.0.0"_s, u"file:///bin/sh"_s},
                                                      {u"1.0.0"_s, u"https://r.example/a"_s}})
                                          << u"1.0.0"_s;
    QTest::newRow("no items") << appcast({}) << QString();
    QTest::newRow("not XML") << QByteArray("<<<not a feed") << QString();
    // The version can also come from a sparkle:version child element rather than the enclosure
    // attribute; here the enclosure carries only a url.
    QTest::newRow("element version")
        << QByteArray(R"(<rss xmlns:sparkle="s"><channel><item><sparkle:version>3.1</sparkle:version>)"
                      R"(<enclosure url="https://r.example/x"/></item></channel></rss>)")
        << u"3.1"_s;
}

void TestUpdateChecker::newestOffer()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, version);
    const auto offer = UpdateChecker::newestOffer(feed);
    // An empty expected version in the data row stands for no offer at all.
    QCOMPARE(offer.has_value(), !version.isEmpty());
    if (offer)
        QCOMPARE(offer->version, version);
}

void TestUpdateChecker::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("minor beats patch") << u"1.10.0"_s << u"1.9.9"_s << 1;
    QTest::newRow("equal") << u"0.1.0"_s << u"0.1.0"_s << 0;
    // 1.2 sorts before 1.2.1, so when all shared parts tie, the shorter string loses.
    QTest::newRow("shorter") << u"1.2"_s << u"1.2.1"_s << -1;
}

void TestUpdateChecker::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int c = UpdateChecker::compareVersions(a, b);
    // Only the sign is compared, since compareVersions may return any magnitude; (c > 0) - (c < 0)
    // maps it to -1, 0 or 1.
    QCOMPARE((c > 0) - (c < 0), sign);
}

void TestUpdateChecker::checksInTheBackground_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("offered");
    QTest::newRow("newer") << u"/newer.xml"_s << u"9.0.0"_s;
    QTest::newRow("same as ours") << u"/same.xml"_s << QString();
    // No route is registered for this path, so the server answers with a not-found status.
    QTest::newRow("missing feed") << u"/missing.xml"_s << QString();
    QTest::newRow("garbage") << u"/garbage.xml"_s << QString();
    // An empty path points the checker at port 1 on localhost, where no server from this test
    // listens, so the request fails to connect.
    QTest::newRow("nobody listens") << QString() << QString();
}

void TestUpdateChecker::checksInTheBackground()
{
    QFETCH(QString, path);
    QFETCH(QString, offered);
    QHttpServer server;
    server.route(u"/newer.xml"_s, [] { return appcast({{u"9.0.0"_s, u"https://r.example/s"_s}}); });
    server.route(u"/same.xml"_s, [] { return appcast({{u"0.1.0"_s, u"https://r.example/s"_s}}); });
    server.route(u"/garbage.xml"_s, [] { return QByteArray("\x01\x02<rss"); });
    // listen returns 0 on failure, and the row stops here before any request is made.
    const quint16 port = server.listen(QHostAddress::LocalHost);
    QVERIFY(port != 0);

    UpdateChecker checker;
    // The current version equals the one served by /same.xml, so that feed offers nothing newer.
    checker.setCurrentVersion(u"0.1.0"_s);
    checker.setFeedUrl(path.isEmpty() ? QUrl(u"http://127.0.0.1:1/appcast.xml"_s)
                                      : QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)));
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    QSignalSpy available(&checker, &UpdateChecker::updateAvailable);
    checker.checkInBackground();
    // Returns at once; the answer comes later.
    QCOMPARE(finished.size(), 0);
    // The 10-second wait covers every row, including the failed connection; each row expects
    // finished even when there is no offer.
    QVERIFY(finished.wait(10000));
    QCOMPARE(available.size(), offered.isEmpty() ? 0 : 1);
    QCOMPARE(checker.offer().has_value(), !offered.isEmpty());
    if (checker.offer())
        QCOMPARE(checker.offer()->version, offered);
}

QTEST_MAIN(TestUpdateChecker)
#include "tst_update_checker.moc"
