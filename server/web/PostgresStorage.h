#pragma once
// The store for a deployment that outgrows one machine: PostgreSQL through libpq, a small
// pool of connections, every statement sent with its values as separate parameters.
#include "server/web/Storage.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;

namespace web {

class PostgresStorage final : public Storage {
public:
    // Connects with a libpq connection string ("host=... dbname=... user=...") and creates the
    // tables when missing; throws StorageError when it cannot.
    PostgresStorage(const std::string& conninfo, int connections = 4);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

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
    class Lease;
    struct Rows {
        std::vector<std::vector<std::string>> rows;
        int affected = 0;
    };
    Rows Query(const char* sql, const std::vector<std::string>& params);

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn*> idle_;
    std::vector<PGconn*> all_;
};

} // namespace web
