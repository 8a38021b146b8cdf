/*
 * Checks how the stacks, the element store and the work arrays are allocated, renewed and freed.
 * Action "p" allocates for the first time and "d" renews, which keeps the entries of a stack but
 * blanks or zeroes the element store and the work array of the driver. The arrays are module state
 * reached through vars(), so an allocation made by one call is there for the next, and a faulty
 * order of calls stops the run with a message naming the routine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/expression_stacks.h"
#include "model/expression_values.h"
#include "model/stop_cases.h"
#include "model/work_arrays.h"
#include "support/run_state.h"
#include "tables/element_store.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class StacksAndWorkArrays : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
};

TEST_F(StacksAndWorkArrays, StackGrowthKeepsEntriesOrFallsBack) {
    auto& s = mrstack::vars();
    mrstack::mravtk("p", 10000, 10000, errmes);
    s.eisk(10000) = "abcd";
    s.velsk(1) = 5;
    mrstack::mravtk("d", 20000, 10001, errmes);
    EXPECT_EQ(s.mmvtsk, 20000);
    EXPECT_EQ(s.eisk(10000), "abcd");
    EXPECT_EQ(s.velsk(1), 5);
    EXPECT_EQ(s.nsvesk.size(), 20000);

    auto& p = mrpvim::vars();
    mrpvim::mrafskmrrwof("p", 100, 100, errmes);
    p.fnskmrrwof(100) = fixed::make("sum", 12);
    // The second argument is the size wanted and the third the least that will do. A billion
    // entries are asked for, the stack ends up with 101, and entry 100 survives; errmes stays
    // blank, so settling for less is no fault.
    mrpvim::mrafskmrrwof("d", 1'000'000'000, 101, errmes);
    EXPECT_EQ(p.mmfskmrrwof, 101);
    EXPECT_EQ(p.fnskmrrwof(100), fixed::make("sum", 12));
    EXPECT_EQ(p.fnvtskmrrwof.size(), 101);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(StacksAndWorkArrays, FaultsStopTheRun) {
    // The comma operator runs the calls of a row from left to right, so the earlier ones set up
    // the state in which the last one stops. IOSTAT 5014 stands for an allocation refused, either
    // because the array exists or because 2 to the power 62 elements cannot be had; 1 stands for
    // renewing or freeing what is not allocated.
    model_tests::expect_stops({
        {"stack allocated twice", [](std::string& e) { mrstack::mramok("p", 5, 5, e), mrstack::mramok("p", 5, 5, e); },
         "(IOSTAT value is 5014.)", "MRAMOK"},
        {"stack grown before allocation", [](std::string& e) { mrpvim::mragop("d", 5, 5, e); },
         "(IOSTAT value is 1.)", "MRAGOP"},
        {"stack reallocated", [](std::string& e) { mrstack::mravek("p", 5, 5, e), mrstack::mravek("dnc", 9, 9, e); },
         "E-Unexpected ACTION", "MRAVEK"},
        {"element store: unknown action", [](std::string& e) { pvinc3::allel("dnc", 2, e); }, "E-Unexpected ACTION",
         "ALLEL "},
        {"element store renewed before allocation", [](std::string& e) { pvinc3::allel("d", 2, e); },
         "(IOSTAT value is 1.)", "ALLEL "},
        {"index values allocated twice",
         [](std::string& e) { pvinc3::mgaiinsvsk("p", 1, 1, e), pvinc3::mgaiinsvsk("p", 1, 1, e); },
         "(IOSTAT value is 5014.)", "MRAIINSVSK"},
        {"character work array freed twice", [](std::string& e) { kvcwk::kvacw(2, e), kvcwk::kvdcw(e), kvcwk::kvdcw(e); },
         "(IOSTAT value is 1.)", "KVDCW "},
        {"integer work array allocated twice", [](std::string& e) { kviwk::kvaiw(2, e), kviwk::kvaiw(2, e); },
         "(IOSTAT value is 5014.)", "KVAIW "},
        {"real work array beyond any memory", [](std::string& e) { kvrwk::kvarwi8(int64_t{1} << 62, e); },
         "(IOSTAT value is 5014.)", "KVARWI8"},
        {"work array of the driver: unknown action", [](std::string& e) { pvinc8::allcow("x", 2, e); },
         "E-Unexpected ACTION", "ALLCOW"},
    });
}

TEST_F(StacksAndWorkArrays, ElementStoreStartsBlankEveryTime) {
    auto& v = pvinc3::vars();
    // A request for 0 still gives one entry.
    pvinc3::allel("p", 0, errmes);
    EXPECT_EQ(v.mmel, 1);
    EXPECT_EQ(v.stel(1), std::string(12, ' '));
    EXPECT_EQ(v.longstel(1), std::string(40, ' '));
    v.stel(1) = fixed::make("food", 12);
    // Unlike the stacks, a renewal drops the old names: food is gone.
    pvinc3::allel("d", 3, errmes);
    EXPECT_EQ(v.mmel, 3);
    EXPECT_EQ(v.stel.store(), std::vector<std::string>(3, std::string(12, ' ')));
    EXPECT_EQ(v.longstel.size(), 3);
}

TEST_F(StacksAndWorkArrays, WorkArrays) {
    pvinc8::allcow("p", 1, errmes);
    pvinc8::vars().rcow(1) = 2.0f;
    pvinc8::allcow("d", 4, errmes);
    EXPECT_EQ(pvinc8::vars().drcow, 4);
    EXPECT_EQ(pvinc8::vars().rcow(1), 0.0f);

    kvcwk::kvacw(2, errmes);
    EXPECT_EQ(kvcwk::vars().cwork(2).size(), 1024u);
    kvcwk::kvdcw(errmes);
    EXPECT_FALSE(kvcwk::vars().cwork.allocated());

    kvrwk::kvarw(3, errmes);
    EXPECT_EQ(kvrwk::vars().drwork, 3);
    kvrwk::kvdrw(errmes);
    kvrwk::kvdrw(errmes);  // nothing to free is no fault here
    kvrwk::kvarwi8(int64_t{5}, errmes);
    EXPECT_EQ(kvrwk::vars().rwork.size(), 5);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(StacksAndWorkArrays, InterpretedExpressionStacks) {
    auto& v = pvinc1b::vars();
    pvinc1b::alloir(3, 1, 2, 1, errmes);
    EXPECT_EQ(v.pvop(3), "  ");
    EXPECT_EQ(v.mmpvrc, 2);
    pvinc1b::allril(4, 1, 1, errmes);
    EXPECT_EQ(v.rs.values.size(), 200);  // 50 values per entry
    // Value 50 of entry 4 is at (4 - 1) * 50 + 50 = 200, the last of the 200 values.
    v.rs(50, 4, v.dmmtog) = 1.5;
    EXPECT_EQ(v.rs.values(200), 1.5);
    EXPECT_EQ(v.lcompare.values.size(), 100);

    // The value stacks are renewed with another number of values per entry.
    pvinc1b::deallril(errmes);
    // dmmtog is changed between freeing and allocating, since allril sizes the stacks by it: 4
    // entries of 3 values make 12.
    v.dmmtog = 3;
    pvinc1b::allril(4, 1, 1, errmes);
    EXPECT_EQ(v.rs.values.size(), 12);
    EXPECT_TRUE(fixed::is_blank(errmes));

    // rs is freed before is, and lg after it, so a stop at is leaves lg allocated.
    v.is.values.clear();  // a stack missing stops the freeing there
    const auto o = must_stop([&] { pvinc1b::deallril(errmes); });
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:DEALLRIL)")) << o.out;
    EXPECT_FALSE(v.rs.values.allocated());
    EXPECT_TRUE(v.lg.values.allocated());
}

}  // namespace
