#pragma once
// The engine's log. Lines go to standard error, to "log.txt" in the data folder, and to any
// capture a test has opened. Game texts are fixed, so tests assert whole lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Mirror lines into a file (the game opens one in the data folder at start). A file already
    // there is kept as the previous log: "log.txt" becomes "log.prev.txt".
    static void OpenFile(const std::string& path);
    static std::string PreviousLogPath(const std::string& path);
    static void CloseFile();
    // Standard error is on by default; tests may silence it.
    static void SetEchoToStderr(bool on);
};

// Collects every line written while it lives (nesting is fine).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;                  // a whole line equal to text
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

} // namespace engine
