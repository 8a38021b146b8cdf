// A small Fortran program built from its committed source with the gfortran on PATH: the
// independent peer that reads and writes record framing for the tests. Built once per test
// suite; `available()` is false when gfortran is not installed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace test_support {

class fortran_peer {
public:
    void build(const std::string& source, const std::string& name) {
        const char* path_env = std::getenv("PATH");
        std::stringstream dirs(path_env != nullptr ? path_env : "");
        std::string compiler;
        for (std::string d; std::getline(dirs, d, ':');) {
            if (!d.empty() && std::filesystem::exists(d + "/gfortran")) {
                compiler = d + "/gfortran";
                break;
            }
        }
        if (compiler.empty()) return;
        dir_ = std::make_unique<scratch_dir>();
        program_ = dir_->file(name);
        const auto r = run_child(compiler, {"-o", program_, source}, dir_->str());
        error_ = r.exit_status == 0 ? "" : "gfortran failed: " + r.err;
    }
    void release() { dir_.reset(); }
    bool available() const { return dir_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& program() const { return program_; }

private:
    std::unique_ptr<scratch_dir> dir_;
    std::string program_;
    std::string error_;
};

}  // namespace test_support
