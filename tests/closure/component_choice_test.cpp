// Choosing components of one variable: closure marks, shock marks, eligibility through a
// big set, the reports, and refusals that change nothing.
#include "closure/component_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "closure/closure_model.h"
#include "closure/shock_statement_options.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// One choice as a test words it. The defaults take the whole variable ('a') and mark it 'x'; with
// 's' just the components in comps are taken, numbered from 1 within their variable.
struct request {
    std::string vname{};
    char which = 'a';
    std::vector<int32_t> comps{};
    char newval = 'x';
    char tmpval = 't';
    std::string ssdesc = "exogenous";
    bool chkbig = false;
    bool levok = false;
};

// Marks and counts are members, so a later choice in the same test works on what the earlier ones
// left behind.
class ComponentChoice : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        closure_model::fill();
        // With recovery off a refused choice ends the run with status 1; with it on the call
        // returns and doneok is false.
        kvsrec(false, errmes);
    }
    // Chooses in `subset`, with `bigset` ("y" eligible) when the request checks it.
    run_state::outcome choose(const request& q, bool chai = false) {
        const auto table = closure_tables::condensed_variables(q.levok, true);
        // Two leading zeros stand before the component numbers, matching skcomp = 2 below, so a
        // callee that ignored the offset would read component 0.
        std::vector<int32_t> listed(2, 0);
        listed.insert(listed.end(), q.comps.begin(), q.comps.end());
        // The skips differ on purpose: column 1 is bigset[0] but subset[1], so mixing up the two
        // offsets shows in the marks.
        const cai1v2_args a{.table = table,
                            .bsdesc = "eligible",
                            .ssdesc = q.ssdesc,
                            .bigset = bigset,
                            .skbset = 0,
                            .subset = subset,
                            .sksset = 1,
                            .vname = q.vname,
                            .which = q.which,
                            .newval = q.newval,
                            .tmpval = q.tmpval,
                            .skcomp = 2,
                            .number = static_cast<int32_t>(q.comps.size()),
                            .comps = listed,
                            .chkbig = q.chkbig,
                            .bigval = 'y',
                            .bgcomp = bgcomp,
                            .sscomp = sscomp,
                            .llinew = 80};
        // The outcome's status is -1 when the call returns and the exit status when it ends the
        // run.
        return run_state::run([&] {
            if (chai) {
                chai1v(a, result, errmes);
            } else {
                cai1v2(a, result, errmes);
            }
        });
    }
    // Columns of xflow 1-6, pzone 7-8, gdpx 9, tstep 10-12; one leading entry.
    std::string subset = "-uuuuuuuuuuuu";
    // Eligible: xflow 1, 4, 5; pzone 2; gdpx; tstep 2.
    std::string bigset = "ynnyynnyynyn";
    // Eligible components per variable, in the order xflow, pzone, gdpx, hole, tstep. They must
    // agree with the 'y' marks in bigset; hole has no columns, hence the 0.
    std::vector<int32_t> bgcomp{3, 1, 1, 0, 1};
    // Chosen components per variable in the same order, raised by the choices as they mark.
    std::vector<int32_t> sscomp{0, 0, 0, 0, 0};
    cai1v2_result result;
    std::string errmes = fixed::blanks(70);
};

// The steps build on each other: the expected marks and counts include those of the earlier
// choices.
TEST_F(ComponentChoice, AllAndSomeInAClosure) {
    auto o = choose({.vname = "XFLOW"});
    EXPECT_EQ(subset, "-xxxxxxuuuuuu");
    EXPECT_TRUE(result.doneok);
    EXPECT_EQ(result.vnum, 1);
    EXPECT_EQ(result.nadd, 6);
    EXPECT_EQ(sscomp[0], 6);
    EXPECT_EQ(o.out, "  (All components of 'xflow' chosen to be exogenous.)\n");

    // Components 3 and 1 of tstep are columns 12 and 10. They are given out of order and still
    // reported as 1, 3.
    o = choose({.vname = "tstep", .which = 's', .comps = {3, 1}, .newval = 'n', .ssdesc = "endogenous"});
    EXPECT_EQ(subset, "-xxxxxxuuunun");
    EXPECT_EQ(result.nadd, 2);
    EXPECT_EQ(sscomp[4], 2);
    EXPECT_EQ(o.out, "  (The following components of 'tstep' have been chosen to be endogenous :\n  1, 3\n");

    // Already there: reported, not counted.
    o = choose({.vname = "xflow", .which = 's', .comps = {2, 3, 4}});
    EXPECT_EQ(result.nadd, 0);
    EXPECT_EQ(result.notnew, 3);
    EXPECT_EQ(sscomp[0], 6);
    EXPECT_TRUE(contains(o.out, "  2-4\n \n  (3 of these components were already exogenous.)\n")) << o.out;

    // A variable without components, and a choice of none.
    o = choose({.vname = "hole"});
    EXPECT_TRUE(result.doneok);
    EXPECT_EQ(o.out, "  (All components of 'hole' chosen to be exogenous.)\n");
    o = choose({.vname = "pzone", .which = 's'});
    EXPECT_TRUE(result.doneok);
    EXPECT_EQ(o.out, "  (Zero components of 'pzone' have been chosen to be exogenous.)\n");
    EXPECT_EQ(subset, "-xxxxxxuuunun");

    // A levels name is reported under the variable's name.
    o = choose({.vname = "gdpl", .levok = true});
    // The levels name gdpl resolves to variable number 3, the same one that gdpx names.
    EXPECT_EQ(result.vnum, 3);
    EXPECT_TRUE(contains(o.out, "'gdpx'")) << o.out;
}

TEST_F(ComponentChoice, OnlyEligibleComponents) {
    // "a" takes the eligible ones only.
    auto o = choose({.vname = "xflow", .newval = 'y', .ssdesc = "shocked", .chkbig = true});
    // Of xflow's six columns just 1, 4 and 5 are eligible, so nadd is 3 and the report lists
    // components instead of saying "All".
    EXPECT_EQ(subset.substr(1, 6), "yuuyyu");
    EXPECT_EQ(result.nadd, 3);
    EXPECT_TRUE(contains(o.out, "  1, 4-5\n")) << o.out;
    // Nothing eligible: refused, except for sums, and for shocks when the option allows it.
    o = choose({.vname = "hole", .newval = 'y', .ssdesc = "shocked", .chkbig = true});
    EXPECT_TRUE(result.doneok);  // no components at all
    // The count and the mark for pzone change together: its one eligible component, number 2, is
    // column 8, which is bigset[7].
    bgcomp[1] = 0;
    bigset[7] = 'n';
    o = choose({.vname = "pzone", .newval = 'y', .ssdesc = "summed over", .chkbig = true});
    EXPECT_TRUE(result.doneok);
    EXPECT_TRUE(contains(o.out, "Zero components of 'pzone'")) << o.out;
    sh0x::vars().sh0xok = true;
    o = choose({.vname = "pzone", .newval = 'y', .ssdesc = "shocked", .chkbig = true});
    EXPECT_TRUE(result.doneok);
    // The option is module state, so it goes back to false before the same request is expected to
    // be refused.
    sh0x::vars().sh0xok = false;
    o = choose({.vname = "pzone", .newval = 'y', .ssdesc = "shocked", .chkbig = true});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out,
                         "\n  No components of 'pzone' are eligible.\n  Hence none can be chosen to be shocked.\n"
                         "  (No change made to components of 'pzone'.)\n"))
        << o.out;
}

TEST_F(ComponentChoice, ShockMarks) {
    // Columns 1 to 4 start as n, y, a and t, one of each mark, so a single choice meets them all.
    subset = "-nyatnnnnnnnn";
    auto o = choose(
        {.vname = "xflow", .which = 's', .comps = {1, 2, 3, 4}, .newval = 'a', .tmpval = '?', .ssdesc = "shocked"});
    // Chosen components end in capitals: the one that was 'n' becomes 'N', those already shocked
    // become 'A'. Components 5 and 6 were not chosen and keep their small 'n'.
    EXPECT_EQ(subset.substr(1, 6), "NAAAnn");
    EXPECT_EQ(result.notnew, 1);  // the one already additional
    EXPECT_EQ(sscomp[0], 1);      // only the one that was not shocked
    EXPECT_TRUE(contains(o.out, "have been chosen to be \"ashocked\" :")) << o.out;
    subset = "-nyatnnnnnnnn";
    o = choose({.vname = "xflow", .newval = 't', .tmpval = '?', .ssdesc = "shocked"});
    // Here the whole variable is chosen, so components 5 and 6 turn to 'N' as well.
    EXPECT_EQ(subset.substr(1, 6), "NTTTNN");
    EXPECT_EQ(result.notnew, 2);  // target and additional alike
    EXPECT_TRUE(contains(o.out, "(All components of 'xflow' chosen to be \"tshocked\".)")) << o.out;
}

TEST_F(ComponentChoice, RefusalsChangeNothing) {
    struct row {
        request q;
        std::string message;
    };
    // In the last two rows one nominated component is acceptable and the other is not, so marking
    // as the list is read would leave a partial change.
    const std::vector<row> rows = {
        {{.vname = "flux"}, "  'flux' is not one of the variables.\n"},
        {{.vname = "pzone", .which = 's', .comps = {1, 2, 1}},
         "\n  The number of components nominated (3) is out of range.\n  Variable 'pzone' only has 2 components.\n"
         "  (No change made to components of 'pzone'.)\n"},
        {{.vname = "pzone", .which = 's', .comps = {2, 0}},
         "\n  Component number 0 chosen is out of range.\n  Variable 'pzone' only has 2 components.\n"},
        {{.vname = "xflow", .which = 's', .comps = {1, 2}, .chkbig = true},
         "\n  xflow(\"nail\",\"east\") [this is component number 2] is not eligible\n"
         "   and so it cannot be chosen to be exogenous.\n"},
    };
    // Alternating marks make a stray write to a neighbouring column visible.
    subset = "-xnxnxnxnxnxn";
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        // Each request is refused twice, first ending the run, then returning to the caller.
        kvsrec(false, errmes);
        auto o = choose(r.q);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        kvsrec(true, errmes);
        o = choose(r.q);
        EXPECT_EQ(o.status, -1);
        EXPECT_FALSE(result.doneok);
        // Checked after both calls, so neither way of refusing may leave a mark or a count behind.
        EXPECT_EQ(subset, "-xnxnxnxnxnxn");
        EXPECT_EQ(sscomp, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    }
    // Without set information the component is named by its number.
    kvsrec(true, errmes);
    const auto o = choose({.vname = "xflow", .which = 's', .comps = {2}, .chkbig = true}, true);
    EXPECT_TRUE(contains(o.out, "\n  Component number 2 of variable 'xflow' is not eligible\n")) << o.out;
}

}  // namespace
