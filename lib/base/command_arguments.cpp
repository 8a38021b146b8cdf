/*
 * Splits the process's command line into strings on the first request and keeps them in one shared
 * state, which later requests return by reference.
 */
#include "base/command_arguments.h"
#include "base/run_state.h"

#include <fstream>
#include <iterator>

namespace command_arguments {
namespace {

// /proc/self/cmdline holds argv[0..] each ended by a NUL; an empty argument is an empty field.
std::vector<std::string> read_proc_cmdline() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The bytes "prog", NUL, "-x", NUL, NUL give the fields "prog", "-x" and an empty one; the
    // loop stops when start passes the last NUL.
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        fields.emplace_back(raw, start, end - start);
        start = end + 1;
    }
    if (!fields.empty()) fields.erase(fields.begin());
    return fields;
}

}  // namespace

void state::reset() {
    known = false;
    values.clear();
}

state& current() {
    static run_state::registered<state> s;
    return s;
}

const std::vector<std::string>& arguments() {
    state& s = current();
    // A flag is needed because an empty list is also a valid result, that of a run without
    // arguments.
    if (!s.known) {
        s.values = read_proc_cmdline();
        s.known = true;
    }
    return s.values;
}

void set_arguments(std::vector<std::string> values) {
    state& s = current();
    s.values = std::move(values);
    s.known = true;
}

}  // namespace command_arguments
