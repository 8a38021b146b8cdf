// The program's command-line arguments (argv[1..]), read once from /proc/self/cmdline.
// Tests replace them with set_arguments().
#pragma once

#include <string>
#include <vector>

namespace command_arguments {

struct state {
    bool known = false;               // arguments read or set
    std::vector<std::string> values;  // argv[1..]
    void reset();
};
state& current();

// The arguments after the program name, in order.
const std::vector<std::string>& arguments();

void set_arguments(std::vector<std::string> values);

}  // namespace command_arguments
