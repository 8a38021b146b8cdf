// The test child: `test_child <program> <arguments>` runs one of the programs of
// support/child_programs.h. The program sees only its own arguments, on the command line the
// library reads as on its argv.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/command_arguments.h"
#include "support/child_programs.h"

namespace {

using entry = int (*)(int, char**);

const std::map<std::string, entry> programs = {
    {"callstack_run", child_programs::callstack_run},
    {"containers_fault", child_programs::containers_fault},
    {"interrupt_run", child_programs::interrupt_run},
    {"iterator_bad_call", child_programs::iterator_bad_call},
    {"os_delete_fail", child_programs::os_delete_fail},
    {"os_job_args", child_programs::os_job_args},
    {"output_routing", child_programs::output_routing},
    {"strings_fault", child_programs::strings_fault},
    {"termination_run", child_programs::termination_run},
    {"driver_program_run", child_programs::driver_program_run},
    {"driver_read_check_run", child_programs::driver_read_check_run},
    {"driver_faulty_run", child_programs::driver_faulty_run},
    {"units_exit_flush", child_programs::units_exit_flush},
    {"put_fatal_paths", child_programs::put_fatal_paths},
    {"seq_posfil_missing", child_programs::seq_posfil_missing},
    {"rwd_data_check_on_read", child_programs::rwd_data_check_on_read},
    {"options_screen_run", child_programs::options_screen_run},
    {"startup_run", child_programs::startup_run},
    {"stmt_fatal_run", child_programs::stmt_fatal_run},
    {"closure_setup_run", child_programs::closure_setup_run},
    {"blas_workspace_run", child_programs::blas_workspace_run},
    {"blas_threads_run", child_programs::blas_threads_run},
};

}  // namespace

int main(int argc, char** argv) {
#ifdef UNIT_TEST_COUNTS
    // Its counts are a unit test's, whatever name a test copies it under (scripts/coverage):
    // libgcov reads these when the program ends.
    ::unsetenv("GCOV_PREFIX");
    ::unsetenv("GCOV_PREFIX_STRIP");
#endif
    const auto found = argc > 1 ? programs.find(argv[1]) : programs.end();
    if (found == programs.end()) {
        std::fprintf(stderr, "test_child: no program \"%s\"\n", argc > 1 ? argv[1] : "");
        return 125;
    }
    command_arguments::set_arguments(std::vector<std::string>(argv + 2, argv + argc));
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
