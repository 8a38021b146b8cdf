// Runs a test inside a directory: changes the working directory and restores it.
#pragma once

#include <filesystem>

namespace os_test {

class working_dir {
public:
    explicit working_dir(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~working_dir() { std::filesystem::current_path(saved_); }
    working_dir(const working_dir&) = delete;
    working_dir& operator=(const working_dir&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace os_test
