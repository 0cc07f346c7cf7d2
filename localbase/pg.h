#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace localbase {

// A database error as PostgreSQL reports it; the HTTP layer maps it to a status and body.
struct SqlError : std::runtime_error {
    SqlError(std::string state, std::string msg, std::string det, std::string hnt)
        : std::runtime_error(msg), sqlstate(std::move(state)), message(std::move(msg)),
          details(std::move(det)), hint(std::move(hnt)) {}
    std::string sqlstate;
    std::string message;
    std::string details;
    std::string hint;
};

using Param = std::optional<std::string>;
using Params = std::vector<Param>;

class PgResult {
public:
    explicit PgResult(PGresult *r) : r_(r, &PQclear) {}
    int rows() const { return PQntuples(r_.get()); }
    int columns() const { return PQnfields(r_.get()); }
    bool isNull(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
    std::string value(int row, int col) const;

private:
    std::unique_ptr<PGresult, void (*)(PGresult *)> r_;
};

// One connection, used by one worker thread at a time. Every value goes in as a bound parameter.
class PgConnection {
public:
    explicit PgConnection(const std::string &conninfo);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Reconnects when the server dropped the connection since the last request.
    void ensureOpen();
    // A new connection in place of this one; throws SqlError 08006 when there is none.
    void reconnect();
    PgResult exec(const std::string &sql, const Params &params = {});
    // Several statements in one round trip, one implicit transaction (an error undoes them all);
    // the results in order. Values must be written into the text as literals.
    std::vector<PgResult> execScript(const std::string &sql);

    // The connection of the calling thread, opened on first use.
    static PgConnection &forThread(const std::string &conninfo);

private:
    std::string conninfo_;
    PGconn *conn_ = nullptr;
};

// BEGIN on construction, ROLLBACK unless commit() was called.
class Transaction {
public:
    explicit Transaction(PgConnection &c);
    ~Transaction();
    void commit();

private:
    PgConnection &c_;
    bool done_ = false;
};

} // namespace localbase
