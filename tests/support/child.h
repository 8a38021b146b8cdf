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

// Runs `program` with `args` in `cwd`, with `stdin_text` on its standard input and
// the extra environment entries `env` ("NAME=value") added to the current ones.
child_result run_child(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::string& stdin_text = "",
                       const std::vector<std::string>& env = {});

// Path of a test program built from tests/<folder>/programs/<name>.cpp.
std::string test_program(const std::string& name);

// Whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

}  // namespace test_support
