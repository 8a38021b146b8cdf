// Tests of code that keeps run state or ends the run: every module state back to its
// start values (run_state::reset_all of the library), the end of the process turned into
// an exception with standard output captured, and a working directory that holds for a
// scope.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/clock.h"
#include "base/command_arguments.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/mrunits.h"
#include "base/name_hash.h"
#include "base/process_exit.h"
#include "base/random_numbers.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "closure/closure_analysis.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "driver/run_end.h"
#include "driver/run_setup.h"
#include "driver/statement_dispatch.h"
#include "extra/argument_lists.h"
#include "extra/parser_state.h"
#include "extra/rwd_statement_parser.h"
#include "files/record_conventions.h"
#include "files/sequential_files.h"
#include "har/duplicate_headers.h"
#include "har/har_files.h"
#include "har/read_write_error_handler.h"
#include "manual/kvmanref.h"
#include "model/axs_splitting.h"
#include "model/axt_reader_stores.h"
#include "model/code_generation_state.h"
#include "model/coefficient_memory.h"
#include "model/expression_stacks.h"
#include "model/expression_values.h"
#include "model/memory_estimates.h"
#include "model/mirreference.h"
#include "model/run_time_additions.h"
#include "model/set_expressions.h"
#include "model/solution_storage.h"
#include "model/ss_info.h"
#include "model/string_store.h"
#include "model/work_arrays.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/m_lu50flo.h"
#include "startup/basic_options.h"
#include "statements/action_timing.h"
#include "statements/aritherror.h"
#include "statements/arithmetic_checks.h"
#include "statements/assertion_reports.h"
#include "statements/component_values.h"
#include "statements/membership_functions.h"
#include "statements/mgchel.h"
#include "stepsolve/lhs_start_sizes.h"
#include "stepsolve/mgsim_kv.h"
#include "support/scratch_dir.h"
#include "tables/condensation_tables.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"
#include "terminal/prompted_input.h"
#include "terminal/temporary_log.h"

namespace run_state {

// The settings a fatal path reads and changes: the run-control flags, the run's variables,
// the open-file registry and the error hooks.
inline void reset_exit_settings() {
    run_control::flags().reset();
    kvbas1_variables::vars().reset();
    termination_types::registers().reset();
}

struct outcome {
    int status = -1;  // the exit status, -1 when the call returned
    std::string out;  // what reached standard output
};

// Runs f with standard output captured; an end of the process (thrown under the fixtures
// below) gives the status.
template <class F>
outcome run(F&& f) {
    outcome o;
    testing::internal::CaptureStdout();
    try {
        f();
    } catch (const process_exit::exit_called& e) {
        o.status = e.status;
    }
    std::fflush(stdout);
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

// As run, from the exit settings of a fresh run, so that an earlier fatal path (an
// internal error, say) does not change this one's exit.
template <class F>
outcome fresh_run(F&& f) {
    reset_exit_settings();
    return run(f);
}

// As run, for a call that must end the run: a call that returns fails the test.
template <class F>
outcome must_stop(F&& f) {
    outcome o = run(f);
    if (o.status == -1) ADD_FAILURE() << "the run did not stop";
    return o;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Makes dir the working directory until the end of the scope.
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

// Every module state at its start values before and after each test, and the end of the
// process thrown as process_exit::exit_called.
class test : public ::testing::Test {
protected:
    void SetUp() override {
        reset_all();
        process_exit::throw_on_exit();
    }
    void TearDown() override {
        process_exit::set_handler({});
        reset_all();
    }
};

// As test, in a fresh working directory that is removed afterwards (the units are closed
// before it goes).
class dir_test : public test {
protected:
    test_support::scratch_dir scratch;

private:
    working_dir here_{scratch.path()};
};

}  // namespace run_state
