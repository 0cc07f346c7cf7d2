/*
 * Builds each fault's answer on top of a FakeHttpServer. The constructor starts the server and
 * sends every request through answerFor, which takes the body a sound backend would send
 * (soundBody) and then cuts, delays, replaces or wraps it according to the fault set by start.
 * Under Refused, url hands out a port that was free and then closed, so the program's connection
 * is refused and the live server is not reached. start also clears the recorded requests, so
 * repeatedWrites only counts what arrived under the current fault.
 */
#include "faulty_backend.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

// Listens on port 0 so the system picks a free port, reads that port, then closes it again,
// leaving nothing listening there.
QString closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:%1"_s.arg(port);
}

// The number a lookup asks about (form field biz_no).
QByteArray askedBizNo(const RecordedRequest &request)
{
    // Splits the form body on '&' without percent-decoding, so the value comes back as it was
    // encoded; an empty body or a body with no biz_no field gives an empty array.
    const QList<QByteArray> fields = request.body.split('&');
    for (const QByteArray &field : fields) {
        if (field.startsWith("biz_no="))
            return field.mid(7);
    }
    return {};
}

// What a sound answer to the request would carry, whole: the faults cut, delay or bend it.
QByteArray soundBody(const RecordedRequest &request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?'));
    // The lookup answer echoes the asked number (askedBizNo) into its record, so each lookup
    // answer carries the number it was asked about.
    if (path == "/rest/biz_detail") {
        return R"({"api":{"success":true},"data":{"success":1,"사업자상태":"계속사업자","회사명":"한빛블라인드",)"
               R"("사업자등록번호":")"
            + askedBizNo(request)
            + R"(","대표명":"이한빛","업태":"제조업","종목":"블라인드",)"
              R"("업종":"커튼 및 블라인드 제조업","도로명주소":"경기도 안산시 단원구 성곡로 120","우편번호":"15588"}})";
    }
    // Every rpc call gets this same object, whatever function the path names.
    if (path.startsWith("/rest/v1/rpc/")) {
        return R"({"status":"ok","token":"e30.e30.sig","id":"5b0f8c1e-0000-4000-8000-000000000002",)"
               R"("admin_id":"solmaru","deleted_at":null,"personal":{},"company":{}})";
    }
    // An upload's Key is "solmaru" plus what follows "/solmaru" in the path; the +8 skips those 8
    // characters: "/storage/v1/object/solmaru/a.png" has "/solmaru" at 18, mid(26) is "/a.png",
    // and Key becomes "solmaru/a.png".
    if (FaultyBackend::objectIsDue(request))
        return R"({"Id":"0e1f","Key":"solmaru)" + path.mid(path.indexOf("/solmaru") + 8) + R"("})";
    // Everything else (table reads, counted writes, storage removals) gets a one-row list.
    return R"([{"id":7}])";
}

} // namespace

// Lists each of the eight enumerators once, in declaration order, so a test can loop over every
// fault.
QList<BackendFault> allBackendFaults()
{
    return {BackendFault::Refused,
            BackendFault::Silent,
            BackendFault::Late,
            BackendFault::Html,
            BackendFault::TruncatedJson,
            BackendFault::WrongShape,
            BackendFault::ServerErrorText,
            BackendFault::ClosedMidBody};
}

// The label used in test output; the empty return after the switch is reached only for a value
// outside the enumerators.
QString backendFaultName(BackendFault fault)
{
    switch (fault) {
    case BackendFault::Refused:
        return u"refused"_s;
    case BackendFault::Silent:
        return u"silent"_s;
    case BackendFault::Late:
        return u"late"_s;
    case BackendFault::Html:
        return u"html"_s;
    case BackendFault::TruncatedJson:
        return u"truncated json"_s;
    case BackendFault::WrongShape:
        return u"wrong shape"_s;
    case BackendFault::ServerErrorText:
        return u"500 text"_s;
    case BackendFault::ClosedMidBody:
        return u"closed mid-body"_s;
    }
    return {};
}

// The closed port is picked once here, so under Refused url keeps pointing at the same port for
// the object's whole life.
FaultyBackend::FaultyBackend() : m_closedUrl(closedPortUrl())
{
    m_server.listen();
    // A responder comes before the queue and the fallback, so every request the server gets is
    // answered by answerFor, with the fault current when that request arrives.
    m_server.setResponder([this](const RecordedRequest &request) { return answerFor(request); });
}

// Leaves the server running: the new fault applies to the next request answered.
void FaultyBackend::start(BackendFault fault, std::chrono::milliseconds limit)
{
    m_fault = fault;
    m_limit = limit;
    m_server.clearRequests();
}

QString FaultyBackend::url() const
{
    return m_fault == BackendFault::Refused ? m_closedUrl : m_server.url();
}

bool FaultyBackend::objectIsDue(const RecordedRequest &request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?'));
    if (path.startsWith("/rest/v1/rpc/") || path == "/rest/biz_detail")
        return true;
    // Uploads name the object's path after the bucket; removals name only the bucket.
    return request.method == "POST" && path.startsWith("/storage/v1/object/");
}

// Each fault starts from a default CannedResponse (status 200, JSON, sent at once) and changes
// only the fields that fault needs.
CannedResponse FaultyBackend::answerFor(const RecordedRequest &request) const
{
    const bool objectDue = objectIsDue(request);
    const QByteArray sound = soundBody(request);
    CannedResponse answer;
    switch (m_fault) {
    case BackendFault::Refused:
    // Refused reaches the server only if a request is sent to the live port anyway; it is then
    // left unanswered like Silent.
    case BackendFault::Silent:
        answer.hang = true;
        break;
    case BackendFault::Late:
        answer.body = sound;
        // With the default 30000 ms limit the whole answer is held back for 35000 ms.
        answer.delayMs = int(m_limit.count()) + 5000;
        break;
    case BackendFault::Html:
        answer.contentType = "text/html; charset=utf-8";
        answer.body = "<!DOCTYPE html><html><body><h1>Sign in to the network</h1></body></html>";
        break;
    case BackendFault::TruncatedJson:
        // Integer halving keeps the first half: a 41-byte sound body keeps 20 bytes; the announced
        // length matches what is sent, so only the JSON itself is broken.
        answer.body = sound.left(sound.size() / 2);
        break;
    case BackendFault::WrongShape:
        // Swaps the shape: an object that is due arrives wrapped as a one-element list, and
        // wherever a list is due a bare object arrives.
        answer.body = objectDue ? '[' + sound + ']' : QByteArrayLiteral(R"({"id":7})");
        break;
    case BackendFault::ServerErrorText:
        answer.status = 500;
        answer.contentType = "text/plain";
        answer.body = "Internal Server Error";
        break;
    case BackendFault::ClosedMidBody:
        // What arrives is a whole sound answer; only the announced length tells it is cut.
        answer.body = sound;
        // Announces 64 bytes more than the body holds, so the server closes the connection after
        // the body.
        answer.announcedLength = sound.size() + 64;
        break;
    }
    return answer;
}

QStringList FaultyBackend::repeatedWrites() const
{
    QHash<QByteArray, int> seen;
    QStringList repeated;
    for (const RecordedRequest &request : requests()) {
        if (request.method == "GET")
            continue;
        const QByteArray key = request.method + ' ' + request.target + ' ' + request.body;
        // The key joins method, target and body with spaces; a write is listed on its second
        // arrival only, so one sent three times appears once.
        if (++seen[key] == 2)
            repeated.append(QString::fromUtf8(request.method + ' ' + request.target));
    }
    return repeated;
}
