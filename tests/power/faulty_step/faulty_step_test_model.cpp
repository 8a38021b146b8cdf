// The power program with a fault of its own among the reads and formulas: at step FAULT_STEP
// (default 2) it reads a table past its end, which throws, as a faulty program would; with
// FAULT_TERMINATE set the read happens where no exception may leave (std::terminate). The run
// then ends on an exception that nothing catches, with its work files open.
#include <cstdlib>
#include <vector>

#include "base/run_passes.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/power/program.h"

namespace {

const int faulty_step = [] {
    const char* v = std::getenv("FAULT_STEP");
    return v == nullptr ? 2 : std::atoi(v);
}();

int past_the_end() {
    const std::vector<int> table(1);
    return table.at(table.size());
}

int past_the_end_without_exceptions() noexcept { return past_the_end(); }

const bool where_no_exception_may_leave = std::getenv("FAULT_TERMINATE") != nullptr;

void faulty_read(generated_program::sequencer_args&) {
    if (mgrun1::counters().kstep != faulty_step) return;
    [[maybe_unused]] const int value = where_no_exception_may_leave ? past_the_end_without_exceptions() : past_the_end();
}

}  // namespace

int main() {
    generated_program::description d = power::description("faulty_step_test_model");
    d.sequencers.insert(d.sequencers.begin() + 1, faulty_read);
    run_startup::run_program(d);
}
