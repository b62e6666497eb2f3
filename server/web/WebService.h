#pragma once
// The game server host's web service: HTTP form posts answered the way the game's online
// panels read them.
//   /roadmere/get_name.php      "ok" (no name yet) or the name
//   /roadmere/register.php      "ok", "1" bad length, "2" not allowed, "3" taken
//   /roadmere/send_message.php  "ok" + the text to show, "1" too long, "2" blocked
//   /roadmere/spam.php          "ok"
// Every refusal is a three-digit code ("400" malformed request or id, "429" too many
// requests, "500" storage trouble): never "ok", and never longer than 3 characters, since
// a longer lookup answer would become the player's name.
#include "server/web/MessageRules.h"
#include "server/web/RateLimiter.h"
#include "server/web/Storage.h"
#include "server/web/WebOptions.h"

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace web {

using Form = std::multimap<std::string, std::string>;

class WebService {
public:
    static constexpr int reportersToBlock = 3;
    static constexpr std::int64_t day = 24 * 60 * 60;
    static constexpr int listenBacklog = 1024;

    WebService(Storage& storage, WebOptions options);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Binds and serves on a thread of its own; port 0 takes any free port. Returns the port,
    // or -1 when it cannot bind.
    int Start(const std::string& address, int port);
    void Stop();

    std::string GetName(const Form& form, const std::string& address);
    std::string Register(const Form& form, const std::string& address);
    std::string SendMessage(const Form& form, const std::string& address);
    std::string ReportSpam(const Form& form, const std::string& address);

private:
    struct Endpoint;
    double Now() const;
    template <class F>
    std::string Guarded(const char* what, F&& answer);

    Storage& storage_;
    WebOptions options_;
    MessageRules messageRules_;
    RateLimiter nameLookupPerGuid_, nameLookupPerAddress_, messagePerGuid_, messagePerAddress_;
    RateLimiter registerPerGuid_, registerPerAddress_, reportPerGuid_, reportPerAddress_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
};

} // namespace web
