/*
 * Runs the HTTP client against a real server on the loopback address and checks what a game
 * sequence gets back. A component's sequence posts a form, waits for the request and stores the
 * result with a tag and the thread it resumed on. Answers reach the sequence only while the
 * runtime is stepped, so the tests alternate frames with short real sleeps until enough have come
 * in. The server's slow path holds its answer until a flag is raised, which lets tests control the
 * order of answers, time-outs and cancelling.
 */
#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"
#include "tests/http/LoopbackPort.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A local server whose answers each test scripts.
struct ScriptedServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Ends the wait in the slow handler. It is atomic because the test thread sets it while a
    // server thread reads it.
    std::atomic<bool> release{false};

    ScriptedServer() {
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits at most 300 * 10 ms = 3 s, so a test that never sets release still gets an
            // end.
            for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server.Post("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100 * 1024, 'x'), "text/plain");
        });
        server.Post("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
        // A foreign error page must not pass for an answer.
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>no such page here</html>", "text/html");
        });
        // Binding happens before the thread starts, so the port is known here and a free one is
        // picked on every run.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~ScriptedServer() {
        // The flag comes first so that a handler still waiting returns promptly; then the
        // listening loop is stopped, and only then can its thread be joined.
        release = true;
        server.stop();
        thread.join();
    }
};

struct Asker : Component {
    struct Answer {
        std::string tag;
        HttpResult result;
        std::thread::id thread;
    };
    std::vector<Answer> answers;

    // Path, fields and tag are taken by value because the sequence outlives the call that made it,
    // and references to the caller's temporaries would dangle after the wait. The client is held
    // by reference and must live until the answer is in.
    Sequence Ask(HttpClient& client, std::string path, FormFields fields, std::string tag) {
        HttpResult r = co_await Await(client.PostForm(path, fields));
        answers.push_back({tag, r, std::this_thread::get_id()});
    }
};

// Steps frames until `count` answers are in, or a few seconds of real time have passed.
void StepUntilAnswers(Runtime& rt, Asker& asker, std::size_t count) {
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (asker.answers.size() < count && std::chrono::steady_clock::now() < giveUp) {
        rt.Step(1.f / 60.f);
        // The answer arrives on real time, not on game time, so the loop gives the network threads
        // a moment between frames.
        std::this_thread::sleep_for(1ms);
    }
}

struct HttpClientTest : ::testing::Test {
    // Declared first and so destroyed last, after the runtime. The runtime in turn has to exist
    // before the asker object is created.
    ScriptedServer server;
    Runtime rt;
    Asker* asker = Object::Create("asker")->AddComponent<Asker>();
};

} // namespace

TEST_F(HttpClientTest, PostsFieldsInOrderEncodedAndResumesOnTheMainThread) {
    HttpClient client("127.0.0.1", server.port);
    asker->StartSequence(asker->Ask(client, "/echo",
                                    {{"send_message", "send_message"}, {"guid", "0f8f-ab"}, {"message", "a&b=c+d 100% 你好"}},
                                    "echo"));
    // Long enough for the local answer to arrive, but no frame is stepped, so nothing may be
    // delivered yet.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(asker->answers.empty()) << "the answer waits for the main loop";
    StepUntilAnswers(rt, *asker, 1);
    ASSERT_EQ(asker->answers.size(), 1u);
    const auto& a = asker->answers[0];
    EXPECT_TRUE(a.result.ok) << a.result.error;
    EXPECT_EQ(a.result.status, 200);
    // Reserved characters are escaped so that a value cannot split the form: & becomes %26, =
    // becomes %3D and + becomes %2B. A space becomes %20, not +, and the Chinese text is escaped
    // byte by byte as UTF-8.
    EXPECT_EQ(a.result.text, "application/x-www-form-urlencoded|send_message=send_message&guid=0f8f-ab&message="
                             "a%26b%3Dc%2Bd%20100%25%20%E4%BD%A0%E5%A5%BD");
    EXPECT_EQ(a.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, FailuresComeBackAsErrorsWithoutText) {
    HttpOptions options;
    // Far below the 3 s the slow path can take, and the size limit of 1024 bytes is far below the
    // 100 KB of the big answer.
    options.timeoutSeconds = 0.3;
    options.maxResponseBytes = 1024;
    options.workers = 4;
    HttpClient client("127.0.0.1", server.port, options);
    HttpClient nobody("127.0.0.1", UnusedLoopbackPort(), options);

    const auto started = std::chrono::steady_clock::now();
    asker->StartSequence(asker->Ask(client, "/slow", {}, "slow"));
    asker->StartSequence(asker->Ask(client, "/big", {}, "big"));
    asker->StartSequence(asker->Ask(client, "/missing", {}, "missing"));
    asker->StartSequence(asker->Ask(nobody, "/echo", {}, "nobody"));
    StepUntilAnswers(rt, *asker, 4);
    ASSERT_EQ(asker->answers.size(), 4u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "the time-out cut the slow answer short";

    struct Expected {
        const char* tag;
        const char* error;
    };
    // The answers are looked up by tag because the four failures may come back in any order.
    for (const Expected e : {Expected{"slow", "timed out"}, Expected{"big", "answer too large"},
                             Expected{"missing", "HTTP 404"}, Expected{"nobody", "could not connect"}}) {
        bool found = false;
        for (const auto& a : asker->answers) {
            if (a.tag != e.tag) continue;
            found = true;
            EXPECT_FALSE(a.result.ok) << e.tag;
            EXPECT_EQ(a.result.error, e.error) << e.tag;
            EXPECT_TRUE(a.result.text.empty()) << e.tag;
        }
        EXPECT_TRUE(found) << e.tag;
    }
}

TEST_F(HttpClientTest, SeveralRequestsInFlightResumeInTheOrderTheyAnswer) {
    HttpClient client("127.0.0.1", server.port);
    asker->StartSequence(asker->Ask(client, "/slow", {}, "slow"));
    asker->StartSequence(asker->Ask(client, "/fast", {}, "fast"));
    StepUntilAnswers(rt, *asker, 1);
    ASSERT_EQ(asker->answers.size(), 1u);
    EXPECT_EQ(asker->answers[0].tag, "fast") << "a slow request does not hold up the next";
    // Until here the slow handler was held back, so the fast answer had to come first.
    server.release = true;
    StepUntilAnswers(rt, *asker, 2);
    ASSERT_EQ(asker->answers.size(), 2u);
    EXPECT_EQ(asker->answers[1].result.text, "late");
}

TEST_F(HttpClientTest, ClosingTheClientCancelsWhatIsInFlightOrQueued) {
    std::shared_ptr<HttpRequest> inFlight, queued;
    const auto started = std::chrono::steady_clock::now();
    {
        HttpOptions options;
        // With a single worker the slow request occupies it and the fast one stays queued, so both
        // states are covered.
        options.workers = 1;
        options.timeoutSeconds = 5;
        HttpClient client("127.0.0.1", server.port, options);
        inFlight = client.PostForm("/slow", {});
        queued = client.PostForm("/fast", {});
        // Gives the worker time to take up the slow request before the client is destroyed at the
        // end of this block.
        std::this_thread::sleep_for(50ms);
    }
    // The slow path could hold on for 3 s and the time-out is 5 s, so finishing within 1 s means
    // the destructor cut the request off.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "closing does not wait for the slow answer";
    // The shared pointers keep the requests readable after the client is gone; both must be
    // finished, not left pending.
    for (const auto& r : {inFlight, queued}) {
        ASSERT_TRUE(r->Poll());
        EXPECT_FALSE(r->Result().ok);
        EXPECT_EQ(r->Result().error, "cancelled");
    }
}
