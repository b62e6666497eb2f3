#pragma once
// A running web service on 127.0.0.1 (an ephemeral port) over either store, and a client
// that posts to it the way the game does. Tests are written once and run on both stores.
#include "server/web/Storage.h"
#include "server/web/WebService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace webtest {

enum class Backend { Sqlite, Postgres };
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

// A GUID in the game's form, different for every `n`.
std::string Guid(int n);
// `s` written `n` times.
std::string Repeat(const std::string& s, int n);

struct Answer {
    int status = 0;
    std::string text;
};

class ServiceRig : public ::testing::TestWithParam<Backend> {
public:
    void SetUp() override;
    void TearDown() override;

    // (Re)starts the service over a fresh connection to the same store.
    void StartService(web::WebOptions options);
    void StopService();
    // Limits that no test reaches unless it means to.
    static web::WebOptions RoomyOptions();

    Answer Post(const std::string& path, const std::string& body,
                const std::string& contentType = "application/x-www-form-urlencoded");
    std::string GetName(const std::string& guid);
    std::string Register(const std::string& guid, const std::string& name);
    std::string Send(const std::string& guid, const std::string& message);
    std::string Spam(const std::string& reporter, const std::string& name, const std::string& message);

    std::atomic<double> now{1.8e9};
    std::unique_ptr<web::Storage> storage;
    std::unique_ptr<web::WebService> service;
    int port = 0;
    // The SQLite file, when that is the store.
    std::filesystem::path SqliteFile() const { return folder_ / "web.sqlite"; }

private:
    std::filesystem::path folder_;
    std::string conninfo_;
};

} // namespace webtest
