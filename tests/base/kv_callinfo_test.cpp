/*
 * Checks the call-stack, tracing and timing record of kv_callinfo from two sides. The CallInfo
 * tests run in this process: they set the program arguments, call init_callinfo, which reads them,
 * then push and pop names in reverse order and inspect the shared record cinfo() or the captured
 * output. The CallInfoRun tests start the child program callstack_run, because their scenarios end
 * the process or write a file into its working directory, and judge it by exit status, output and
 * call graph. The global operator new is replaced for the whole test program, but it counts only
 * while a flag is set.
 */
#include "base/kv_callinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/command_arguments.h"
#include "support/child.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

// Counts allocations while `counting` is set, to show that untimed push and pop allocate
// nothing.
namespace {
// Both counters are plain variables without synchronisation, so a count is exact only while a
// single thread allocates.
bool counting = false;
long allocations = 0;
}  // namespace

// Not inlined, so that the compiler does not pair the malloc and free across them.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (counting) ++allocations;
    // malloc may answer a request for zero bytes with null, while operator new must return a
    // usable pointer or throw; hence at least one byte. The default array form forwards here, so
    // new[] is counted too.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Must stay paired with the malloc above: a block from the replaced new may go back only through
// free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
// The size is dropped, since free finds the block by its address alone.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using kv_callinfo::routine_name;
using test_support::lines_of;
using test_support::run_child_program;
using test_support::scratch_dir;

class CallInfo : public run_state::test {
protected:
    // The base set-up comes first, then the arguments are emptied, so a test that sets none starts
    // without a --trace switch.
    void SetUp() override {
        test::SetUp();
        command_arguments::set_arguments({});
    }
    // Depth counts from 1, like stack_ptr, so depth 1 is slot 0; depth 0 would wrap to a huge
    // index. The text is built from the full slot width, so padding blanks are part of the result.
    static std::string stack_entry(int32_t depth) {
        const auto& e = kv_callinfo::cinfo().stack_name[static_cast<std::size_t>(depth - 1)];
        return std::string(e.data(), e.size());
    }
};

TEST_F(CallInfo, TraceSwitchSetsTracingAndLevel) {
    struct Case {
        std::vector<std::string> args;
        bool trace;
        int32_t level;
    };
    // The cases share one process-wide record, so init_callinfo must also undo the previous case:
    // the empty level has to give 0 right after 12345678, and the last case has to switch tracing
    // off again. A negative level still turns tracing on, while a single hyphen is not the switch.
    const Case cases[] = {
        {{}, false, 0},
        {{"-cmf", "x.cmf"}, false, 0},
        {{"--trace=1"}, true, 1},
        {{"--trace=3", "-cmf", "x.cmf", "--trace=2"}, true, 2},  // the last one holds
        {{"--trace= 1 2"}, true, 12},                            // blanks are ignored
        {{"--trace=123456789"}, true, 12345678},                 // eight characters are read
        {{"--trace="}, true, 0},
        {{"--trace=-1"}, true, -1},
        {{"-trace=1"}, false, 0},
    };
    for (const Case& c : cases) {
        command_arguments::set_arguments(c.args);
        // Has to follow set_arguments, because the switch is evaluated here and not at the first
        // push.
        kv_callinfo::init_callinfo(0.05f, false, 55);
        EXPECT_EQ(kv_callinfo::cinfo().trace, c.trace) << ::testing::PrintToString(c.args);
        EXPECT_EQ(kv_callinfo::cinfo().info_limit, c.level) << ::testing::PrintToString(c.args);
    }
}

TEST_F(CallInfo, UntimedPushAndPopKeepOnlyTheStack) {
    static const routine_name outer{"OUTER"};
    static const routine_name inner{"INNER_ROUTINE_WITH_A_NAME_OVER_32_CHARS"};
    kv_callinfo::init_callinfo(0.05f, false, 55);
    ::testing::internal::CaptureStdout();
    allocations = 0;
    // Counting covers just the three calls. The expectations wait until it is off, because
    // building strings and test messages may allocate and would spoil the count.
    counting = true;
    kv_callinfo::callinfo_push(outer);
    kv_callinfo::callinfo_push(inner);
    // Kept in a local so that the depth inside both routines can be checked after the counted
    // section.
    const int32_t depth_inside = kv_callinfo::cinfo().stack_ptr;
    kv_callinfo::callinfo_pop(inner);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(depth_inside, 2);
    EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, 1);
    // Five letters and 27 blanks fill the 32 characters of a stack entry.
    EXPECT_EQ(stack_entry(1), "OUTER" + std::string(27, ' '));
    // The longer name is cut to 32 characters. The entry is read after its pop, when stack_ptr is
    // already 1: pop lowers the pointer and leaves the text in place.
    EXPECT_EQ(stack_entry(2), "INNER_ROUTINE_WITH_A_NAME_OVER_3");
    kv_callinfo::callinfo_pop(outer);
    kv_callinfo::print_time_summary();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // An empty dictionary shows that no callee and caller pair was recorded, not merely that
    // nothing was printed.
    EXPECT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_size(kv_callinfo::cinfo().accum_info), 0);
}

TEST_F(CallInfo, LevelZeroTracesNothingAndTimesNothing) {
    static const routine_name r{"R"};
    command_arguments::set_arguments({"--trace=0"});
    kv_callinfo::init_callinfo(0.05f, false, 55);
    ::testing::internal::CaptureStdout();
    kv_callinfo::callinfo_push(r);
    kv_callinfo::callinfo_pop(r);
    kv_callinfo::print_time_summary();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The switch was given, so trace is true even at level 0; the silence above therefore comes
    // from the level, not from this flag.
    EXPECT_TRUE(kv_callinfo::cinfo().trace);
}

// Trace lines stop below the depth limit; timing goes on, and a long name is timed whole.
TEST_F(CallInfo, TraceLinesStopAtDepthLimitWhileTimingGoesOn) {
    static const routine_name a{"A"};
    static const routine_name b{"B"};
    static const routine_name deep{"DEEP_ROUTINE_WHOSE_NAME_HAS_MORE_THAN_32_CHARACTERS"};
    command_arguments::set_arguments({"--trace=1"});
    // The third argument is the depth limit: with 2, depths 1 and 2 print their lines and depth 3
    // prints none.
    kv_callinfo::init_callinfo(0.05f, false, 2);
    // A fixed clock makes the times exact. All three pushes see 1.0 and all three pops see 1.25,
    // so each routine lasts 0.250 in total.
    kv_clock::settings().fixed_cpu_seconds = 1.0;
    ::testing::internal::CaptureStdout();
    kv_callinfo::callinfo_push(a);
    kv_callinfo::callinfo_push(b);
    kv_callinfo::callinfo_push(deep);
    kv_clock::settings().fixed_cpu_seconds = 1.25;
    kv_callinfo::callinfo_pop(deep);
    kv_callinfo::callinfo_pop(b);
    kv_callinfo::callinfo_pop(a);
    // Three arrows are printed per level. The first time is the total and the second the routine's
    // own share: B and A spend their whole 0.250 inside the routine they call, which leaves 0.000
    // for themselves.
    const std::vector<std::string> expected = {
        " 1 >>>A",
        " 2 >>>>>>B",
        " 2 <<<<<<B Time: 0.250/0.000",
        " 1 <<<A Time: 0.250/0.000",
    };
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStdout()), expected);

    auto& c = kv_callinfo::cinfo();
    // Ids are list positions handed out at the first push, so A is 1, B is 2 and this routine is
    // 3. The list keeps the full text, although the stack entry is cut at 32 characters.
    EXPECT_EQ(kv_list_str::list_str_get(c.id_to_name_list, 3).chars(), deep.text);
    // The key is callee first, then caller: routine 3 called from routine 2.
    const std::vector<int32_t> deep_under_b = kv_dict_ivec_ivec::dict_ivec_ivec_get(c.accum_info, std::vector<int32_t>{3, 2});
    // The values are the number of calls, own time, total time and longest own time, in
    // milliseconds. One call of 0.250 that calls nothing further gives 250 three times.
    EXPECT_EQ(deep_under_b, (std::vector<int32_t>{1, 250, 250, 250}));
}

TEST_F(CallInfo, PrintCallstackNamesACallerOnlyWhenItIsNotOnTop) {
    static const routine_name main_name{"MAIN"};
    static const routine_name work{"WORK"};
    kv_callinfo::init_callinfo(0.05f, false, 55);
    kv_callinfo::callinfo_push(main_name);
    kv_callinfo::callinfo_push(work);
    struct Case {
        std::optional<std::string_view> caller;
        std::string extra;
    };
    // Trailing blanks do not count: "WORK  " equals the top entry and adds nothing, while "OTHER
    // " differs and is appended without its blanks. No caller at all prints just the stack.
    const Case cases[] = {{std::nullopt, ""}, {"WORK  ", ""}, {"OTHER  ", " \tOTHER\n"}};
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        kv_callinfo::print_callstack(c.caller);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  " CALLSTACK INFORMATION:\n  \n \tMAIN\n \tWORK\n" + c.extra);
    }
    kv_callinfo::callinfo_pop(work);
    kv_callinfo::callinfo_pop(main_name);
}

// Child runs: the process ends, so each runs in its own directory.

TEST(CallInfoRun, PopThroughAnotherNameObjectEndsWithStatusOne) {
    scratch_dir dir;
    // The failing pop ends the process, so it has to happen in a child. In the report the pushed
    // name comes from the stack, cut to 32 characters, while the popped name appears with all 40.
    const auto r = run_child_program("callstack_run", {"mismatch"}, dir.str());
    EXPECT_EQ(r.exit_status, 1);
    const std::string stars(60, '*');
    const std::string expected = " " + stars +
                                 "\n ERROR:Something went wrong with the callinfo counting:"
                                 "\n Last Push From: A_ROUTINE_NAME_OF_FORTY_CHARACTE"
                                 "\n  Pop From : A_ROUTINE_NAME_OF_FORTY_CHARACTERS_12345"
                                 "\n ABORT NOW\n " +
                                 stars +
                                 "\n  \n CALLSTACK INFORMATION:\n  \n \tMAIN\n \tA_ROUTINE_NAME_OF_FORTY_CHARACTE"
                                 "\n Please send this output to support@korvine.example for help with this error.\n";
    EXPECT_EQ(r.out, expected);
}

TEST(CallInfoRun, PushBeyondTheCapacityEndsWithStatusOne) {
    scratch_dir dir;
    const auto r = run_child_program("callstack_run", {"deep"}, dir.str());
    EXPECT_EQ(r.exit_status, 1);
    // The capacity itself is usable: 1000 pushes fit and the next one is refused.
    EXPECT_NE(r.out.find("ERROR:Call stack is full (1000 levels):"), std::string::npos);
    EXPECT_NE(r.out.find("Push From : LEVEL"), std::string::npos);
    int entries = 0;
    // The comparison binds tighter than +=, so each matching line adds 1. The whole line must
    // match, which keeps the "Push From" line out; a total of 1000 shows that the refused push
    // left no entry.
    for (const std::string& line : lines_of(r.out)) entries += line == " \tLEVEL";
    EXPECT_EQ(entries, 1000);
}

TEST(CallInfoRun, MalformedTraceSwitchStopsWithNonZeroStatus) {
    const std::string help = "STOP cmd has to be --trace=info_level";
    const std::pair<std::string, std::string> cases[] = {
        {"--trace", help + "\n"},
        {"--trace:2", help + "\n"},
        {"--trace=2x", help + " with a whole number as info_level\n"},
    };
    for (const auto& [argument, stop_line] : cases) {
        scratch_dir dir;
        const auto r = run_child_program("callstack_run", {"settings", argument}, dir.str());
        // The user's mistake: an ordinary error, not an internal one.
        EXPECT_EQ(r.exit_status, 1) << argument;
        // Only the start of the error text is compared, so further lines may follow. The newline
        // in the first two expectations matters: without it they would also accept the longer
        // message about a whole number.
        EXPECT_EQ(r.err.substr(0, stop_line.size()), stop_line) << argument;
        EXPECT_EQ(r.out.find("info_limit="), std::string::npos) << argument;
    }
}

// Structure of a call-graph profile in text form: a header, then per function its cost
// line, and per call the callee, the call count and the inclusive cost. Ids must be
// defined with a name before they are used alone. Returns "" or what is wrong.
std::string profile_fault(const std::vector<std::string>& lines) {
    if (lines.size() < 2 || lines[0] != "events:Walltime" || !std::regex_match(lines[1], std::regex("summary:\\d+")))
        return "bad header";
    std::set<std::string> defined;
    const std::regex named(R"(fn=\((\d+)\) (\S.*))");
    // Group 1 is "c" for a callee and empty for a caller; group 2 is the id.
    const std::regex ref(R"((c?)fn=\((\d+)\))");
    const std::regex cost(R"(1 \d+)");
    const std::regex calls(R"(calls=\d+ 1)");
    for (std::size_t k = 2; k < lines.size(); ++k) {
        std::smatch m;
        if (std::regex_match(lines[k], m, named)) {
            defined.insert(m[1]);
            // The increment consumes the cost line, so the message looks one line back for the
            // definition. If the text ends there, k - 1 is still the last line.
            if (++k >= lines.size() || !std::regex_match(lines[k], cost)) return "no cost after " + lines[k - 1];
        } else if (std::regex_match(lines[k], m, ref)) {
            if (!defined.count(m[2])) return "undefined id in " + lines[k];
            if (m[1] == "c") {
                // Both following lines must exist before either is read.
                if (k + 2 >= lines.size() || !std::regex_match(lines[k + 1], calls) ||
                    !std::regex_match(lines[k + 2], cost))
                    return "incomplete call after " + lines[k];
                // Skips the calls and cost lines; the loop's own increment then reaches the next
                // entry. A callee at index 9 sets k to 11 and the loop goes on at 12.
                k += 2;
            }
        } else {
            return "unexpected line " + lines[k];
        }
    }
    return "";
}

TEST(CallInfoRun, TracedRunPrintsTimingTableAndWritesCallGraph) {
    scratch_dir dir;
    const auto r = run_child_program("callstack_run", {"timed", "--trace=1"}, dir.str());
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<std::string> out = lines_of(r.out);

    // Trace lines: the untimed routine U (depth 3) is neither traced nor timed.
    const std::vector<std::string> trace = {
        " 1 >>>MAIN",
        " 2 >>>>>>ROUTINE_A",
        " 4 >>>>>>>>>>>>ROUTINE_B",
        " 4 <<<<<<<<<<<<ROUTINE_B Time: 0.040/0.040",
        " 2 <<<<<<ROUTINE_A Time: 0.090/0.050",
        " 2 >>>>>>ROUTINE_B",
        " 2 <<<<<<ROUTINE_B Time: 0.020/0.020",
        " 2 >>>>>>ROUTINE_A",
        " 2 <<<<<<ROUTINE_A Time: 0.010/0.010",
    };
    // An assertion rather than an expectation, since the next line would otherwise form an
    // iterator past the end of a short output.
    ASSERT_GE(out.size(), trace.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + trace.size()), trace);

    // One line of four values per (callee, caller) pair; B under U counts A as its caller.
    const std::multiset<std::string> values = {" 0 0 0 0", " 2 60 100 50", " 1 40 40 40", " 1 20 20 20"};
    // Each line reads calls, own time, total time and longest own time in milliseconds. ROUTINE_A
    // under MAIN has two calls, 50 + 10 own, 90 + 10 total and 50 as the longest, hence " 2 60 100
    // 50". A multiset ignores the order but still notices a repeated line.
    std::multiset<std::string> found;
    for (const std::string& line : out) {
        if (std::regex_match(line, std::regex(" \\d+ \\d+ \\d+ \\d+"))) found.insert(line);
    }
    EXPECT_EQ(found, values);

    // The table, by total time; MAIN (no finished call) is under the 5% limit and ends it.
    const std::string rule(30, '='), double_rule(96, '='), single_rule(96, '-');
    const std::string header = " " + rule + "         TIMING INFORMATION         " + rule;
    const auto table = std::find(out.begin(), out.end(), header);
    ASSERT_NE(table, out.end());
    // Average and Max refer to own time: ROUTINE_A has 0.060 / 2 = 0.030, not 0.100 / 2. ROUTINE_B
    // joins its two callers, 0.040 + 0.020. The comparison runs to the end of the output, so
    // nothing may follow the table.
    const std::vector<std::string> expected_table = {
        header,
        " " + double_rule,
        "  ",
        "         SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max",
        " " + single_rule,
        " ROUTINE_A                      |           2|       0.100|       0.060|       0.030|       0.050",
        " ROUTINE_B                      |           2|       0.060|       0.060|       0.030|       0.040",
        " ",
        " ",
        "  ",
    };
    EXPECT_EQ(std::vector<std::string>(table, out.end()), expected_table);

    const std::vector<std::string> graph = lines_of(test_support::read_file(dir.file("test.callgraph")));
    EXPECT_EQ(profile_fault(graph), "");
    // The cost under each function is its own time, and the summary is their sum: 0 + 60 + 60 =
    // 120. Total times appear only in the calls that follow.
    const std::vector<std::string> functions = {"events:Walltime", "summary:120", "fn=(1) MAIN", "1 0",
                                                "fn=(2) ROUTINE_A", "1 60", "fn=(3) ROUTINE_B", "1 60"};
    ASSERT_GE(graph.size(), functions.size());
    EXPECT_EQ(std::vector<std::string>(graph.begin(), graph.begin() + functions.size()), functions);
    // The calls, in dictionary order; MAIN as its own caller is left out.
    std::multiset<std::string> calls;
    // Each call takes four lines: caller, callee, count and cost. An incomplete group at the end
    // would be skipped here, which is why the exact number of lines is checked below.
    for (std::size_t k = functions.size(); k + 3 < graph.size(); k += 4) {
        calls.insert(graph[k] + "|" + graph[k + 1] + "|" + graph[k + 2] + "|" + graph[k + 3]);
    }
    const std::multiset<std::string> expected_calls = {
        "fn=(1)|cfn=(2)|calls=2 1|1 100",
        "fn=(2)|cfn=(3)|calls=1 1|1 40",
        "fn=(1)|cfn=(3)|calls=1 1|1 20",
    };
    EXPECT_EQ(calls, expected_calls);
    EXPECT_EQ(graph.size(), functions.size() + 12);
}

TEST(CallInfoRun, ExistingCallGraphIsReplacedButALinkIsNotFollowed) {
    scratch_dir dir;
    {
        // The inner block closes the stream, so the old content is on disk before the child
        // starts. It is far longer than the new graph, so overwriting without truncating would
        // leave some of its x characters behind.
        std::ofstream old(dir.file("test.callgraph"));
        old << std::string(5000, 'x') << "\n";
    }
    auto r = run_child_program("callstack_run", {"timed", "--trace=1"}, dir.str());
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(test_support::read_file(dir.file("test.callgraph")).find('x'), std::string::npos);

    // The name must be free, because create_symlink fails on an existing one.
    std::filesystem::remove(dir.file("test.callgraph"));
    // The link points to a file that does not exist; if the child wrote through the link, the
    // target would appear.
    std::filesystem::create_symlink(dir.file("target"), dir.file("test.callgraph"));
    r = run_child_program("callstack_run", {"timed", "--trace=1"}, dir.str());
    // A graph that cannot be written costs a warning only; the run still counts as successful.
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("target")));
    EXPECT_NE(r.out.find("%%WARNING: the call-graph file test.callgraph could not be written"), std::string::npos);
}

TEST(CommandArguments, ReadsTheProgramArgumentsAsGiven) {
    scratch_dir dir;
    const auto r = run_child_program("callstack_run", {"args", "a b", "", "--trace=2"}, dir.str());
    ASSERT_EQ(r.exit_status, 0);
    // The list starts after the program name, and blanks inside an argument as well as an empty
    // argument survive.
    EXPECT_EQ(r.out, "[args]\n[a b]\n[]\n[--trace=2]\n");
}

}  // namespace
