#pragma once
// Form posts to one web host, for the game's online panels. Requests run on worker threads;
// the answer reaches game code only on the main thread, when a sequence awaiting it resumes:
//   auto answer = co_await Await(client.PostForm("/roadmere/get_name.php", {{"get_name", "get_name"}, ...}));
//   if (!answer.ok) ... answer.error ... else ... answer.text ...
#include "engine/http/HttpRequest.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace engine {

// Fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpOptions {
    double timeoutSeconds = 10;             // for the whole request, connecting included
    std::size_t maxResponseBytes = 64 * 1024; // a longer answer fails the request
    int workers = 2;                        // requests in flight at once
};

class HttpClient {
public:
    HttpClient(std::string host, int port, HttpOptions options = {});
    // Requests in flight and those still queued end as "cancelled".
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> PostForm(const std::string& path, const FormFields& fields);

    // application/x-www-form-urlencoded, every byte but the unreserved ones percent-encoded.
    static std::string EncodeForm(const FormFields& fields);

private:
    struct Job {
        std::shared_ptr<HttpRequest> request;
        std::string path;
        std::string body;
    };
    void Work();
    HttpResult Send(const Job& job);

    std::string host_;
    int port_;
    HttpOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<httplib::Client*> inFlight_; // sending now, cut off when closing
    std::vector<std::thread> workers_;
};

} // namespace engine
