// The hook table of the generated program: calls reach the installed hooks, an empty hook
// or a bad post-simulation status ends the run, and the service slots start filled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run_state.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;

// Hooks and services live in tables reached through program_hooks, outside the fixture, so each
// test installs what it needs before it calls.
class ProgramHooks : public run_state::test {
protected:
    std::string errmes = std::string(80, ' ');
};

TEST_F(ProgramHooks, CallsReachTheInstalledHooks) {
    std::vector<std::string> calls;
    auto& h = program_hooks::vars();
    // The flags are logged as digits, since std::to_string turns a bool into 1 or 0: alloc false,
    // init true and cs 5 give "v2 01 5".
    h.mgal1cv2 = [&](bool alloc, bool init, int32_t cs, std::string&) {
        calls.push_back("v2 " + std::to_string(alloc) + std::to_string(init) + " " + std::to_string(cs));
    };
    h.mgctp = [&](int32_t cs, auto&, auto&, auto& cvip, auto&, std::string&) {
        calls.push_back("ctp " + std::to_string(cs));
        // This writes into the caller's own object: the rank read back from i after the call shows
        // that the third container arrives here by reference.
        cvip.slot(1).rank = 1;
    };
    h.kveqn1 = [](int32_t eq, std::string& text, int32_t& ltext, std::string&) {
        text = "E" + std::to_string(eq);
        ltext = static_cast<int32_t>(text.size());
    };
    mgal1c(4, errmes);  // left to the library: mgal1cv2(1, 1, ...)
    mgal1cv2(false, true, 5, errmes);
    // With this slot filled, mgal1c no longer goes on to mgal1cv2, so the call with 6 logs "al1c
    // 6" and no "v2" entry.
    h.mgal1c = [&](int32_t cs, std::string&) { calls.push_back("al1c " + std::to_string(cs)); };
    mgal1c(6, errmes);
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    mgbas1::tpcscpointers c;
    mgctp(7, r, d, i, c, errmes);
    // Comparing the whole vector checks order and number as well, so a hook called twice would
    // fail here.
    EXPECT_EQ(calls, (std::vector<std::string>{"v2 11 4", "v2 01 5", "al1c 6", "ctp 7"}));
    EXPECT_EQ(i.slot(1).rank, 1);
    std::string text;
    int32_t ltext = 0;
    kveqn1(12, text, ltext, errmes);
    EXPECT_EQ(text, "E12");
    EXPECT_EQ(ltext, 3);
}

TEST_F(ProgramHooks, AnEmptyHookEndsTheRun) {
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    // Each row pairs the name expected in the output with a call. The MGAL1CV2 row calls mgal1c:
    // its empty slot passes the call on, and the run ends at the next empty hook, which is the one
    // named.
    const std::vector<std::pair<std::string, std::function<void()>>> calls{
        {"MGDA1C", [&] { mgda1c(1, errmes); }},
        {"MGUTP", [&] { mgutp(1, r, d, errmes); }},
        {"MGAL1CV2", [&] { mgal1c(1, errmes); }},
        {"MGRWCSSCR", [&] { mgrwcsscr("w", 1, errmes); }},
    };
    program_hooks::services().mgrwcsscr = nullptr;  // a service slot left empty ends the run too
    for (const auto& [caller, call] : calls) {
        const auto o = run_state::must_stop(call);
        EXPECT_TRUE(contains(o.out, "E-Not supplied by this program")) << caller << o.out;
        EXPECT_TRUE(contains(o.out, caller)) << o.out;
        EXPECT_NE(o.status, 0);
    }
}

TEST_F(ProgramHooks, PostSimulationStatusMustBeYesOrNo) {
    std::string stored = "y";
    // The lambda holds stored by reference, so a new value there changes the answer of all three
    // hooks without installing them again.
    const auto answer = [&](int32_t, std::string& ch, std::string&) { ch = stored; };
    auto& h = program_hooks::vars();
    h.mrsstp = h.mrsssp = h.mrscsp = answer;
    using status_call = void (*)(int32_t, std::string&, std::string&);
    const std::vector<std::pair<status_call, std::string>> hooks{
        {mrsstp, "STPOSTSIM"}, {mrsssp, "SSPOSTSIM"}, {mrscsp, "CSPOSTSIM"}};
    for (const auto& [hook, column] : hooks) {
        // A blank start means that the "y" checked below can only have come from the hook.
        std::string ch = " ";
        stored = "y";
        hook(2, ch, errmes);
        EXPECT_EQ(ch, "y");
        stored = "x";
        // The hook itself returns normally with "x"; the stop comes from the check made on its
        // answer.
        const auto o = run_state::must_stop([&] { hook(2, ch, errmes); });
        EXPECT_TRUE(contains(o.out, "E-Invalid value for " + column)) << o.out;
    }
}

TEST_F(ProgramHooks, ServiceSlotsStartWithTheLibrarysServices) {
    auto& s = program_hooks::services();
    EXPECT_TRUE(s.mgpcuv && s.mgwcuvv && s.mg1datcv);
    EXPECT_TRUE(s.mgrwcsscr);  // the multi-step control's scratch copies
    int32_t calls = 0;
    s.mgwcuvv = [&](const program_hooks::value_write&, std::string&) { ++calls; };
    mgwcuvv(program_hooks::value_write{}, errmes);
    EXPECT_EQ(calls, 1);
    // The reset drops the counting replacement. The bad writeto then makes the library's service
    // visible through its own message, while calls stays at 1.
    s.reset();
    program_hooks::value_write w;
    w.csvctp = "cs";
    w.csvcno = 1;
    w.writeto = "xyz";
    const auto o = run_state::must_stop([&] { mgwcuvv(w, errmes); });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(contains(o.out, "E-Invalid WriteTo value for MGWCUVV: xyz")) << o.out;
}

}  // namespace
