// In-process checks of routines that may end the run: the end of the process becomes an
// exception, standard output is captured, and every test runs in a fresh directory with
// the run-wide settings at their start values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/process_exit.h"
#include "base/termination_types.h"
#include "files/units.h"
#include "startup/kvbas1_variables.h"
#include "startup/run_control.h"
#include "support/scratch_dir.h"

namespace fatal_capture {

struct outcome {
    int status = -1;  // the exit status, -1 when the call returned
    std::string out;  // what reached standard output
};

// Runs f with standard output captured.
template <class F>
outcome run(F&& f) {
    outcome o;
    testing::internal::CaptureStdout();
    try {
        f();
    } catch (const process_exit::exit_called& e) {
        o.status = e.status;
    }
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class fatal_test : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        dir_.emplace();
        std::filesystem::current_path(dir_->path());
        process_exit::throw_on_exit();
        run_control::flags().reset();
        kvbas1_variables::vars().reset();
        termination_types::registers().reset();
    }
    void TearDown() override {
        units::reset();
        process_exit::set_handler({});
        std::filesystem::current_path(saved_);
        dir_.reset();
    }

private:
    std::filesystem::path saved_;
    std::optional<test_support::scratch_dir> dir_;
};

}  // namespace fatal_capture
