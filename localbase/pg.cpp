#include "pg.h"

#include <iostream>

namespace localbase {

namespace {

std::string field(const PGresult *r, int code)
{
    const char *v = PQresultErrorField(r, code);
    return v ? std::string(v) : std::string();
}

} // namespace

std::string PgResult::value(int row, int col) const
{
    return std::string(PQgetvalue(r_.get(), row, col),
                       static_cast<size_t>(PQgetlength(r_.get(), row, col)));
}

PgConnection::PgConnection(const std::string &conninfo) : conninfo_(conninfo)
{
    ensureOpen();
}

PgConnection::~PgConnection()
{
    if (conn_)
        PQfinish(conn_);
}

void PgConnection::ensureOpen()
{
    // A pooled connection may have died with the server (a restart): reading what is pending
    // notices the closed socket, so it is replaced before use instead of failing the request.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQconsumeInput(conn_) == 1
        && PQstatus(conn_) == CONNECTION_OK)
        return;
    reconnect();
}

void PgConnection::reconnect()
{
    if (conn_)
        PQfinish(conn_);
    conn_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's text names sockets and hosts: the log gets it, an answer never does.
        std::cerr << "localbase: database connection failed: " << PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("08006", "Database connection error. Retrying the connection.", {}, {});
    }
    // Answers in UTC like the hosted service; objects and functions are looked up in public.
    PGresult *r = PQexec(conn_, "set timezone = 'UTC'; set search_path = public, extensions");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("08006", "Database connection error. Retrying the connection.", {}, {});
    }
}

PgResult PgConnection::exec(const std::string &sql, const Params &params)
{
    if (!conn_)
        reconnect();
    // Text parameters travel as C strings: a NUL would cut a value short, so it is refused.
    for (const Param &p : params)
        if (p && p->find('\0') != std::string::npos)
            throw SqlError("22021", "invalid byte sequence for encoding \"UTF8\": 0x00", {}, {});
    std::vector<const char *> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const Param &p : params) {
        values.push_back(p ? p->data() : nullptr);
        lengths.push_back(p ? static_cast<int>(p->size()) : 0);
    }
    PGresult *raw = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                 values.data(), lengths.data(), nullptr, 0);
    PgResult result(raw);
    const ExecStatusType st = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return result;
    if (!raw || PQstatus(conn_) != CONNECTION_OK) {
        std::cerr << "localbase: database connection lost: " << PQerrorMessage(conn_);
        throw SqlError("08006", "Database connection error. Retrying the connection.", {}, {});
    }
    std::string state = field(raw, PG_DIAG_SQLSTATE);
    throw SqlError(state.empty() ? "XX000" : state, field(raw, PG_DIAG_MESSAGE_PRIMARY),
                   field(raw, PG_DIAG_MESSAGE_DETAIL), field(raw, PG_DIAG_MESSAGE_HINT));
}

std::vector<PgResult> PgConnection::execScript(const std::string &sql)
{
    if (!conn_)
        reconnect();
    if (!PQsendQuery(conn_, sql.c_str())) {
        std::cerr << "localbase: database connection lost: " << PQerrorMessage(conn_);
        throw SqlError("08006", "Database connection error. Retrying the connection.", {}, {});
    }
    std::vector<PgResult> results;
    std::optional<SqlError> error;
    // Every result is read, even after an error, so the connection is ready for the next query.
    while (PGresult *raw = PQgetResult(conn_)) {
        const ExecStatusType st = PQresultStatus(raw);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && !error) {
            const std::string state = field(raw, PG_DIAG_SQLSTATE);
            error = SqlError(state.empty() ? "XX000" : state, field(raw, PG_DIAG_MESSAGE_PRIMARY),
                             field(raw, PG_DIAG_MESSAGE_DETAIL), field(raw, PG_DIAG_MESSAGE_HINT));
        }
        results.emplace_back(raw);
    }
    if (error)
        throw *error;
    return results;
}

PgConnection &PgConnection::forThread(const std::string &conninfo)
{
    thread_local std::unique_ptr<PgConnection> conn;
    if (!conn)
        conn = std::make_unique<PgConnection>(conninfo);
    conn->ensureOpen();
    return *conn;
}

Transaction::Transaction(PgConnection &c) : c_(c)
{
    try {
        c_.exec("begin");
    } catch (const SqlError &e) {
        // Nothing has run yet: a connection found dead here is replaced and the request goes on.
        if (e.sqlstate.rfind("08", 0) != 0)
            throw;
        c_.reconnect();
        c_.exec("begin");
    }
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            c_.exec("rollback");
        } catch (...) {
            // the connection is gone; the server has rolled back already
        }
    }
}

void Transaction::commit()
{
    c_.exec("commit");
    done_ = true;
}

} // namespace localbase
