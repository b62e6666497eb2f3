/*
 * Declares a Storage whose public calls share one connection and a set of statements compiled on
 * first use. The mutex guards both, since a statement holds its bindings and its row position
 * between calls into SQLite.
 */
#pragma once
// The embedded store: one SQLite file in WAL mode, one connection shared under a lock, every
// statement prepared once with bound parameters.
#include "server/web/Storage.h"

#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace web {

class SqliteStorage final : public Storage {
public:
    // Opens (or creates) the database file; throws StorageError when it cannot.
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;
    // A copy would close the same connection and finalize the same statements twice.
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    std::optional<std::string> NameOf(const std::string& guid) override;
    std::optional<std::string> GuidOfName(const std::string& key) override;
    Registration Register(const std::string& guid, const std::string& name, const std::string& key,
                          std::int64_t time) override;
    void AddMessage(const std::string& guid, const std::string& text, std::int64_t time) override;
    std::vector<std::string> MessagesOf(const std::string& guid) override;
    void AddSpamReport(const SpamReport& report) override;
    int ReportersOf(const std::string& guid, std::int64_t since) override;
    void BlockUntil(const std::string& guid, std::int64_t until) override;
    std::int64_t BlockedUntil(const std::string& guid) override;

private:
    // Borrows a cached statement for one call. Two at once on the same slot would overwrite each
    // other's bindings.
    class Statement;
    // Fills the slot on first use and returns it. The SQL is ignored afterwards, so a slot must
    // stay with one query.
    sqlite3_stmt* Prepare(sqlite3_stmt*& slot, const char* sql);
    std::optional<std::string> NameOfLocked(const std::string& guid);
    void Execute(const char* sql);
    // Being noreturn lets Step end with this call without returning a value.
    [[noreturn]] void Fail(const char* what);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // Null until first needed. A new slot must also be added to the destructor's list.
    sqlite3_stmt* nameOf_ = nullptr;
    sqlite3_stmt* guidOfName_ = nullptr;
    sqlite3_stmt* insertName_ = nullptr;
    sqlite3_stmt* insertMessage_ = nullptr;
    sqlite3_stmt* messagesOf_ = nullptr;
    sqlite3_stmt* insertReport_ = nullptr;
    sqlite3_stmt* reportersOf_ = nullptr;
    sqlite3_stmt* upsertBlock_ = nullptr;
    sqlite3_stmt* blockedUntil_ = nullptr;
};

} // namespace web
