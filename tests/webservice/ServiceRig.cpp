/*
 * Gives each test a running web service over an empty SQLite or PostgreSQL store and posts forms
 * to it. SetUp prepares the store named by the test parameter and calls StartService, which a test
 * may call again to reopen the same data with other options. GetName, Register, Send and Spam
 * encode their fields, go through Post and return only the answer text. The service reads its time
 * from `now`, so time stands still until a test moves it.
 */
#include "ServiceRig.h"

#include "PostgresCluster.h"

#include "engine/http/HttpClient.h"
#include "server/web/PostgresStorage.h"
#include "server/web/SqliteStorage.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace webtest {

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

std::string Guid(int n) {
    // The text is 36 characters and a terminator, so 40 bytes are enough. Guid(1) gives
    // 5eed0001-1c2d-4e5f-8a9b-000000001eef, as 7919 is 1eef in hexadecimal.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-1c2d-4e5f-8a9b-%012x", 0x5eed0000u + static_cast<unsigned>(n),
                  static_cast<unsigned>(n) * 7919u);
    return text;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

void ServiceRig::SetUp() {
    if (GetParam() == Backend::Postgres) {
        std::string error;
        PostgresCluster* cluster = PostgresCluster::Get(error);
        ASSERT_NE(cluster, nullptr) << "PostgreSQL could not be started for the test: " << error;
        conninfo_ = cluster->NewDatabase(error);
        ASSERT_FALSE(conninfo_.empty()) << error;
    } else {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, as in "SomeTest/Sqlite"; left in, it would
        // turn the folder name into two path levels.
        std::replace(test.begin(), test.end(), '/', '-');
        folder_ = std::filesystem::temp_directory_path() / ("roadmere-web-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    StartService(RoomyOptions());
}

void ServiceRig::TearDown() {
    // The service and its storage must be closed before their folder goes. For PostgreSQL folder_
    // is empty and nothing is removed here; the database goes with the cluster.
    StopService();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

web::WebOptions ServiceRig::RoomyOptions() {
    web::WebOptions o;
    const web::Rate roomy{1e6, 1};
    o.limits = web::Limits{roomy, roomy, roomy, roomy, roomy, roomy, roomy, roomy};
    o.blockList = {"badword", "坏词"};
    o.workerThreads = 8;
    return o;
}

void ServiceRig::StartService(web::WebOptions options) {
    // The old service and connection are closed before the store is opened again, so a restarted
    // service can know only what was really stored.
    StopService();
    if (GetParam() == Backend::Postgres) storage = std::make_unique<web::PostgresStorage>(conninfo_, 2);
    else storage = std::make_unique<web::SqliteStorage>(SqliteFile().string());
    // This replaces a clock set by the caller. The lambda reads `now` at each call, so a test can
    // change the time while the service runs; `now` is atomic because service threads may read it
    // meanwhile.
    options.clock = [this] { return now.load(); };
    service = std::make_unique<web::WebService>(*storage, std::move(options));
    // Port 0 lets the system choose a free port, and Start returns the one it got.
    port = service->Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
}

void ServiceRig::StopService() {
    // The service was given a reference to the storage, so it must be destroyed first.
    service.reset();
    storage.reset();
}

Answer ServiceRig::Post(const std::string& path, const std::string& body, const std::string& contentType) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    auto res = client.Post(path.c_str(), body, contentType.c_str());
    // Status 0 is no HTTP status, so it marks a request that got no answer at all.
    if (!res) return {0, "no answer"};
    return {res->status, res->body};
}

namespace {
std::string Form(const engine::FormFields& fields) { return engine::HttpClient::EncodeForm(fields); }
} // namespace

std::string ServiceRig::GetName(const std::string& guid) {
    return Post("/roadmere/get_name.php", Form({{"get_name", "get_name"}, {"guid", guid}})).text;
}

std::string ServiceRig::Register(const std::string& guid, const std::string& name) {
    return Post("/roadmere/register.php", Form({{"register", "register"}, {"guid", guid}, {"name", name}})).text;
}

std::string ServiceRig::Send(const std::string& guid, const std::string& message) {
    return Post("/roadmere/send_message.php",
                Form({{"send_message", "send_message"}, {"guid", guid}, {"message", message}}))
        .text;
}

std::string ServiceRig::Spam(const std::string& reporter, const std::string& name, const std::string& message) {
    return Post("/roadmere/spam.php",
                Form({{"spam", "spam"}, {"guid_sender", reporter}, {"name", name}, {"message", message}}))
        .text;
}

} // namespace webtest
