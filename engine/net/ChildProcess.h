#pragma once
// A program the game starts and owns: it is asked to stop (SIGTERM, then SIGKILL after a grace
// period) when this object goes, and it is told to stop by the kernel if the game dies first.
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine::net {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args);
    bool Running();
    // SIGTERM, waits up to `graceSeconds`, then SIGKILL. Returns the exit status, -1 if killed.
    int Stop(double graceSeconds = 3);
    void Kill(); // SIGKILL at once, as a crash would
    // Waits up to `seconds` for it to end by itself: its exit status, or -1 if it is still
    // running (or died by a signal).
    int Wait(double seconds);
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The folder of the running executable.
std::string ExecutableFolder();

} // namespace engine::net
