// Runs a program as a child process and captures what it writes.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct child_result {
    int exit_status = -1;  // the exit status, or 128 + signal number
    std::string out;       // standard output
    std::string err;       // standard error
};

// What the child runs under: an address-space limit, a processor-time limit, a file-size limit (with SIGXFSZ
// ignored, so that a write beyond it fails with EFBIG, unless `file_size_signal` gives the child the signal's
// default, which kills a process that does not ignore it), and a small file system of its own
// over a directory (a tmpfs of `small_disk_size`, as "300k", mounted over `small_disk` in a
// private mount namespace: needs root). 0 and "" for none. With `small_disk_holds_folder` the
// small disk starts with the plain files of the folder it covers (they take their room) and,
// when the program has ended, the folder is given the plain files the disk then holds, so that
// a test sees what the run left there. A directory can be made read-only too (`read_only`,
// bound over itself read-only in the private mount namespace: needs root).
struct child_limits {
    unsigned long address_space = 0;  // bytes
    unsigned long cpu_seconds = 0;    // a child that spins is killed (SIGXCPU) past this
    unsigned long file_size = 0;      // bytes
    bool file_size_signal = false;    // SIGXFSZ at its default in the child, as a shell leaves it
    std::string small_disk;
    std::string small_disk_size;
    bool small_disk_holds_folder = false;
    std::string read_only;
    bool output_through_pipe = false;  // standard output read through a pipe, which no file-size limit holds
};
// The status of a child that could not set up its limits (the system did not permit them).
constexpr int limits_refused = 125;
// The status of a child whose small disk could not take the files of its folder.
constexpr int small_disk_too_small = 124;

// The environment a started `program` runs in: the current one with the entries `env` ("NAME=value")
// added. In the coverage build a program of the package (any but the test child and the example
// databases' writers, the tests' own tools) also writes its counts apart from the tests'.
std::vector<std::string> child_environment(const std::string& program, const std::vector<std::string>& env);

// The argument and environment vectors that exec and posix_spawn take for `program` started
// with `args` and the environment of child_environment; they point into the object, which
// therefore stays where it is built.
class exec_words {
public:
    exec_words(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env);
    exec_words(const exec_words&) = delete;
    exec_words& operator=(const exec_words&) = delete;
    char** argv() { return argv_.data(); }
    char** envp() { return envp_.data(); }

private:
    std::vector<std::string> args_, env_;
    std::vector<char*> argv_, envp_;
};

// Runs `program` with `args` in `cwd`, with `stdin_text` on its standard input, the extra
// environment entries `env` ("NAME=value") added to the current ones, under `limits`.
child_result run_child(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::string& stdin_text = "",
                       const std::vector<std::string>& env = {}, const child_limits& limits = {});

// Path of the test child, the one program that holds every tests/<folder>/programs/<name>.cpp
// but the driver's test model: `test_child <name> <arguments>` runs program <name>.
std::string test_child();

// Path of a test program built on its own (the driver's test model).
std::string test_program(const std::string& name);

// The test program `program` copied into `folder` as `name`, its description files written
// beside it from the description source `source` by the description writer `describe` (run in
// `folder` on "<name>.json"); the writer's result, for the caller to check.
child_result described_program(const std::string& describe, const std::string& folder, const std::string& name,
                               const std::string& source, const std::string& program);

// The test child's arguments that run its program `name` with `args`.
std::vector<std::string> child_program_args(const std::string& name, const std::vector<std::string>& args);

// Runs the test child's program `name` with `args`, as run_child does.
child_result run_child_program(const std::string& name, const std::vector<std::string>& args,
                               const std::string& cwd, const std::string& stdin_text = "",
                               const std::vector<std::string>& env = {});

// Runs the test child's program `name` with `args` in a fresh directory, removed afterwards.
child_result run_test_program(const std::string& name, const std::vector<std::string>& args);

// Whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace test_support
