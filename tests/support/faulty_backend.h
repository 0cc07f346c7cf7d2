#pragma once

#include "fake_http_server.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// The ways a backend (or a proxy in front of it) lets the program down.
enum class BackendFault {
    Refused, // nothing listens on the port
    Silent, // accepts, reads the request, never answers
    Late, // answers, but 5 s after the time limit
    Html, // 200 with a web page (a proxy's sign-in page)
    TruncatedJson, // 200 with JSON cut short, its length announced truthfully
    WrongShape, // an object where a list is due, a list where an object is due
    ServerErrorText, // 500 with a plain-text body
    ClosedMidBody, // announces more bytes than it sends, then closes
};

QList<BackendFault> allBackendFaults();
QString backendFaultName(BackendFault fault);

// A stand-in for the backend and the lookup service on 127.0.0.1 that answers every request
// with one fault and records what it was sent. No real backend is involved.
class FaultyBackend
{
public:
    FaultyBackend();

    // Answers with this fault from now on; `limit` is the program's time limit, which Late
    // overshoots by 5 s. Forgets the requests recorded so far.
    void start(BackendFault fault, std::chrono::milliseconds limit);
    // Where the program should send its requests (a closed port under Refused).
    QString url() const;
    // A port nobody listens on.
    QString closedUrl() const { return m_closedUrl; }

    const QList<RecordedRequest> &requests() const { return m_server.requests(); }
    // Requests other than reads (method, target and body alike) that arrived more than once.
    QStringList repeatedWrites() const;

    // Whether the request's answer is one JSON object (rpc, a storage upload, the lookup
    // service) rather than a list (table reads and counted writes, storage removals).
    static bool objectIsDue(const RecordedRequest &request);

private:
    CannedResponse answerFor(const RecordedRequest &request) const;

    FakeHttpServer m_server;
    BackendFault m_fault = BackendFault::Refused;
    std::chrono::milliseconds m_limit{30000};
    QString m_closedUrl;
};
