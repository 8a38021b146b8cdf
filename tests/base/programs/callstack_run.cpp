// Child program for the call-stack tests. The first argument picks the scenario; every
// argument is also seen by init_callinfo, so "--trace=..." may follow.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/command_arguments.h"
#include "base/kv_callinfo.h"

#include "support/child_programs.h"

namespace {

using kv_callinfo::routine_name;

const routine_name main_name{"MAIN"};

void at_ms(int32_t ms) { kv_clock::settings().fixed_cpu_seconds = ms / 1000.0; }

// A pop through another object with the same (long) text as the last push.
int pop_mismatch() {
    static const routine_name pushed{"A_ROUTINE_NAME_OF_FORTY_CHARACTERS_12345"};
    static const routine_name other{"A_ROUTINE_NAME_OF_FORTY_CHARACTERS_12345"};
    kv_callinfo::callinfo_push(main_name);
    kv_callinfo::callinfo_push(pushed);
    kv_callinfo::callinfo_pop(other);
    return 0;
}

int too_deep() {
    static const routine_name level{"LEVEL"};
    for (int k = 0; k <= kv_callinfo::max_depth; ++k) kv_callinfo::callinfo_push(level);
    return 0;
}

// A run with a scripted CPU clock (milliseconds):
// MAIN { A 10..100 { U (level 2, untimed) 20..80 { B 30..70 } }  B 110..130  A 140..150 }
int timed_run() {
    static const routine_name a{"ROUTINE_A"};
    static const routine_name b{"ROUTINE_B"};
    static const routine_name u{"UNTIMED_U", 2};
    struct event {
        int32_t ms;
        const routine_name* name;
        bool push;
    };
    const event events[] = {
        {0, &main_name, true}, {10, &a, true},  {20, &u, true},   {30, &b, true},
        {70, &b, false},       {80, &u, false}, {100, &a, false}, {110, &b, true},
        {130, &b, false},      {140, &a, true}, {150, &a, false},
    };
    for (const event& e : events) {
        at_ms(e.ms);
        if (e.push) {
            kv_callinfo::callinfo_push(*e.name);
        } else {
            kv_callinfo::callinfo_pop(*e.name);
        }
    }
    at_ms(200);
    kv_callinfo::print_time_summary();
    return 0;
}

int show_trace_settings() {
    const auto& c = kv_callinfo::cinfo();
    std::printf("trace=%d info_limit=%d\n", c.trace ? 1 : 0, c.info_limit);
    return 0;
}

int show_arguments() {
    for (const std::string& a : command_arguments::arguments()) std::printf("[%s]\n", a.c_str());
    return 0;
}

}  // namespace

int child_programs::callstack_run(int argc, char** argv) {
    const std::string_view scenario = argc > 1 ? argv[1] : "";
    if (scenario == "args") return show_arguments();
    kv_callinfo::init_callinfo(0.05f, false, 55);
    if (scenario == "mismatch") return pop_mismatch();
    if (scenario == "deep") return too_deep();
    if (scenario == "timed") return timed_run();
    if (scenario == "settings") return show_trace_settings();
    std::fprintf(stderr, "unknown scenario\n");
    return 2;
}
