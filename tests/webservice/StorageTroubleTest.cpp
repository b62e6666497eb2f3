// A store that fails every call: each endpoint answers "500" and keeps serving.
#include "ServiceRig.h"

#include "engine/http/HttpClient.h"

#include <httplib.h>

using namespace webtest;

namespace {

struct BrokenStorage final : web::Storage {
    // Marked noreturn so that the overrides with a result need no return statement after calling
    // it.
    [[noreturn]] static void Fail() { throw web::StorageError("disk on fire"); }
    std::optional<std::string> NameOf(const std::string&) override { Fail(); }
    std::optional<std::string> GuidOfName(const std::string&) override { Fail(); }
    web::Registration Register(const std::string&, const std::string&, const std::string&, std::int64_t) override {
        Fail();
    }
    void AddMessage(const std::string&, const std::string&, std::int64_t) override { Fail(); }
    std::vector<std::string> MessagesOf(const std::string&) override { Fail(); }
    void AddSpamReport(const web::SpamReport&) override { Fail(); }
    int ReportersOf(const std::string&, std::int64_t) override { Fail(); }
    void BlockUntil(const std::string&, std::int64_t) override { Fail(); }
    std::int64_t BlockedUntil(const std::string&) override { Fail(); }
};

} // namespace

TEST(StorageTrouble, EveryEndpointAnswers500) {
    BrokenStorage broken;
    // `broken` is declared before the service, so it is destroyed after it and outlives every use
    // by the service.
    web::WebService service(broken, {});
    const int port = service.Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const std::string g = Guid(1);
    // Each form is complete and well formed, so the request gets past the field checks and reaches
    // the store; a refusal such as "400" would not test the storage error.
    const std::pair<const char*, engine::FormFields> posts[] = {
        {"/roadmere/get_name.php", {{"get_name", "get_name"}, {"guid", g}}},
        {"/roadmere/register.php", {{"register", "register"}, {"guid", g}, {"name", "GoodName"}}},
        {"/roadmere/send_message.php", {{"send_message", "send_message"}, {"guid", g}, {"message", "hi"}}},
        {"/roadmere/spam.php", {{"spam", "spam"}, {"guid_sender", g}, {"name", "GoodName"}, {"message", "hi"}}},
    };
    // The second round shows that an exception in the first did not stop the service or wear out
    // an endpoint.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [path, fields] : posts) {
            auto res = client.Post(path, engine::HttpClient::EncodeForm(fields), "application/x-www-form-urlencoded");
            // This must be an ASSERT: without an answer `res` is empty, and the next lines would
            // read through it.
            ASSERT_TRUE(res) << path;
            // The HTTP status stays 200 even on failure; the error code travels in the body, where
            // the other refusals put theirs.
            EXPECT_EQ(res->status, 200) << path;
            EXPECT_EQ(res->body, "500") << path;
        }
    }
}
