/*
 * Sends each log line to standard error, to a file when one is open, and to the captures alive at
 * that moment. The level shortcuts funnel into Write, which puts the level's prefix on printed
 * lines but hands captures the level and bare text separately. The echo flag, file handle and
 * capture list are shared by the whole program.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {
namespace {
std::FILE* logFile = nullptr;
bool echo = true;
std::vector<LogCapture*>& Captures() {
    // Built on first use, so a capture created during static initialisation still finds a ready
    // list.
    static std::vector<LogCapture*> c;
    return c;
}
const char* Prefix(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
} // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
    // A string_view need not end in a null character, so its length is passed explicitly.
    if (echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    if (logFile) {
        std::fprintf(logFile, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
        // Flushed per line so the last messages survive a crash.
        std::fflush(logFile);
    }
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
}

void Log::OpenFile(const std::string& path) {
    CloseFile();
    // The run before this one is what a player reports after a bad start: keep it aside.
    std::error_code ec;
    // With an error_code a failed rename does not throw, and the new log is opened regardless.
    if (fs::is_regular_file(path, ec)) fs::rename(path, PreviousLogPath(path), ec);
    logFile = std::fopen(path.c_str(), "w");
}

std::string Log::PreviousLogPath(const std::string& path) {
    fs::path p(path);
    return (p.parent_path() / (p.stem().string() + ".prev" + p.extension().string())).string();
}

void Log::CloseFile() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

void Log::SetEchoToStderr(bool on) { echo = on; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removal is by address, so captures may end in a different order than they began.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

int LogCapture::Count(std::string_view text) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace engine
