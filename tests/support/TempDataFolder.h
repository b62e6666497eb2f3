#pragma once
// A fresh temporary persistent data folder for one test: ROADMERE_DATA points at it while it
// lives, and it is removed afterwards, so file tests never touch a real installation or each
// other. Header only: this folder holds no test program of its own.
#include "engine/core/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempDataFolder {
public:
    explicit TempDataFolder(const std::string& prefix = "roadmere-test") {
        static int counter = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                    .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        setenv("ROADMERE_DATA", path_.c_str(), 1);
        engine::Preferences::Reload();
    }
    ~TempDataFolder() {
        unsetenv("ROADMERE_DATA");
        engine::Preferences::Reload();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
