#pragma once
// Runs the real runtime's reader (tests/tools/nrbf-reader) on bytes we wrote and returns what
// it printed. The reader is compiled once per test run with mcs; missing mcs or mono is an
// error, not a skip: the setup installs both.
#include "engine/core/Files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace mono_reader {

struct Result {
    bool ok = false;
    std::string output;  // stdout, or what went wrong
};

inline std::string Run(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) { status = -1; return out; }
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    status = pclose(p);
    return out;
}

// One folder per test run, removed when the run ends.
inline std::string TempDir() {
    struct Dir {
        std::string path;
        Dir() {
            auto d = std::filesystem::temp_directory_path() / ("roadmere-records-" + std::to_string(getpid()));
            std::filesystem::create_directories(d);
            path = d.string();
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

// Path of reader.exe, or the build error.
inline Result Executable() {
    static const Result built = [] {
        Result r;
        std::string exe = TempDir() + "/reader.exe";
        std::string src = std::string(ROADMERE_SOURCE_DIR) + "/tests/tools/nrbf-reader/Reader.cs";
        int status = 0;
        std::string log = Run("mcs -out:'" + exe + "' '" + src + "' 2>&1", status);
        if (status != 0 || !std::filesystem::exists(exe)) {
            r.output = "mcs could not build the runtime reader (install mono-mcs): " + log;
            return r;
        }
        r.ok = true;
        r.output = exe;
        return r;
    }();
    return built;
}

inline Result Read(const engine::Bytes& bytes, const std::string& name) {
    Result exe = Executable();
    if (!exe.ok) return exe;
    std::string path = TempDir() + "/" + name + ".nrbf";
    if (!engine::Files::WriteAtomic(path, bytes)) return {false, "cannot write " + path};
    int status = 0;
    Result r;
    r.output = Run("mono '" + exe.output + "' '" + path + "' 2>&1", status);
    r.ok = status == 0;
    if (!r.ok) r.output = "mono failed (install mono-runtime): " + r.output;
    return r;
}

} // namespace mono_reader
