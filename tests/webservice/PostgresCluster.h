#pragma once
// A private PostgreSQL cluster in a temporary folder for the length of the test program:
// initdb and pg_ctl from Debian's server package, run as the "postgres" user when the tests
// run as root (initdb refuses root). It listens on a Unix socket in its folder only.
#include <string>

namespace webtest {

class PostgresCluster {
public:
    // The running cluster, started on first use; `error` says why when it could not start.
    static PostgresCluster* Get(std::string& error);
    // A connection string to a new, empty database of its own.
    std::string NewDatabase(std::string& error);
    ~PostgresCluster();

private:
    bool Start(std::string& error);
    std::string dir_, bin_;
    bool running_ = false;
    int databases_ = 0;
};

} // namespace webtest
