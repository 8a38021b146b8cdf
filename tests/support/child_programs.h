// The programs of the test child (tests/<folder>/programs/<name>.cpp), one entry function each.
// An entry gets the arguments its program is run with, argv[0] being the child's path, and
// returns the exit status.
#pragma once

namespace child_programs {

int callstack_run(int argc, char** argv);
int containers_fault(int argc, char** argv);
int interrupt_run(int argc, char** argv);
int iterator_bad_call(int argc, char** argv);
int os_delete_fail(int argc, char** argv);
int os_job_args(int argc, char** argv);
int output_routing(int argc, char** argv);
int strings_fault(int argc, char** argv);
int termination_run(int argc, char** argv);
int driver_program_run(int argc, char** argv);
int driver_read_check_run(int argc, char** argv);
int driver_faulty_run(int argc, char** argv);
int units_exit_flush(int argc, char** argv);
int put_fatal_paths(int argc, char** argv);
int seq_posfil_missing(int argc, char** argv);
int rwd_data_check_on_read(int argc, char** argv);
int options_screen_run(int argc, char** argv);
int startup_run(int argc, char** argv);
int stmt_fatal_run(int argc, char** argv);
int closure_setup_run(int argc, char** argv);
int blas_workspace_run(int argc, char** argv);
int blas_threads_run(int argc, char** argv);

}  // namespace child_programs
