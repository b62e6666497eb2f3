/*
 * Forks and executes one program at a time and tracks it by process id. pid_ is positive from a
 * successful Start until waitpid has collected the child, then goes back to -1, and the methods
 * test it before they signal or wait. Stop asks with SIGTERM, polls through Wait and falls back on
 * Kill.
 */
#include "engine/net/ChildProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace engine::net {

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    if (Running()) return false;
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into the strings of `all`, so that vector must not change before
    // execve.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Stop with the game even when it crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (getppid() != parent) _exit(1);
        execve(program.c_str(), argv.data(), environ);
        // Reached only when execve fails. Start still returns true in the parent, so the failure
        // shows up as exit status 127.
        _exit(127);
    }
    pid_ = pid;
    return true;
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    // waitpid gives 0 while the child runs. Collecting it here discards its exit status, so use
    // Wait when the status matters.
    if (r == pid_ || r < 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

int ChildProcess::Stop(double graceSeconds) {
    if (pid_ <= 0) return 0;
    kill(pid_, SIGTERM);
    int status = Wait(graceSeconds);
    // A pid_ still set means the grace period ran out.
    if (pid_ > 0) Kill();
    return status;
}

int ChildProcess::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || r < 0) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

void ChildProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

} // namespace engine::net
