/*
 * Keeps names, messages, spam reports and blocks in SQLite over a single connection. Each public
 * call takes the mutex, fetches its cached statement through Prepare, wraps it in a Statement,
 * binds the values in the order of the question marks and steps it. The wrapper's destructor then
 * readies the statement for its next use. SQLite failures surface as StorageError, mostly through
 * Fail, which reads the connection's last error.
 */
#include "server/web/SqliteStorage.h"

#include "server/web/Schema.h"

#include <sqlite3.h>

namespace web {

// Binds parameters to a cached statement and resets it whatever happens.
class SqliteStorage::Statement {
public:
    Statement(SqliteStorage& owner, sqlite3_stmt* s) : owner_(owner), s_(s) {}
    // Runs on exceptions too. Without the reset, an unfinished SELECT would keep its read
    // transaction open and the next bind on the cached statement would fail.
    ~Statement() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Statement& Text(const std::string& v) {
        // SQLite numbers parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes
        // it copy the bytes, so the caller's string need not outlive the call.
        Check(sqlite3_bind_text(s_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Int(std::int64_t v) {
        Check(sqlite3_bind_int64(s_, ++index_, v));
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        owner_.Fail("step");
    }
    std::string ColumnText(int i) const {
        // The text is fetched before its byte count, the order SQLite asks for, since fetching may
        // convert the value. NULL becomes an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i))) : std::string();
    }
    std::int64_t ColumnInt(int i) const { return sqlite3_column_int64(s_, i); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) owner_.Fail("bind");
    }
    SqliteStorage& owner_;
    sqlite3_stmt* s_;
    int index_ = 0;
};

SqliteStorage::SqliteStorage(const std::string& path) {
    // NOMUTEX drops SQLite's own locking of the connection, so every use of db_ after construction
    // has to hold mutex_.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the error text and must be closed.
        // The text is copied first because closing frees it.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open " + path + ": " + why);
    }
    // Waits up to 5 seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    try {
        Execute("PRAGMA journal_mode=WAL");
        // With WAL a commit survives a crash of the process; NORMAL only risks the last
        // commits on a power cut.
        Execute("PRAGMA synchronous=NORMAL");
        for (const char* sql : schema::tables) Execute(sql);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStorage::~SqliteStorage() {
    // Statements are finalized before the close, which would otherwise refuse with busy. Slots
    // never used are still null, and finalizing null does nothing.
    for (sqlite3_stmt* s : {nameOf_, guidOfName_, insertName_, insertMessage_, messagesOf_, insertReport_,
                            reportersOf_, upsertBlock_, blockedUntil_})
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

void SqliteStorage::Fail(const char* what) {
    throw StorageError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}

void SqliteStorage::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied and then freed before the
        // throw.
        const std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("sqlite: " + why);
    }
}

sqlite3_stmt* SqliteStorage::Prepare(sqlite3_stmt*& slot, const char* sql) {
    // Compiles only on the first use of a slot. A failed compile leaves the slot null, so the next
    // call tries again.
    if (!slot && sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr) != SQLITE_OK) Fail("prepare");
    return slot;
}

// The caller must already hold mutex_. Register calls this form because locking the non-recursive
// mutex a second time would be undefined behaviour.
std::optional<std::string> SqliteStorage::NameOfLocked(const std::string& guid) {
    Statement s(*this, Prepare(nameOf_, "SELECT name FROM names WHERE guid = ?"));
    s.Text(guid);
    if (!s.Step()) return std::nullopt;
    return s.ColumnText(0);
}

std::optional<std::string> SqliteStorage::NameOf(const std::string& guid) {
    std::lock_guard lock(mutex_);
    return NameOfLocked(guid);
}

std::optional<std::string> SqliteStorage::GuidOfName(const std::string& key) {
    std::lock_guard lock(mutex_);
    Statement s(*this, Prepare(guidOfName_, "SELECT guid FROM names WHERE name_key = ?"));
    s.Text(key);
    if (!s.Step()) return std::nullopt;
    return s.ColumnText(0);
}

Registration SqliteStorage::Register(const std::string& guid, const std::string& name, const std::string& key,
                                     std::int64_t time) {
    std::lock_guard lock(mutex_);
    {
        // DO NOTHING covers both unique columns, guid and name_key, so one insert tests and claims
        // the name without a separate lookup first.
        Statement s(*this, Prepare(insertName_,
                                   "INSERT INTO names (guid, name, name_key, created) VALUES (?, ?, ?, ?)"
                                   " ON CONFLICT DO NOTHING"));
        s.Text(guid).Text(name).Text(key).Int(time);
        s.Step();
    }
    // The count belongs to the insert above because the lock is still held. It is 1 for a new row
    // and 0 after a conflict.
    if (sqlite3_changes(db_) == 1) return Registration::Registered;
    // No row for this guid means the conflict was on name_key, so someone else has the name. If
    // the player holds "Ann" and asks for "ann", the exact comparison gives HasOtherName even when
    // the keys match.
    const auto held = NameOfLocked(guid);
    if (!held) return Registration::Taken;
    return *held == name ? Registration::AlreadyTheirs : Registration::HasOtherName;
}

void SqliteStorage::AddMessage(const std::string& guid, const std::string& text, std::int64_t time) {
    std::lock_guard lock(mutex_);
    Statement s(*this, Prepare(insertMessage_, "INSERT INTO messages (guid, message, sent) VALUES (?, ?, ?)"));
    s.Text(guid).Text(text).Int(time);
    s.Step();
}

std::vector<std::string> SqliteStorage::MessagesOf(const std::string& guid) {
    std::lock_guard lock(mutex_);
    // Ordering by rowid keeps insertion order even for messages sent within the same second.
    Statement s(*this, Prepare(messagesOf_, "SELECT message FROM messages WHERE guid = ? ORDER BY rowid"));
    s.Text(guid);
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.ColumnText(0));
    return out;
}

void SqliteStorage::AddSpamReport(const SpamReport& r) {
    std::lock_guard lock(mutex_);
    Statement s(*this, Prepare(insertReport_,
                               "INSERT INTO spam_reports (reporter, name, reported_guid, message, reported)"
                               " VALUES (?, ?, ?, ?, ?)"));
    s.Text(r.reporter).Text(r.name).Text(r.reportedGuid).Text(r.message).Int(r.time);
    s.Step();
}

int SqliteStorage::ReportersOf(const std::string& guid, std::int64_t since) {
    std::lock_guard lock(mutex_);
    // Repeated reports by one player count once, and since itself is included. Reporters 1, 1 and
    // 2 against guid 2 give 1, as the self-report is left out.
    Statement s(*this, Prepare(reportersOf_,
                               "SELECT COUNT(DISTINCT reporter) FROM spam_reports"
                               " WHERE reported_guid = ? AND reporter <> reported_guid AND reported >= ?"));
    s.Text(guid).Int(since);
    return s.Step() ? static_cast<int>(s.ColumnInt(0)) : 0;
}

void SqliteStorage::BlockUntil(const std::string& guid, std::int64_t until) {
    std::lock_guard lock(mutex_);
    // The new end replaces the stored one even when it is earlier.
    Statement s(*this, Prepare(upsertBlock_,
                               "INSERT INTO blocks (guid, blocked_until) VALUES (?, ?)"
                               " ON CONFLICT (guid) DO UPDATE SET blocked_until = excluded.blocked_until"));
    s.Text(guid).Int(until);
    s.Step();
}

std::int64_t SqliteStorage::BlockedUntil(const std::string& guid) {
    std::lock_guard lock(mutex_);
    Statement s(*this, Prepare(blockedUntil_, "SELECT blocked_until FROM blocks WHERE guid = ?"));
    s.Text(guid);
    // A player without a row gets 0, which lies before any current time and so reads as not
    // blocked.
    return s.Step() ? s.ColumnInt(0) : 0;
}

} // namespace web
