// The web service under load: N clients with distinct ids, each on its own thread and
// keep-alive connection, register a name and then alternate chat messages and name lookups
// as fast as answers come, for S seconds, against the service on SQLite over 127.0.0.1.
// Reports requests per second and latency percentiles, then checks that every accepted
// message and registration is in the store.
//   bench_web [--clients N (default 200, at most 1000)] [--seconds S (default 30, at most 120)]
#include "engine/http/HttpClient.h"
#include "server/web/SqliteStorage.h"
#include "server/web/WebService.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int clients = 200;
double seconds = 30;

std::string GuidOf(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-10ad-4000-8000-%012x", 0x10ad0000u + static_cast<unsigned>(i),
                  static_cast<unsigned>(i));
    return text;
}

struct ClientTally {
    std::vector<float> latencyMs;
    int acceptedMessages = 0;
    bool registered = false;
    int errors = 0;        // no answer, or an answer that is not what the service should say
};

void RunClient(int port, int index, std::chrono::steady_clock::time_point end, ClientTally& t) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(10, 0);
    const std::string guid = GuidOf(index), name = "load player " + std::to_string(index);
    auto post = [&](const char* path, const engine::FormFields& fields) -> std::string {
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Post(path, engine::HttpClient::EncodeForm(fields), "application/x-www-form-urlencoded");
        t.latencyMs.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
        return res && res->status == 200 ? res->body : std::string("no answer");
    };
    t.registered = post("/roadmere/register.php", {{"register", "register"}, {"guid", guid}, {"name", name}}) == "ok";
    if (!t.registered) ++t.errors;
    for (int k = 0; std::chrono::steady_clock::now() < end; ++k) {
        if (k % 2 == 0) {
            const std::string text = "message " + std::to_string(k) + " from " + std::to_string(index);
            const auto answer =
                post("/roadmere/send_message.php", {{"send_message", "send_message"}, {"guid", guid}, {"message", text}});
            if (answer == "ok" + text) ++t.acceptedMessages;
            else ++t.errors;
        } else if (post("/roadmere/get_name.php", {{"get_name", "get_name"}, {"guid", guid}}) != name) {
            ++t.errors;
        }
    }
}

void BM_WebServiceLoad(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("roadmere-web-load-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        web::SqliteStorage storage((folder / "web.sqlite").string());
        web::WebOptions options;
        // Every client comes from 127.0.0.1 and asks as fast as it can, which no player does:
        // the limits are lifted so that the run measures the service, not the limiter.
        const web::Rate lifted{1e9, 1};
        options.limits = web::Limits{lifted, lifted, lifted, lifted, lifted, lifted, lifted, lifted};
        options.workerThreads = clients + 16; // a keep-alive connection holds a worker
        web::WebService service(storage, options);
        const int port = service.Start("127.0.0.1", 0);
        if (port <= 0) {
            state.SkipWithError("the service did not start");
            break;
        }

        std::vector<ClientTally> tallies(static_cast<std::size_t>(clients));
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back(RunClient, port, i, end, std::ref(tallies[static_cast<std::size_t>(i)]));
        for (auto& th : threads) th.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        service.Stop();

        std::vector<float> all;
        int errors = 0, lost = 0;
        for (int i = 0; i < clients; ++i) {
            const auto& t = tallies[static_cast<std::size_t>(i)];
            all.insert(all.end(), t.latencyMs.begin(), t.latencyMs.end());
            errors += t.errors;
            const auto stored = storage.MessagesOf(GuidOf(i));
            lost += std::max(0, t.acceptedMessages - static_cast<int>(stored.size()));
            if (t.registered && storage.NameOf(GuidOf(i)) != "load player " + std::to_string(i)) ++lost;
        }
        std::sort(all.begin(), all.end());
        auto percentile = [&](double p) {
            return all.empty() ? 0.0 : double(all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))]);
        };
        state.counters["clients"] = clients;
        state.counters["requests"] = static_cast<double>(all.size());
        state.counters["req_per_s"] = static_cast<double>(all.size()) / elapsed;
        state.counters["p50_ms"] = percentile(0.50);
        state.counters["p99_ms"] = percentile(0.99);
        state.counters["max_ms"] = all.empty() ? 0.0 : double(all.back());
        state.counters["errors"] = errors;
        state.counters["lost"] = lost;
        if (lost > 0) state.SkipWithError("accepted messages or names are missing from the store");
        else if (errors > 0) state.SkipWithError("some requests got no answer or a wrong one");
    }
    std::filesystem::remove_all(folder);
}

// Takes --clients and --seconds out of the command line; the rest goes to Google Benchmark.
void ReadOwnOptions(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--clients" || a == "--seconds") && i + 1 < argc) {
            const double v = std::atof(argv[++i]);
            if (a == "--clients") clients = std::clamp(static_cast<int>(v), 1, 1000);
            else seconds = std::clamp(v, 0.1, 120.0);
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
}

} // namespace

int main(int argc, char** argv) {
    ReadOwnOptions(argc, argv);
    benchmark::RegisterBenchmark("WebServiceLoad", BM_WebServiceLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
