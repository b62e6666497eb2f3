/*
 * Starts one throwaway PostgreSQL server per test process and hands out fresh databases on it. The
 * first call to Get runs Start, which finds the server programs, makes a folder, then runs initdb
 * and pg_ctl in that order; later calls return the same cluster or the same stored error.
 * NewDatabase connects through the socket in that folder and returns a connection string for the
 * new database. The destructor runs at program exit, stops the server and deletes the folder.
 */
#include "PostgresCluster.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace webtest {

namespace fs = std::filesystem;

namespace {

// Runs a shell command, as the postgres user when we are root; returns its exit status.
int Run(const std::string& command, bool asPostgres) {
    // The command goes through a shell, so callers must quote arguments with spaces themselves.
    // Zero means success; on Linux an exit code of 1 comes back as 256, so compare with 0 only.
    const std::string full = asPostgres ? "runuser -u postgres -- " + command : command;
    return std::system((full + " >/dev/null 2>&1").c_str());
}

std::string FindBinDir() {
    // With the error code passed in, a missing directory gives an empty loop and an empty result
    // instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = e.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) return bin.string();
    }
    return {};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

PostgresCluster* PostgresCluster::Get(std::string& error) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string startError;
    // A failed start is remembered through a non-empty startError and not tried again, so later
    // tests fail at once instead of repeating the wait.
    if (!cluster && startError.empty()) {
        auto c = std::make_unique<PostgresCluster>();
        if (c->Start(startError)) cluster = std::move(c);
        if (!cluster && startError.empty()) startError = "PostgreSQL did not start";
    }
    error = startError;
    return cluster.get();
}

bool PostgresCluster::Start(std::string& error) {
    bin_ = FindBinDir();
    if (bin_.empty()) {
        error = "no initdb/pg_ctl under /usr/lib/postgresql/*/bin: install postgresql (scripts/setup does)";
        return false;
    }
    // mkdtemp fills in the X characters in place, so this must be a writable array. The folder
    // also holds the socket, and Unix socket paths are limited to roughly 100 bytes, so keep it
    // short.
    char pattern[] = "/tmp/roadmere-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        error = "cannot make a temporary folder";
        return false;
    }
    dir_ = pattern;
    const bool root = geteuid() == 0;
    if (root) {
        const passwd* pw = getpwnam("postgres");
        // mkdtemp makes the folder readable by its owner only; without the change of owner, initdb
        // running as postgres could not write there.
        if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            error = "running as root, and there is no postgres user to run the cluster as";
            return false;
        }
    }
    const std::string data = dir_ + "/data";
    if (Run(bin_ + "/initdb -D " + data + " -U postgres -A trust -E UTF8 --no-locale --no-sync", root) != 0) {
        error = "initdb failed in " + data;
        return false;
    }
    // No TCP port: parallel test programs each get a cluster of their own without clashing.
    const std::string options = "-F -k " + dir_ + " -c listen_addresses= -p 5432";
    // The -w flag waits up to 60 seconds for the server to be ready, so NewDatabase can connect
    // straight away. The single quotes keep all server options as one argument to -o.
    if (Run(bin_ + "/pg_ctl -D " + data + " -l " + dir_ + "/log -w -t 60 -o '" + options + "' start", root) != 0) {
        error = "pg_ctl could not start the cluster: " + ReadFile(dir_ + "/log");
        return false;
    }
    running_ = true;
    return true;
}

std::string PostgresCluster::NewDatabase(std::string& error) {
    const std::string base = "host=" + dir_ + " port=5432 user=postgres ";
    const std::string name = "webtest_" + std::to_string(++databases_);
    PGconn* c = PQconnectdb((base + "dbname=postgres").c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    // A failed connection needs no check of its own: PQexec then gives a null or failed result,
    // and PQresultStatus reports null as a fatal error. The message must be read before PQfinish
    // frees the connection.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) error = std::string("CREATE DATABASE failed: ") + PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return ok ? base + "dbname=" + name : std::string();
}

PostgresCluster::~PostgresCluster() {
    // An immediate stop skips the orderly shutdown, which is fine for data about to be deleted.
    // Waiting for it keeps the server from using the folder during removal.
    if (running_) Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop", geteuid() == 0);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

} // namespace webtest
