/*
 * Sends form posts from a small pool of worker threads. PostForm queues a job and returns its
 * request at once; a worker takes the job, sends it over a connection of its own and completes the
 * request with the outcome. One mutex guards the queue, the stopping flag and the list of clients
 * now sending, which lets the destructor cut them off.
 */
#include "engine/http/HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace engine {

HttpClient::HttpClient(std::string host, int port, HttpOptions options)
    : host_(std::move(host)), port_(port), options_(options) {
    // At least one worker runs, or queued requests would wait forever.
    const int n = options_.workers < 1 ? 1 : options_.workers;
    for (int i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
}

// The queue is emptied in the same locked step that sets the flag, so workers find nothing more to
// take. Completing the leftover jobs lets sequences that await them go on.
HttpClient::~HttpClient() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(queue_);
        // Closing the connections spares join from waiting out their time-outs.
        for (httplib::Client* c : inFlight_) c->stop();
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
    for (auto& job : left) job.request->Complete(HttpResult{false, 0, {}, "cancelled"});
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    auto encode = [&](const std::string& s) {
        // Unsigned, so bytes from 128 up give a proper index into the hex table. A space is 0x20
        // and becomes "%20": the field {"q", "a b"} gives "q=a%20b".
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~') {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            }
        }
    };
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out.push_back('&');
        encode(key);
        out.push_back('=');
        encode(value);
    }
    return out;
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& path, const FormFields& fields) {
    auto request = std::make_shared<HttpRequest>();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{request, path, EncodeForm(fields)});
    }
    wake_.notify_one();
    return request;
}

void HttpClient::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Awake with an empty queue can only mean stopping.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so other workers and PostForm are not held up by the network.
        job.request->Complete(Send(job));
    }
}

HttpResult HttpClient::Send(const Job& job) {
    using Clock = std::chrono::steady_clock;
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(options_.timeoutSeconds));
    // The time-outs below apply to each phase or read separately; this one limit spans the
    // request.
    const auto deadline = Clock::now() + timeout;

    httplib::Client client(host_, port_);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_keep_alive(false);
    client.set_tcp_nodelay(true);

    HttpResult result;
    bool tooLarge = false, late = false;
    httplib::Request req;
    req.method = "POST";
    req.path = job.path;
    req.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
    req.body = job.body;
    // A slow trickle of bytes never trips the read time-out, so the deadline is checked too.
    req.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
        // Sets the flag and returns false in one go, which makes httplib abort the transfer. The
        // flag later tells why it failed.
        if (Clock::now() > deadline) return !(late = true);
        // Checked before appending: with the default limit 65536 bytes pass and one more fails.
        if (result.text.size() + n > options_.maxResponseBytes) return !(tooLarge = true);
        result.text.append(data, n);
        return true;
    };
    req.progress = [&](std::uint64_t, std::uint64_t) { return !(late = late || Clock::now() > deadline); };

    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock that adds the client: either the destructor's flag is seen
        // here, or the destructor finds the client in the list and stops it.
        if (stopping_) return HttpResult{false, 0, {}, "cancelled"};
        inFlight_.push_back(&client);
    }
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client.send(req, res, error);
    bool cancelled = false;
    {
        std::lock_guard lock(mutex_);
        // Must happen before client goes out of scope, or the destructor could stop a dead object.
        inFlight_.erase(std::find(inFlight_.begin(), inFlight_.end(), &client));
        cancelled = stopping_;
    }
    result.status = sent || res.status > 0 ? res.status : 0;
    // The order matters, since an aborted transfer also counts as not sent: the specific causes
    // are tested before the general one. An answer that arrived whole despite closing is still
    // judged by its status.
    if (cancelled && !sent) {
        result.error = "cancelled";
    } else if (tooLarge) {
        result.error = "answer too large";
    } else if (late || error == httplib::Error::ConnectionTimeout || error == httplib::Error::Read) {
        // A read error before the deadline means the peer dropped the connection, not that time
        // ran out.
        result.error = Clock::now() >= deadline || late ? "timed out" : "connection lost";
    } else if (!sent) {
        result.error = error == httplib::Error::Connection ? "could not connect" : "request failed";
    } else if (res.status < 200 || res.status > 299) {
        result.error = "HTTP " + std::to_string(res.status);
    } else {
        result.ok = true;
    }
    // A failed request keeps its status but no partial body or error page.
    if (!result.ok) result.text.clear();
    return result;
}

} // namespace engine
