/*
 * Keeps the stack of running routines and measures CPU time for each pair of callee and caller.
 * callinfo_push and callinfo_pop work on one shared record: every routine goes on the name stack,
 * but only those whose info_level is within info_limit also get entries in the two time stacks and
 * the tables. A pop charges the elapsed time to its pair and takes it out of the caller's own
 * time. print_time_summary adds the pairs up per routine for the table and the call-graph file.
 * init_callinfo has to come before any timed push, and destroy_callinfo after the summary.
 */
#include "base/kv_callinfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/command_arguments.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/process_exit.h"
#include "base/run_state.h"
#include "base/sorting.h"
#include "base/termination.h"

namespace kv_callinfo {
namespace {

constexpr std::string_view support_line =
    "Please send this output to support@korvine.example for help with this error.";
constexpr std::size_t argument_width = 512;
constexpr std::string_view trace_switch_help = "cmd has to be --trace=info_level";

// Values of an accum_info item, in this order.
enum value_index : std::size_t { calls = 0, self_time = 1, total_time = 2, largest_self = 3 };

// Depth counts from 1, the array from 0. The view covers the full 32 characters with their blank
// fill and points into the record, so a later push at the same depth changes what it shows.
std::string_view stack_entry(const callinfo& c, int32_t depth) {
    const auto& entry = c.stack_name[static_cast<std::size_t>(depth - 1)];
    return std::string_view(entry.data(), entry.size());
}

// Id of the nearest timed routine below `depth` (entries of untimed routines are not in
// the dictionary), or 0 when there is none.
int32_t find_caller(callinfo& c, int32_t depth) {
    // Starts one level down, so a routine finds itself only when it is really its own caller. With
    // timed A, untimed B and then C on the stack, the search for C at depth 3 misses B and returns
    // the id of A.
    for (int32_t k = depth - 1; k >= 1; --k) {
        const m_str::str below(fixed::trim(stack_entry(c, k)));
        if (kv_dict_str_int::dict_str_int_haskey(c.routine_id_dict, below)) {
            return kv_dict_str_int::dict_str_int_get(c.routine_id_dict, below);
        }
    }
    return 0;
}

// Seconds written by an F descriptor, without the blanks around them.
std::string seconds_text(double seconds, std::string_view descriptor) {
    // 1.5 under "F12.3" comes back as seven blanks and "1.500", and the result is "1.500". A field
    // of blanks alone gives an empty string.
    const std::string field = fortran_format::format_real(descriptor, seconds);
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : std::string(fixed::trim(field.substr(first)));
}

double seconds(int64_t milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

void write_stdout(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// " 2 >>>>>>NAME": the depth, then the marker repeated three times per level.
std::string trace_line(int32_t depth, char marker, std::string_view name) {
    std::string line = " ";
    line += std::to_string(depth);
    line += ' ';
    line.append(static_cast<std::size_t>(3 * depth), marker);
    line += name;
    return line;
}

// Ends the process after a fault of the stack discipline: message, stack, support line.
[[noreturn]] void abort_on_stack_fault(const m_str::str& message) {
    kv_output::kv_to_out_1('t', 0, message);
    print_callstack();
    kv_output::kv_to_out_1('t', 0, support_line);
    process_exit::exit_process(1);
}

// The level after "--trace=": characters 9 to 16 of the argument read as an integer,
// blanks ignored (all blanks read as 0). Returns false when they are no integer.
bool read_trace_level(std::string_view argument, int32_t& level) {
    // A bare "--trace=" gives eight blanks and thus level 0. Dropping blanks makes "--trace=1 2"
    // level 12, and characters after the eighth are not read, so "--trace=123456789" gives
    // 12345678.
    const std::string field = fixed::make(argument.size() > 8 ? argument.substr(8) : "", 8);
    std::string digits;
    for (const char ch : field) {
        if (ch != ' ') digits += ch;
    }
    std::size_t k = 0;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) k = 1;
    // Refuses a sign with no digits after it. An empty text has k at 0, passes this test and
    // yields 0.
    if (k == digits.size() && k > 0) return false;
    int32_t value = 0;
    for (; k < digits.size(); ++k) {
        if (digits[k] < '0' || digits[k] > '9') return false;
        value = value * 10 + (digits[k] - '0');  // at most 8 digits: no overflow
    }
    level = negative ? -value : value;
    return true;
}

// A malformed switch is the user's mistake, not the program's: the "STOP" line, then an
// ordinary error (status 1) rather than an internal one.
[[noreturn]] void refuse_trace_switch(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "STOP %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    termination::error_stop("INIT_CALLINFO", "E-" + std::string(text), termination::ordinary_error);
}

void scan_arguments(callinfo& c) {
    for (const std::string& full : command_arguments::arguments()) {
        // Cutting long arguments does not affect the switch, since only its first 16 characters
        // are read.
        const std::string_view argument = std::string_view(full).substr(0, argument_width);
        // This is a prefix test, so "--tracer" also enters the branch and is refused for lacking
        // "=" in the eighth place.
        if (argument.substr(0, 7) != "--trace") continue;
        // This alone prints nothing: push and pop write their trace lines only after their level
        // test. With "--trace=0" routines of the default level 1 stay silent and untimed.
        c.trace = true;
        if (argument.size() < 8 || argument[7] != '=') refuse_trace_switch(trace_switch_help);
        // Each further switch overwrites the level, so the last one on the command line counts.
        if (!read_trace_level(argument, c.info_limit)) {
            refuse_trace_switch(std::string(trace_switch_help) + " with a whole number as info_level");
        }
    }
}

// Milliseconds of one routine over all its callers. The sums are 64 bits wide because the values
// kept per pair are already full 32-bit numbers.
struct routine_totals {
    int64_t calls = 0;
    int64_t self = 0;
    int64_t total = 0;
    int64_t max = 0;
};

// Appends "|" and the text right-aligned in 12 characters (a longer text whole).
void add_column(std::string& row, const std::string& text) {
    constexpr std::size_t width = 12;
    row += '|';
    if (text.size() < width) row.append(width - text.size(), ' ');
    row += text;
}

void print_table(callinfo& c, const std::vector<routine_totals>& per_id) {
    std::vector<int64_t> totals;
    for (const routine_totals& r : per_id) totals.push_back(r.total);
    std::vector<int32_t> order(per_id.size());
    // order receives ids counted from 1, matching the id - 1 used to index per_id below.
    kvqsorti8(static_cast<int32_t>(per_id.size()), true, totals, order);

    const std::string rule(30, '=');
    // In an ordinary literal "\\\\n" is the same three characters, two backslashes and an n, that
    // a raw literal writes as R"(\\n)".
    kv_output::kv_to_out('t', 0, "\\\\n\\\\n", rule, "         TIMING INFORMATION         ", rule);
    kv_output::kv_to_out('t', 0, std::string(96, '='), "\\\\n");
    kv_output::kv_to_out_1('t', 0, "        SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max");
    kv_output::kv_to_out_1('t', 0, std::string(96, '-'));

    double summed_self = 0.0;
    for (const routine_totals& r : per_id) summed_self += seconds(r.self);
    // The table ends at the first routine whose share is not above time_limit, and later ids are
    // not examined. With a limit of 0.5 and 10 s of summed self time, a total of 6 s (0.6) is
    // printed and a total of 5 s (0.5) ends the table.
    for (const int32_t id : order) {
        const routine_totals& r = per_id[static_cast<std::size_t>(id - 1)];
        // A share that is not a number (no self time at all) does not end the table.
        if (static_cast<double>(c.time_limit) >= seconds(r.total) / summed_self) break;
        std::string row = m_str::s2c(kv_list_str::list_str_get(c.id_to_name_list, id));
        // 31 is the width of the name heading up to its first "|". A longer name is kept whole and
        // moves its row's columns to the right.
        if (row.size() < 31) row.resize(31, ' ');
        // The average is of self time, not total time: 3000 ms of self time over 4 calls gives
        // 0.750.
        const double average = seconds(r.self) / static_cast<double>(r.calls);
        add_column(row, std::to_string(r.calls));
        add_column(row, seconds_text(seconds(r.total), "F12.3"));
        add_column(row, seconds_text(seconds(r.self), "F12.3"));
        add_column(row, seconds_text(average, "F12.3"));
        add_column(row, seconds_text(seconds(r.max), "F12.3"));
        kv_output::kv_to_out_1('t', 0, row);
    }
    kv_output::kv_to_out_1('t', 0, "\\\\n\\\\n");
}

// Writes text as the whole file, replacing it; a symbolic link in its place is refused
// rather than followed. Returns 0 or the errno of the failure.
int replace_file(const std::string& path, const std::string& text) {
    // The old contents are gone as soon as the open succeeds, so a write that fails later leaves a
    // short file behind, not the former one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    // One write may accept only part of the text. If 4096 of 10000 bytes were taken, the next
    // round starts at byte 4096. An interrupted call is repeated from the same place.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close, which may change it. A write that accepts nothing sets
            // no errno, so EIO stands in for it and the result cannot be mistaken for success.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    return ::close(fd) == 0 ? 0 : errno;
}

// The call graph in the text form of the call-graph profile format.
void write_callgraph(callinfo& c, const std::vector<routine_totals>& per_id,
                     const std::vector<kv_dict_ivec_ivec::ivec_ivec_key_val>& items) {
    int64_t summed_self = 0;
    for (const routine_totals& r : per_id) summed_self += r.self;
    std::string text = "events:Walltime\nsummary:" + std::to_string(summed_self) + "\n";
    // Each id is written once with its name, as in "fn=(3) NAME". The pairs below then refer to
    // the bare "(3)", which is why this loop comes first.
    for (std::size_t r = 0; r < per_id.size(); ++r) {
        const int32_t id = static_cast<int32_t>(r + 1);
        text += "fn=(" + std::to_string(id) + ") " + m_str::s2c(kv_list_str::list_str_get(c.id_to_name_list, id)) + "\n";
        text += "1 " + std::to_string(per_id[r].self) + "\n";
    }
    for (const auto& item : items) {
        const int32_t callee = item.key[0];
        const int32_t caller = item.key[1];
        // Equal ids mean either direct recursion or a routine with no timed caller. Neither is
        // drawn as a call, and the self time was already written above.
        if (callee == caller) continue;
        text += "fn=(" + std::to_string(caller) + ")\n";
        text += "cfn=(" + std::to_string(callee) + ")\n";
        text += "calls=" + std::to_string(item.val[calls]) + " 1\n";
        text += "1 " + std::to_string(item.val[total_time]) + "\n";
    }

    if (const int error = replace_file(std::string(callgraph_file), text); error != 0) {
        // A failure here is only a warning, because the timing table has been printed by then.
        kv_output::kv_to_out('t', 0, " %%WARNING: the call-graph file ", callgraph_file,
                             " could not be written: ", std::strerror(error));
    }
}

}  // namespace

// Returns to the state before init_callinfo. With info_limit at 0, routines of the default level 1
// are pushed and popped without touching the empty tables.
void callinfo::reset() {
    routine_id_dict = {};
    id_to_name_list = {};
    stack_name = {};
    stack_addr = {};
    stack_ptr = 0;
    callstack = {};
    accum_info = {};
    timestack = {};
    ex_timestack = {};
    trace = false;
    tr_mx_depth = 0;
    time_limit = 0.0f;
    info_limit = 0;
}

// The record is built at the first call, so a push made while other static objects are being set
// up already finds it.
callinfo& cinfo() {
    static run_state::registered<callinfo> c;
    return c;
}

void init_callinfo(float time_limit, bool /*trace*/, int32_t mx_dep) {
    callinfo& c = cinfo();
    c.routine_id_dict = kv_dict_str_int::create_dict(50, "routine_to_id");
    // Keys are the two ids {callee, caller}, and values are the four numbers named by value_index.
    c.accum_info = kv_dict_ivec_ivec::create_dict(2, 4, 50, "routine_to_id");
    c.id_to_name_list = kv_list_str::create_list_str(50, "id_to_name");
    c.callstack = kv_list_ch32::create_list_ch32(50, "callstack");
    c.timestack = kv_list_int::create_list_int(50, "timestack");
    c.ex_timestack = kv_list_int::create_list_int(50, "ex_timestack");
    c.trace = false;
    c.tr_mx_depth = mx_dep;
    c.time_limit = time_limit;
    c.info_limit = 0;
    // No frame may be open across this call: the pop of an earlier push would find an empty stack
    // and end the process.
    c.stack_ptr = 0;
    // Comes last because the switch overrides the trace and info_limit defaults set above.
    scan_arguments(c);
}

void callinfo_push(const routine_name& rname) {
    callinfo& c = cinfo();
    // Tested before the increment, so the slot written below is at most index 999.
    if (c.stack_ptr >= max_depth) {
        abort_on_stack_fault(std::string(60, '*') + "\\\\nERROR:Call stack is full (" + std::to_string(max_depth) +
                             " levels):\\\\nPush From : " + std::string(rname.text) + "\\\\nABORT NOW\\\\n" +
                             std::string(60, '*') + "\\\\n");
    }
    ++c.stack_ptr;
    auto& entry = c.stack_name[static_cast<std::size_t>(c.stack_ptr - 1)];
    // Longer names are cut to 32 characters. The blank fill wipes what a longer name left in the
    // slot earlier.
    const std::size_t n = std::min(rname.text.size(), name_width);
    std::copy_n(rname.text.data(), n, entry.begin());
    std::fill(entry.begin() + static_cast<std::ptrdiff_t>(n), entry.end(), ' ');
    c.stack_addr[static_cast<std::size_t>(c.stack_ptr - 1)] = reinterpret_cast<int64_t>(&rname);
    // callinfo_pop makes the same test. Both must decide alike for a frame, so neither the
    // object's info_level nor info_limit may change while it is open, or the time stacks lose step
    // with the name stack.
    if (rname.info_level > c.info_limit) return;

    // A timed routine.
    const m_str::str name(fixed::trim(rname.text));
    const int32_t ms = kv_clock::cpu_milliseconds();
    // Both stacks start from the same time. The entry in timestack stays as it is, while the one
    // in ex_timestack is moved forward by the timed calls made inside.
    kv_list_int::list_int_append(c.timestack, ms);
    kv_list_int::list_int_append(c.ex_timestack, ms);
    const int32_t depth = c.stack_ptr;
    if (!kv_dict_str_int::dict_str_int_haskey(c.routine_id_dict, name)) {
        // Ids run 1, 2, 3 in order of first push. The name is appended to the list in the same
        // step, which keeps its position equal to the id.
        kv_dict_str_int::dict_str_int_set(c.routine_id_dict, name,
                                          static_cast<int32_t>(kv_dict_str_int::dict_str_int_size(c.routine_id_dict) + 1));
        kv_list_str::list_str_append(c.id_to_name_list, name);
    }
    const int32_t callee = kv_dict_str_int::dict_str_int_get(c.routine_id_dict, name);
    const int32_t caller = find_caller(c, depth);
    // A routine with no timed caller is entered as its own caller: id 5 gets the key {5, 5}.
    // callinfo_pop builds the key in the same way.
    const std::array<int32_t, 2> key = {callee, caller != 0 ? caller : callee};
    if (!kv_dict_ivec_ivec::dict_ivec_ivec_haskey(c.accum_info, key)) {
        kv_dict_ivec_ivec::dict_ivec_ivec_set(c.accum_info, key, std::array<int32_t, 4>{0, 0, 0, 0});
    }
    if (c.trace && depth <= c.tr_mx_depth) write_stdout(trace_line(depth, '>', name.chars()));
}

void callinfo_pop(const routine_name& rname) {
    callinfo& c = cinfo();
    // The depth test comes first because an empty stack has no slot to compare.
    if (c.stack_ptr < 1 || c.stack_addr[static_cast<std::size_t>(c.stack_ptr - 1)] != reinterpret_cast<int64_t>(&rname)) {
        const std::string last = c.stack_ptr >= 1 ? std::string(stack_entry(c, c.stack_ptr)) : std::string(name_width, ' ');
        const std::string stars = std::string(60, '*') + "\\\\n";
        abort_on_stack_fault(stars + "ERROR:Something went wrong with the callinfo counting:\\\\n" + "Last Push From: " +
                             last + "\\\\n Pop From : " + std::string(rname.text) + "\\\\nABORT NOW\\\\n" + stars);
    }
    --c.stack_ptr;
    if (rname.info_level > c.info_limit) return;

    const m_str::str name(fixed::trim(rname.text));
    const int32_t ms = kv_clock::cpu_milliseconds();
    // stack_ptr is already lowered, so this restores the routine's own level, the one its push
    // used for the caller search and the trace line.
    const int32_t depth = c.stack_ptr + 1;
    const int32_t callee = kv_dict_str_int::dict_str_int_get(c.routine_id_dict, name);
    const int32_t inc_start = kv_list_int::list_int_pop(c.timestack);
    const int32_t ex_start = kv_list_int::list_int_pop(c.ex_timestack);
    int32_t caller = find_caller(c, depth);
    if (caller != 0) {
        // The caller's own time leaves out this call.
        const int32_t top = kv_list_int::list_int_size(c.ex_timestack);
        // This routine's own entries were popped above, so the top one belongs to the caller. If
        // the caller started at 100 and this call ran from 150 to 180, its start becomes 130.
        // Ending at 200, the caller then has 70 ms of self time and 100 ms in total.
        kv_list_int::list_int_set(c.ex_timestack, kv_list_int::list_int_get(c.ex_timestack, top) + (ms - inc_start), top);
    } else {
        caller = callee;
    }
    const std::array<int32_t, 2> key = {callee, caller};
    std::vector<int32_t> value = kv_dict_ivec_ivec::dict_ivec_ivec_get(c.accum_info, key, 0);
    value[calls] += 1;
    value[self_time] += ms - ex_start;
    value[total_time] += ms - inc_start;
    // Keeps the longest self time of a single call, not a sum.
    value[largest_self] = std::max(value[largest_self], ms - ex_start);
    kv_dict_ivec_ivec::dict_ivec_ivec_set(c.accum_info, key, value);
    if (c.trace && depth <= c.tr_mx_depth) {
        // The total time comes first, then the self time after the slash.
        write_stdout(trace_line(depth, '<', name.chars()) + " Time: " + seconds_text(seconds(ms - inc_start), "F13.3") + "/" +
                     seconds_text(seconds(ms - ex_start), "F13.3"));
    }
}

// Lists the outermost routine first. A given caller is added at the end only when it differs from
// the top entry, so a routine that has pushed itself is not shown twice.
void print_callstack(std::optional<std::string_view> caller) {
    const callinfo& c = cinfo();
    kv_output::kv_to_out_1('t', 0, "CALLSTACK INFORMATION:\\\\n");
    for (int32_t depth = 1; depth <= c.stack_ptr; ++depth) {
        kv_output::kv_to_out('t', 0, "\\\\t", stack_entry(c, depth));
    }
    if (caller) {
        const std::string_view top = c.stack_ptr >= 1 ? stack_entry(c, c.stack_ptr) : std::string_view();
        if (!fixed::equal_padded(*caller, top)) kv_output::kv_to_out('t', 0, "\\\\t", fixed::trim(*caller));
    }
}

bool writes_callgraph() { return cinfo().info_limit >= 1; }

void print_time_summary() {
    callinfo& c = cinfo();
    // With nothing timed there is neither a table nor a call-graph file.
    if (kv_dict_ivec_ivec::dict_ivec_ivec_size(c.accum_info) == 0) return;
    std::vector<kv_dict_ivec_ivec::ivec_ivec_key_val> items;
    kv_dict_ivec_ivec::dict_ivec_ivec_items(c.accum_info, items);
    const int32_t n = kv_list_str::list_str_size(c.id_to_name_list);

    std::vector<routine_totals> per_id(static_cast<std::size_t>(n));
    for (const auto& item : items) {
        std::string line;
        for (const int32_t value : item.val) {
            line += ' ';
            line += std::to_string(value);
        }
        write_stdout(line);
        // Adds up the pairs of one callee: {3, 1} with 2 calls and {3, 2} with 5 calls make 7
        // calls for id 3, held at index 2. The largest self time is the maximum over the pairs
        // instead.
        routine_totals& r = per_id[static_cast<std::size_t>(item.key[0] - 1)];
        r.calls += item.val[calls];
        r.self += item.val[self_time];
        r.total += item.val[total_time];
        r.max = std::max<int64_t>(r.max, item.val[largest_self]);
    }
    print_table(c, per_id);
    write_callgraph(c, per_id, items);
}

// The name stack is left alone, so print_callstack still works afterwards.
void destroy_callinfo() {
    callinfo& c = cinfo();
    kv_dict_str_int::dict_str_int_destroy(c.routine_id_dict);
    kv_dict_ivec_ivec::dict_ivec_ivec_destroy(c.accum_info);
    kv_list_str::list_str_destroy(c.id_to_name_list);
    kv_list_ch32::list_ch32_destroy(c.callstack);
    kv_list_int::list_int_destroy(c.timestack);
    kv_list_int::list_int_destroy(c.ex_timestack);
}

}  // namespace kv_callinfo
