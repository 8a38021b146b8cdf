// Call stack, tracing and timing. Every routine pushes its name on entry and pops it
// before every return; kv_callinfo::call_frame does both.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/kv_dict_ivec_ivec.h"
#include "base/kv_dict_str_int.h"
#include "base/kv_list_ch32.h"
#include "base/kv_list_int.h"
#include "base/kv_list_str.h"

namespace kv_callinfo {

constexpr int32_t max_depth = 1000;
constexpr std::size_t name_width = 32;

// The name object a routine passes to its push and all its pops. The stack records its
// address: a pop through another object is a mismatch even when the text is equal.
struct routine_name {
    std::string_view text;
    int32_t info_level = 1;
};

struct callinfo {
    kv_dict_str_int::dict_str_int routine_id_dict;
    kv_list_str::list_str id_to_name_list;
    std::array<std::array<char, name_width>, max_depth> stack_name{};
    std::array<int64_t, max_depth> stack_addr{};
    int32_t stack_ptr = 0;
    kv_list_ch32::list_ch32 callstack;
    kv_dict_ivec_ivec::dict_ivec_ivec accum_info;
    kv_list_int::list_int timestack;
    kv_list_int::list_int ex_timestack;
    bool trace = false;
    int32_t tr_mx_depth = 0;
    float time_limit = 0.0f;
    int32_t info_limit = 0;
    void reset();
};

callinfo& cinfo();

// Creates the tables and reads "--trace=<level>" from the program's arguments (a malformed
// switch stops the run). The trace argument is not used.
void init_callinfo(float time_limit, bool trace, int32_t mx_dep);
// A push beyond max_depth, and a pop through another name object than the last push, print
// the stack and end the process with exit status 1.
void callinfo_push(const routine_name& rname);
void callinfo_pop(const routine_name& rname);
void print_callstack(std::optional<std::string_view> caller = std::nullopt);
// The call graph goes to this file in the current folder, after the timing table.
constexpr std::string_view callgraph_file = "test.callgraph";
// True when the run times its routines ("--trace=" with a level of 1 or more: every routine's
// level is at least 1, the main program's among them), and so writes the call graph at its end.
bool writes_callgraph();
void print_time_summary();
void destroy_callinfo();

// RAII push/pop. The routine_name must outlive the frame (a static of the routine,
// or a local label object declared before the frame).
class call_frame {
public:
    explicit call_frame(const routine_name& rname) : rname_(rname) { callinfo_push(rname_); }
    ~call_frame() noexcept(false) { callinfo_pop(rname_); }
    call_frame(const call_frame&) = delete;
    call_frame& operator=(const call_frame&) = delete;

private:
    const routine_name& rname_;
};

}  // namespace kv_callinfo
