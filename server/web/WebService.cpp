/*
 * Serves four form posts over HTTP and answers each with a short plain text. A request first
 * passes Admit, which applies both rate limits and checks the form, then the rules for names or
 * messages where they apply, and then reaches storage inside Guarded, which turns exceptions into
 * a fixed answer. Handlers run on the server's worker threads and share the limiters and the
 * storage. Start binds the socket and runs the accept loop on its own thread, and Stop ends that
 * loop and joins the thread before the server is destroyed.
 */
#include "server/web/WebService.h"

#include "server/web/Guid.h"
#include "server/web/NameRules.h"
#include "server/web/ServerLog.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

namespace web {

namespace {

// These go out as body text and do not set the HTTP status.
const std::string malformed = "400";
const std::string tooMany = "429";
const std::string trouble = "500";

// The one value of a field that must be present exactly once.
std::optional<std::string> Field(const Form& form, const std::string& name) {
    const auto [first, last] = form.equal_range(name);
    // A repeated field is refused like a missing one, so there is no question of which value
    // counts.
    if (first == last || std::next(first) != last) return std::nullopt;
    return first->second;
}

// The marker field must carry its own name as its value, as in register=register.
bool HasMarker(const Form& form, const std::string& marker) {
    const auto v = Field(form, marker);
    return v && *v == marker;
}

} // namespace

// Everything after options_ reads the member, since the parameter has been moved from. Members
// initialise in declaration order, so options_ has to be declared before the rules and limiters.
// The storage is held by reference and must outlive the service.
WebService::WebService(Storage& storage, WebOptions options)
    : storage_(storage),
      options_(std::move(options)),
      messageRules_(options_.blockList),
      nameLookupPerGuid_(options_.limits.nameLookupPerGuid),
      nameLookupPerAddress_(options_.limits.nameLookupPerAddress),
      messagePerGuid_(options_.limits.messagePerGuid),
      messagePerAddress_(options_.limits.messagePerAddress),
      registerPerGuid_(options_.limits.registerPerGuid),
      registerPerAddress_(options_.limits.registerPerAddress),
      reportPerGuid_(options_.limits.reportPerGuid),
      reportPerAddress_(options_.limits.reportPerAddress) {}

WebService::~WebService() { Stop(); }

double WebService::Now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Runs the answer and replaces any std::exception with "500". The details go to the log and not to
// the client.
template <class F>
std::string WebService::Guarded(const char* what, F&& answer) {
    try {
        return answer();
    } catch (const std::exception& e) {
        LogLine(std::string("web: ") + what + " failed: " + e.what());
        return trouble;
    }
}

namespace {

// A request past the limits and the form checks, or the refusal to answer it with.
struct Admission {
    std::string refusal; // empty when admitted
    std::string guid;    // normalised
    std::vector<std::string> fields;
};

// The order matters: the address pays for every request, the id only for well-formed ones.
Admission Admit(const Form& form, const std::string& address, double now, RateLimiter& perAddress,
                RateLimiter& perGuid, const std::string& marker, const std::string& guidField,
                std::initializer_list<const char*> fields) {
    Admission a;
    // The braces fill only refusal, leaving guid and fields empty, so callers must test refusal
    // before using either.
    if (!perAddress.Allow(address, now)) return {tooMany};
    if (!HasMarker(form, marker)) return {malformed};
    const auto guidText = Field(form, guidField);
    const auto guid = guidText ? NormalizeGuid(*guidText) : std::nullopt;
    if (!guid) return {malformed};
    // The limiter is keyed by the normalised id, so different spellings of one id share a bucket.
    a.guid = *guid;
    for (const char* name : fields) {
        auto value = Field(form, name);
        if (!value) return {malformed};
        // Values keep the order of the requested names, which is how callers index them.
        a.fields.push_back(std::move(*value));
    }
    if (!perGuid.Allow(a.guid, now)) return {tooMany};
    return a;
}

} // namespace

std::string WebService::GetName(const Form& form, const std::string& address) {
    const auto in = Admit(form, address, Now(), nameLookupPerAddress_, nameLookupPerGuid_, "get_name", "guid", {});
    if (!in.refusal.empty()) return in.refusal;
    return Guarded("name lookup", [&] {
        const auto name = storage_.NameOf(in.guid);
        // An id without a name is answered with "ok".
        return name ? *name : std::string("ok");
    });
}

std::string WebService::Register(const Form& form, const std::string& address) {
    const auto in = Admit(form, address, Now(), registerPerAddress_, registerPerGuid_, "register", "guid", {"name"});
    if (!in.refusal.empty()) return in.refusal;
    // Checked after both tokens are spent, so a refused name still counts against the limits.
    const NameCheck name = NameRules::Check(in.fields[0]);
    if (name.verdict == NameCheck::Verdict::BadLength) return "1";
    if (name.verdict == NameCheck::Verdict::NotAllowed) return "2";
    return Guarded("registration", [&]() -> std::string {
        // The storage decides in one call whether the name is free, so two players racing for it
        // cannot both be told "ok". Asking again for a name already held also gives "ok", which
        // makes a retry harmless.
        switch (storage_.Register(in.guid, name.name, name.key, static_cast<std::int64_t>(Now()))) {
        case Registration::Registered:
            LogLine("web: player " + GuidForLog(in.guid) + " registered a name");
            return "ok";
        case Registration::AlreadyTheirs: return "ok";
        case Registration::Taken:
        case Registration::HasOtherName: return "3";
        }
        // Reached only by a value outside the enumeration.
        return trouble;
    });
}

std::string WebService::SendMessage(const Form& form, const std::string& address) {
    const auto in =
        Admit(form, address, Now(), messagePerAddress_, messagePerGuid_, "send_message", "guid", {"message"});
    if (!in.refusal.empty()) return in.refusal;
    const MessageCheck message = messageRules_.Check(in.fields[0]);
    switch (message.verdict) {
    case MessageCheck::Verdict::Malformed: return malformed;
    case MessageCheck::Verdict::TooLong: return "1";
    case MessageCheck::Verdict::Blocked: return "2";
    case MessageCheck::Verdict::Good: break;
    }
    return Guarded("message", [&]() -> std::string {
        const auto now = static_cast<std::int64_t>(Now());
        // A blocked player gets the same "2" as a blocked text, and nothing is stored. A block
        // ending exactly now no longer applies.
        if (storage_.BlockedUntil(in.guid) > now) return "2";
        storage_.AddMessage(in.guid, message.text, now);
        // Returns the text as the rules left it, so a checked text of hello is answered with
        // okhello.
        return "ok" + message.text;
    });
}

std::string WebService::ReportSpam(const Form& form, const std::string& address) {
    const auto in =
        Admit(form, address, Now(), reportPerAddress_, reportPerGuid_, "spam", "guid_sender", {"name", "message"});
    if (!in.refusal.empty()) return in.refusal;
    const std::string& reporter = in.guid;
    const std::string& nameField = in.fields[0];
    const std::string& messageField = in.fields[1];
    return Guarded("spam report", [&]() -> std::string {
        const auto now = static_cast<std::int64_t>(Now());
        const NameCheck name = NameRules::Check(nameField);
        // The name is stored as it was sent, even when it fails the name rules. The guid then
        // stays empty, as it does when nobody holds the name.
        SpamReport report{reporter, nameField, "", messageField, now};
        if (name.verdict == NameCheck::Verdict::Good) report.reportedGuid = storage_.GuidOfName(name.key).value_or("");
        // Stored before the count below so that this report is included in it.
        storage_.AddSpamReport(report);
        // Reporting oneself never leads to a block. The last condition starts a block only when
        // none is running, so further reports do not extend it.
        if (!report.reportedGuid.empty() && report.reportedGuid != reporter &&
            storage_.ReportersOf(report.reportedGuid, now - day) >= reportersToBlock &&
            storage_.BlockedUntil(report.reportedGuid) <= now) {
            storage_.BlockUntil(report.reportedGuid, now + day);
            LogLine("web: player " + GuidForLog(report.reportedGuid) + " blocked from chat for a day");
        }
        return "ok";
    });
}

// Returns the bound port, or -1 when binding or listening fails. Port 0 lets the system choose
// one. A server already running is stopped first.
int WebService::Start(const std::string& address, int port) {
    Stop();
    server_ = std::make_unique<httplib::Server>();
    auto& s = *server_;
    // At least one worker, even when the setting is zero or negative.
    const auto workers = static_cast<std::size_t>(std::max(1, options_.workerThreads));
    // The server takes ownership of the pool and deletes it.
    s.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    s.set_payload_max_length(options_.maxBodyBytes);
    s.set_read_timeout(options_.timeoutSeconds, 0);
    s.set_write_timeout(options_.timeoutSeconds, 0);
    s.set_keep_alive_timeout(options_.timeoutSeconds);
    // Small answers: without this, Nagle and delayed acknowledgements add tens of milliseconds.
    s.set_tcp_nodelay(true);

    using Handler = std::string (WebService::*)(const Form&, const std::string&);
    const std::pair<const char*, Handler> routes[] = {
        {"/roadmere/get_name.php", &WebService::GetName},
        {"/roadmere/register.php", &WebService::Register},
        {"/roadmere/send_message.php", &WebService::SendMessage},
        {"/roadmere/spam.php", &WebService::ReportSpam},
    };
    for (const auto& [path, handler] : routes) {
        // The member pointer is copied into the lambda because routes is gone once Start returns.
        s.Post(path, [this, handler = handler](const httplib::Request& req, httplib::Response& res) {
            res.set_content((this->*handler)(req.params, req.remote_addr), "text/plain; charset=utf-8");
        });
    }
    // Transport refusals (unknown path, oversized body, unreadable request) answer with their
    // status code alone, so they stay within three characters too.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(res.status), "text/plain; charset=utf-8");
    });

    // cpp-httplib listens with a backlog of 5: a burst of new connections past that waits a
    // whole SYN retry (a second). Listening again on the same socket raises it.
    auto listening = std::make_shared<std::atomic<int>>(-1);
    // Setting this callback replaces the library's default socket options, so address reuse is set
    // here to let a restart bind while old connections linger. The shared pointer keeps the
    // descriptor's slot alive for as long as the server holds the callback.
    s.set_socket_options([listening](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = sock;
    });
    const int bound = port == 0 ? s.bind_to_any_port(address) : (s.bind_to_port(address, port) ? port : -1);
    if (bound < 0) {
        server_.reset();
        return -1;
    }
    if (*listening >= 0) ::listen(*listening, listenBacklog);
    // Shared with the thread so that the wait below can also end when the accept loop fails to
    // start.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    listener_ = std::thread([this, ended] {
        server_->listen_after_bind();
        *ended = true;
    });
    // Answer only once the listener thread is inside its accept loop.
    while (!server_->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop has already returned, so Stop joins the finished thread and drops the server.
    if (*ended) {
        Stop();
        return -1;
    }
    return bound;
}

// Does nothing without a server, so repeated calls are fine. The thread uses server_ until its
// loop returns, which is why the reset comes after the join.
void WebService::Stop() {
    if (!server_) return;
    server_->stop();
    if (listener_.joinable()) listener_.join();
    server_.reset();
}

} // namespace web
