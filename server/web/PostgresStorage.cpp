/*
 * Stores names, messages, spam reports and blocks in PostgreSQL through a fixed pool of
 * connections. The storage methods all go through Query, which borrows a connection with a Lease,
 * runs one parameterised statement and copies the result out before giving the connection back.
 * Threads share the idle list under a mutex and wait when it is empty. Failures surface as
 * StorageError.
 */
#include "server/web/PostgresStorage.h"

#include "server/web/Schema.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

namespace web {

namespace {

// libpq ends its messages with a newline, which is trimmed for the log. A null connection means
// libpq could not allocate one, so there is no message to ask for.
[[noreturn]] void Fail(PGconn* c, const std::string& what) {
    std::string why = c ? PQerrorMessage(c) : "out of memory";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    throw StorageError("postgres " + what + ": " + why);
}

} // namespace

// One pooled connection for the length of a call.
class PostgresStorage::Lease {
public:
    // Waits without a time limit until a connection is idle. A thread that took a second lease
    // while holding one could wait forever on a pool of one.
    explicit Lease(PostgresStorage& s) : s_(s) {
        std::unique_lock lock(s_.mutex_);
        s_.available_.wait(lock, [&] { return !s_.idle_.empty(); });
        c_ = s_.idle_.back();
        s_.idle_.pop_back();
    }
    // Runs on exceptions too, so a failed query still returns its connection to the pool.
    ~Lease() {
        std::lock_guard lock(s_.mutex_);
        s_.idle_.push_back(c_);
        s_.available_.notify_one();
    }
    PGconn* Get() {
        // A dropped connection (server restart, network) is tried again once.
        if (PQstatus(c_) != CONNECTION_OK) PQreset(c_);
        return c_;
    }

private:
    PostgresStorage& s_;
    // Borrowed: all_ keeps every connection, and closing them is left to the storage.
    PGconn* c_;
};

PostgresStorage::PostgresStorage(const std::string& conninfo, int connections) {
    // With no connections at all, the first Query would wait forever.
    if (connections < 1) connections = 1;
    try {
        for (int i = 0; i < connections; ++i) {
            PGconn* c = PQconnectdb(conninfo.c_str());
            // Recorded before the status check, so the catch block also closes a connection that
            // failed to open.
            if (c) all_.push_back(c);
            if (!c || PQstatus(c) != CONNECTION_OK) Fail(c, "connect");
            // Notices ("relation already exists, skipping") are not worth a log line.
            PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
            idle_.push_back(c);
        }
        // Concurrent first starts may race on CREATE ... IF NOT EXISTS; one lock settles it.
        Query("SELECT pg_advisory_lock(23465)", {});
        // The advisory lock belongs to a session, so lock, tables and unlock must use the same
        // connection. They do: nothing else uses the pool yet, and a lease takes the connection
        // that was last put back.
        for (const char* sql : schema::tables) Query(sql, {});
        Query("SELECT pg_advisory_unlock(23465)", {});
    } catch (...) {
        // The destructor does not run when a constructor throws. Closing the connections also
        // releases the advisory lock if it was still held.
        for (PGconn* c : all_) PQfinish(c);
        throw;
    }
}

PostgresStorage::~PostgresStorage() {
    for (PGconn* c : all_) PQfinish(c);
}

// Values are sent apart from the SQL text as $1, $2 and so on, so they need no quoting. The
// pointers refer to params, which outlives the call.
PostgresStorage::Rows PostgresStorage::Query(const char* sql, const std::vector<std::string>& params) {
    Lease lease(*this);
    PGconn* c = lease.Get();
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0), &PQclear);
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(c, "query");
    Rows out;
    // PQcmdTuples gives an empty string for statements that have no row count, such as CREATE
    // TABLE.
    if (const char* n = PQcmdTuples(r.get()); n && *n) out.affected = std::atoi(n);
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        // Cells are copied as text, since the result is freed on return. An SQL NULL arrives as an
        // empty string.
        auto& cells = out.rows.emplace_back();
        for (int col = 0; col < PQnfields(r.get()); ++col)
            cells.emplace_back(PQgetvalue(r.get(), row, col), static_cast<std::size_t>(PQgetlength(r.get(), row, col)));
    }
    return out;
}

std::optional<std::string> PostgresStorage::NameOf(const std::string& guid) {
    auto r = Query("SELECT name FROM names WHERE guid = $1", {guid});
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0][0];
}

std::optional<std::string> PostgresStorage::GuidOfName(const std::string& key) {
    auto r = Query("SELECT guid FROM names WHERE name_key = $1", {key});
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0][0];
}

// Lets the insert itself decide, so two players racing for one name cannot both get it. When
// nothing was inserted, a guid without a row means the name was taken. Otherwise the stored name
// is compared exactly, so "Anna" against a stored "anna" gives HasOtherName.
Registration PostgresStorage::Register(const std::string& guid, const std::string& name, const std::string& key,
                                       std::int64_t time) {
    auto r = Query("INSERT INTO names (guid, name, name_key, created) VALUES ($1, $2, $3, $4)"
                   " ON CONFLICT DO NOTHING",
                   {guid, name, key, std::to_string(time)});
    if (r.affected == 1) return Registration::Registered;
    const auto held = NameOf(guid);
    if (!held) return Registration::Taken;
    return *held == name ? Registration::AlreadyTheirs : Registration::HasOtherName;
}

void PostgresStorage::AddMessage(const std::string& guid, const std::string& text, std::int64_t time) {
    Query("INSERT INTO messages (guid, message, sent) VALUES ($1, $2, $3)", {guid, text, std::to_string(time)});
}

std::vector<std::string> PostgresStorage::MessagesOf(const std::string& guid) {
    auto r = Query("SELECT message FROM messages WHERE guid = $1 ORDER BY ctid", {guid});
    std::vector<std::string> out;
    for (auto& row : r.rows) out.push_back(std::move(row[0]));
    return out;
}

void PostgresStorage::AddSpamReport(const SpamReport& s) {
    Query("INSERT INTO spam_reports (reporter, name, reported_guid, message, reported) VALUES ($1, $2, $3, $4, $5)",
          {s.reporter, s.name, s.reportedGuid, s.message, std::to_string(s.time)});
}

// Counts people, not reports: three reports by one player count as 1, and reports against oneself
// are ignored. A report made exactly at since is included.
int PostgresStorage::ReportersOf(const std::string& guid, std::int64_t since) {
    auto r = Query("SELECT COUNT(DISTINCT reporter) FROM spam_reports WHERE reported_guid = $1 AND reporter <> reported_guid AND reported >= $2",
                   {guid, std::to_string(since)});
    return r.rows.empty() ? 0 : std::atoi(r.rows[0][0].c_str());
}

// The newest call replaces the stored time, even with an earlier one.
void PostgresStorage::BlockUntil(const std::string& guid, std::int64_t until) {
    Query("INSERT INTO blocks (guid, blocked_until) VALUES ($1, $2)"
          " ON CONFLICT (guid) DO UPDATE SET blocked_until = excluded.blocked_until",
          {guid, std::to_string(until)});
}

// 0 stands for a player with no block entry. An expired block still returns its old time, so the
// caller has to compare it with the present.
std::int64_t PostgresStorage::BlockedUntil(const std::string& guid) {
    auto r = Query("SELECT blocked_until FROM blocks WHERE guid = $1", {guid});
    return r.rows.empty() ? 0 : std::atoll(r.rows[0][0].c_str());
}

} // namespace web
