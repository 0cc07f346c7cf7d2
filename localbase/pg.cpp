#include "pg.h"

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
    if (conn_ && PQstatus(conn_) == CONNECTION_OK)
        return;
    if (conn_)
        PQfinish(conn_);
    conn_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("08006", "database connection failed: " + msg, {}, {});
    }
    // Answers in UTC like the hosted service; objects and functions are looked up in public.
    PGresult *r = PQexec(conn_, "set timezone = 'UTC'; set search_path = public, extensions");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok)
        throw SqlError("08006", "database session setup failed", {}, {});
}

PgResult PgConnection::exec(const std::string &sql, const Params &params)
{
    if (!conn_)
        ensureOpen();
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
        std::string msg = PQerrorMessage(conn_);
        throw SqlError("08006", "database connection lost: " + msg, {}, {});
    }
    std::string state = field(raw, PG_DIAG_SQLSTATE);
    throw SqlError(state.empty() ? "XX000" : state, field(raw, PG_DIAG_MESSAGE_PRIMARY),
                   field(raw, PG_DIAG_MESSAGE_DETAIL), field(raw, PG_DIAG_MESSAGE_HINT));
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
    c_.exec("begin");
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
