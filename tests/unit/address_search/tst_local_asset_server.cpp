// The address search's asset server: what it hands out, to whom, and on which port.

#include "components/address_search/local_asset_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reply as parsed by send: the status code from the status line, the headers, and the bytes after
// the blank line; all stay empty and the status 0 when no complete head came back.
struct Answer
{
    int status = 0;
    // A header sent twice keeps only its last value, since QMap::insert replaces.
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Sends raw request bytes and reads the answer until the server closes the connection. The
// server runs on this thread, so the client waits by turning the event loop.
Answer send(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    // Only starts the connection; the loop below writes once the state has reached ConnectedState.
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QByteArray raw;
    bool written = false;
    QElapsedTimer clock;
    clock.start();
    // Overall limit of 5 s: after it, whatever arrived is parsed, so a server that never answers
    // gives status 0 instead of hanging the test.
    while (clock.elapsed() < 5000) {
        // Turning the event loop lets the server, on this same thread, accept, read and answer.
        QTest::qWait(5);
        // The flag makes sure the request is written exactly once, and only once the socket is
        // connected.
        if (!written && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write(request);
            written = true;
        }
        raw += socket.readAll();
        // The answer is complete only when the server closes; a server that kept the connection
        // open would run into the 5 s limit.
        if (written && socket.state() == QAbstractSocket::UnconnectedState)
            break;
    }
    // Picks up bytes that arrived together with the close.
    raw += socket.readAll();
    Answer answer;
    // The head ends at the first blank line; without one the default Answer is returned.
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    // Second space-separated field of the first line, e.g. "HTTP/1.1 404 Not Found" gives 404.
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        // trimmed() removes the '\r' left by splitting on '\n', and toLower() gives the lower-case
        // names that the struct's map promises.
        answer.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // Skips the four separator bytes; the body is everything after them, unparsed.
    answer.body = raw.mid(end + 4);
    return answer;
}

QByteArray get(const QByteArray &target, const QByteArray &host)
{
    // The target goes out exactly as given, with no encoding, so every refusal row reaches the
    // server byte for byte.
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: test\r\n\r\n";
}

} // namespace

// Every test starts its own server over the same temporary folder and checks it from the wire with
// send.
class LocalAssetServerTest : public QObject
{
    Q_OBJECT

private:
    // Holds the page and a settings file side by side; the folder is removed when the test object
    // goes.
    QTemporaryDir m_dir;
    QString m_pagePath;
    // Known page bytes, compared with every served body.
    const QByteArray m_page = "<!DOCTYPE html><title>주소 검색</title>";
    // Content of the settings file; refusal answers are checked never to contain its marker.
    const QByteArray m_secret = "SUPABASE_ANON_KEY=secret-marker-5f1c";

    LocalAssetServer *newServer()
    {
        // The map holds only one entry, so every other path is expected to be refused.
        auto *server = new LocalAssetServer({{u"/address_search.html"_s, m_pagePath}}, this);
        return server;
    }
    QByteArray ownHost(const LocalAssetServer &server) const
    {
        return "127.0.0.1:" + QByteArray::number(server.port());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The page's folder also holds the settings file, as a packaged program's folder does.
        QVERIFY(m_dir.isValid());
        m_pagePath = m_dir.filePath(u"address_search.html"_s);
        QFile page(m_pagePath);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(m_page);
        page.close();
        QFile env(m_dir.filePath(u".env"_s));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(m_secret);
        env.close();
        // Making the folder the working directory puts the settings file where a relative path
        // such as /.env would resolve, so the refusal rows aim at a file that is really there.
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    void servesThePageWithItsType()
    {
        std::unique_ptr<LocalAssetServer> server(newServer());
        // Port 0 lets the system pick a free port, so these tests never compete for one.
        QVERIFY(server->start(0));
        // urlFor must give the loopback address and the port actually bound, not the one asked
        // for.
        QCOMPARE(server->urlFor(u"/address_search.html"_s).toString(),
                 u"http://127.0.0.1:%1/address_search.html"_s.arg(server->port()));
        // The same page is expected with and without a query string.
        for (const QByteArray &target : {QByteArray("/address_search.html"), QByteArray("/address_search.html?v=2")}) {
            const Answer answer = send(server->port(), get(target, ownHost(*server)));
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
            // The nosniff header is expected on success as well as on every refusal.
            QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
            QCOMPARE(answer.body, m_page);
        }
    }

    void headGivesNoBody()
    {
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(0));
        // The request carries no User-Agent, which shows the server does not need one.
        const Answer answer = send(server->port(), "HEAD /address_search.html HTTP/1.1\r\nHost: "
                                                       + ownHost(*server) + "\r\n\r\n");
        QCOMPARE(answer.status, 200);
        // A HEAD answer still announces the page's full length while sending no body.
        QCOMPARE(answer.headers.value("content-length").toInt(), m_page.size());
        QVERIFY(answer.body.isEmpty());
    }

    void refusesEverythingElse_data()
    {
        // Each target differs from the one mapped path, whether by dot segments, percent-encoded
        // dots or slashes, a backslash, a NUL, or letter case; every one must get 404.
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("settings file") << QByteArray("/.env");
        QTest::newRow("up a folder") << QByteArray("/../.env");
        QTest::newRow("up from the page") << QByteArray("/address_search.html/../.env");
        QTest::newRow("encoded dots") << QByteArray("/%2e%2e/.env");
        QTest::newRow("encoded dots and slash") << QByteArray("/%2E%2E%2F.env");
        QTest::newRow("encoded slash") << QByteArray("/..%2f.env");
        QTest::newRow("encoded settings name") << QByteArray("/%2eenv");
        QTest::newRow("dot folder") << QByteArray("/./.env");
        QTest::newRow("double slash") << QByteArray("//etc/passwd");
        QTest::newRow("backslash") << QByteArray("/..\\.env");
        QTest::newRow("root") << QByteArray("/");
        // Path matching is case-sensitive.
        QTest::newRow("other case") << QByteArray("/ADDRESS_SEARCH.HTML");
        // An encoded NUL must not cut the path short at the page's name.
        QTest::newRow("nul after the page") << QByteArray("/address_search.html%00.env");
    }
    void refusesEverythingElse()
    {
        QFETCH(QByteArray, target);
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(0));
        const Answer answer = send(server->port(), get(target, ownHost(*server)));
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
        // The refusal echoes the target as sent, not decoded, e.g. "Not Found: /%2e%2e/.env".
        QCOMPARE(answer.body, "Not Found: " + target);
        // The settings file's marker never appears in a refusal.
        QVERIFY(!answer.body.contains("secret-marker"));
    }

    void refusesOtherHosts_data()
    {
        QTest::addColumn<QByteArray>("hostLines"); // %1 stands for the server's port
        QTest::addColumn<int>("status");
        // Only a loopback name or address with exactly this server's port is accepted; localhost
        // matches in any letter case.
        QTest::newRow("address and port") << QByteArray("Host: 127.0.0.1:%1\r\n") << 200;
        QTest::newRow("localhost and port") << QByteArray("Host: localhost:%1\r\n") << 200;
        QTest::newRow("localhost in capitals") << QByteArray("Host: LocalHost:%1\r\n") << 200;
        QTest::newRow("a rebound site name") << QByteArray("Host: attacker.example:%1\r\n") << 403;
        QTest::newRow("site name with localhost in it") << QByteArray("Host: localhost.attacker.example:%1\r\n") << 403;
        // A Host without a port is refused even when the address is right.
        QTest::newRow("no port") << QByteArray("Host: 127.0.0.1\r\n") << 403;
        // The extra digit gives another port, e.g. 54321 becomes 154321, which must not match.
        QTest::newRow("another port") << QByteArray("Host: 127.0.0.1:1%1\r\n") << 403;
        QTest::newRow("no host") << QByteArray() << 403;
        // Two Host lines are refused even though the first one alone would be accepted.
        QTest::newRow("two hosts") << QByteArray("Host: 127.0.0.1:%1\r\nHost: attacker.example\r\n") << 403;
    }
    void refusesOtherHosts()
    {
        QFETCH(QByteArray, hostLines);
        QFETCH(int, status);
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(0));
        // Puts the server's real port in place of the %1 marker in the row.
        hostLines.replace("%1", QByteArray::number(server->port()));
        const Answer answer = send(server->port(), "GET /address_search.html HTTP/1.1\r\n" + hostLines + "\r\n");
        QCOMPARE(answer.status, status);
        // The page's title text is in the body only when the request was accepted.
        QCOMPARE(answer.body.contains("주소 검색"), status == 200);
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    }

    void refusesOtherMethodsAndBadRequests_data()
    {
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<int>("status");
        QTest::newRow("post") << QByteArray("POST /address_search.html HTTP/1.1") << 405;
        // PUT on the settings path still gets 405, so the method is refused before the path is
        // looked up.
        QTest::newRow("put") << QByteArray("PUT /.env HTTP/1.1") << 405;
        // Only origin-form targets are accepted; an absolute URL gets 400 even when it names this
        // server.
        QTest::newRow("absolute form") << QByteArray("GET http://127.0.0.1/address_search.html HTTP/1.1") << 400;
        QTest::newRow("no version") << QByteArray("GET /address_search.html") << 400;
        // Bytes that are no request line at all get 400, not a dropped connection.
        QTest::newRow("garbage") << QByteArray("\x01\x02\x03") << 400;
    }
    void refusesOtherMethodsAndBadRequests()
    {
        QFETCH(QByteArray, requestLine);
        QFETCH(int, status);
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(0));
        const Answer answer = send(server->port(), requestLine + "\r\nHost: " + ownHost(*server) + "\r\n\r\n");
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.body.contains("주소 검색"));
    }

    void refusesAnOversizedHead()
    {
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(0));
        // The filler alone holds maxHeadBytes letters, so with its name and the other lines the
        // head always exceeds the limit.
        const QByteArray filler = "X-Filler: " + QByteArray(LocalAssetServer::maxHeadBytes, 'a') + "\r\n";
        const Answer answer = send(server->port(), "GET /address_search.html HTTP/1.1\r\nHost: "
                                                       + ownHost(*server) + "\r\n" + filler + "\r\n");
        QCOMPARE(answer.status, 431);
    }

    void listensOnLoopbackOnly()
    {
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(0));
        // The server must bind the IPv4 loopback address, not every interface.
        QCOMPARE(server->listenAddress(), QHostAddress(QHostAddress::LocalHost));
    }

    void takesThePreferredPortWhenFree()
    {
        // A port that was free a moment ago.
        QTcpServer probe;
        // Another process could take this port between the probe's close and start; the test
        // accepts that small window.
        QVERIFY(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
        const quint16 port = probe.serverPort();
        probe.close();
        std::unique_ptr<LocalAssetServer> server(newServer());
        QVERIFY(server->start(port));
        QCOMPARE(server->port(), port);
    }

    void fallsBackWhenThePortIsTaken()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress(QHostAddress::LocalHost), 0));
        std::unique_ptr<LocalAssetServer> server(newServer());
        // start must still succeed when the asked-for port is busy, by moving to another port.
        QVERIFY(server->start(occupant.serverPort()));
        QVERIFY(server->port() != 0);
        QVERIFY(server->port() != occupant.serverPort());
        // The fallback port really serves the page.
        QCOMPARE(send(server->port(), get("/address_search.html", ownHost(*server))).status, 200);
    }

    void fallsBackFromTheDefaultPort()
    {
        // Whoever holds 8080 (this test, or anything else on the machine), the server still runs.
        QTcpServer occupant;
        // The result is not checked: when something else already holds the port, listen fails but
        // the port is still busy.
        occupant.listen(QHostAddress(QHostAddress::LocalHost), LocalAssetServer::preferredPort);
        std::unique_ptr<LocalAssetServer> server(newServer());
        // Without an argument start tries preferredPort.
        QVERIFY(server->start());
        QVERIFY(server->port() != LocalAssetServer::preferredPort);
        QCOMPARE(send(server->port(), get("/address_search.html", ownHost(*server))).status, 200);
    }

    void reopensOnTheSamePortAtOnce()
    {
        std::unique_ptr<LocalAssetServer> first(newServer());
        QVERIFY(first->start(0));
        const quint16 port = first->port();
        QCOMPARE(send(port, get("/address_search.html", ownHost(*first))).status, 200);
        // stop must close the listener so the port can be bound again at once.
        first->stop();
        QVERIFY(!first->isListening());
        std::unique_ptr<LocalAssetServer> second(newServer());
        // A second server must get the same port right after the first stopped.
        QVERIFY(second->start(port));
        QCOMPARE(second->port(), port);
        QCOMPARE(send(port, get("/address_search.html", ownHost(*second))).status, 200);
    }
};

// Builds a main that runs the test object with a core application only, no GUI.
QTEST_GUILESS_MAIN(LocalAssetServerTest)
#include "tst_local_asset_server.moc"
