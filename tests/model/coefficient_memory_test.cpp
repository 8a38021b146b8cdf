/*
 * Steps small lists of statements through mgchmembefig and mgchmemaftig, which allocate
 * coefficients before a statement and save or free them after it, and checks what is live and in
 * what order things happened. The generated program is replaced by a toy whose hooks keep the
 * arrays and log the calls they act on. SetUp installs the hooks and fills the shared tables in
 * mrmgcom1::vars(); model() must then lay out the statements before a pass can run. SetUp switches
 * on datamaniplowmem, and tests of other behaviour change the mode flags before their first call.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "tables/program_hooks.h"
#include "model/coefficient_memory.h"
#include "model/expression_values.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// A test's description of one statement. model() turns a list of these into the parallel columns
// igtp, igtbn and ncsrig and the joined list csrig.
struct statement {
    std::string kind;
    std::vector<int32_t> coefficients;
    int32_t tbn = 1;  // number within its kind (the LOOP record, the WRITE)
};

// A toy generated storage behind the coefficient hooks: arrays that exist or not, scratch
// copies kept by coefficient, and the calls the library made.
struct toy_program {
    // A key is present exactly while the coefficient is allocated, so this map must stay in step
    // with csisallocated; the allocate and free hooks change both together.
    std::map<int32_t, std::vector<float>> arrays;
    // Freeing an array leaves its entry here, so an outdated copy can outlive the values it was
    // made from.
    std::map<int32_t, std::vector<float>> scratch;
    std::vector<std::string> calls;  // "a5" allocate, "f5" free, "w5"/"r5" scratch, "c5" range check
    // The verdict the range check hook hands back; false makes the library stop the run.
    bool range_ok = true;
    std::vector<program_hooks::value_write> cvl;

    // The lambdas capture this, so the object must stay where it is while the hooks are in use.
    // Assigning a new toy_program to the fixture's member keeps the address and only empties the
    // contents.
    void install() {
        auto& h = program_hooks::vars();
        auto& s = program_hooks::services();
        // With alloc false nothing is allocated: the hook only insists that the coefficient exists
        // and stops the run if it does not. With alloc true a coefficient that is already there
        // keeps its values and adds nothing to calls.
        h.mgal1cv2 = [this](bool alloc, bool /*init*/, int32_t cn, std::string& e) {
            auto& m = mrmgcom1::vars();
            if (!alloc) {
                if (!m.csisallocated(cn)) {
                    termination::error_stop("MGAL1CV2", "E-Expect CSNO to be allocated", termination::internal_error);
                }
                return;
            }
            if (m.csisallocated(cn)) return;
            int64_t size = 0;
            // The library works out the number of elements from the tables: 4 for a coefficient
            // over set 1, 1 for the scalar. cssize keeps this element count, not bytes.
            mgcvsizi8("cs", cn, size, e);
            arrays[cn].assign(static_cast<std::size_t>(size), 0.0f);
            m.csisallocated(cn) = true;
            m.cssize(cn) = size;
            calls.push_back("a" + std::to_string(cn));
        };
        h.mgda1c = [this](int32_t cn, std::string&) {
            auto& m = mrmgcom1::vars();
            // A free of something not allocated leaves no "f" entry, so the logged frees are real
            // ones.
            if (!m.csisallocated(cn)) return;
            arrays.erase(cn);
            m.csisallocated(cn) = false;
            calls.push_back("f" + std::to_string(cn));
        };
        // at() throws when there is no array to save or no copy to read, so a wrong order of calls
        // fails the test instead of passing with empty values.
        s.mgrwcsscr = [this](std::string_view action, int32_t cn, std::string&) {
            if (action == "w") scratch[cn] = arrays.at(cn);
            if (action == "r") arrays[cn] = scratch.at(cn);
            calls.push_back(std::string(action) + std::to_string(cn));
        };
        s.mgpcuv = [this](const program_hooks::range_check& r, bool& ok, bool& cont, std::string&) {
            calls.push_back("c" + std::to_string(r.csno));
            ok = range_ok;
            cont = true;
        };
        s.mgwcuvv = [this](const program_hooks::value_write& w, std::string&) { cvl.push_back(w); };
    }
};

class CoefficientMemory : public run_state::test {
protected:
    // Tests that start over halfway call this again after replacing program, so the columns are
    // assigned whole and do not build on what the previous scenario left.
    void SetUp() override {
        run_state::test::SetUp();
        program.install();
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.ssz = {4, 1};
        m.stpostsim = {"n", "n"};
        // Coefficients 1..9 over set 1, except 3 (scalar) and 4 (a set mapping); 6 has a
        // range restriction; 9 is post-simulation.
        m.numcs = 9;
        m.csnam = mrmgcom1::column<std::string>::filled_with(std::string(12, ' '));
        m.csnam.allocate(9);
        m.csnam(6) = "  share     ";
        m.cslb.assign(9, std::string(80, ' '));
        m.cslb(6) = "budget share" + std::string(68, ' ');
        m.cstp.assign(9, "r");
        m.cspostsim.assign(9, "n");
        m.cspostsim(9) = "y";
        m.csnind.assign(9, 1);
        m.csnind(3) = 0;
        // Every coefficient's set list starts at entry 1 of csstn, which names set 1 with its 4
        // elements. Coefficient 3 has no indices, so its entry goes unused.
        m.csstnp.assign(9, 1);
        m.csstn = {1};
        m.csmpdm.assign(9, 0);
        m.csmpcd.assign(9, 0);
        m.csmpdm(4) = 1;
        m.csmpcd(4) = 1;
        m.csvrp.assign(9, 0);
        m.csvrp(6) = 1;
        m.csisallocated.assign(9, false);
        m.cssize.assign(9, -1);
        // WRITE 1 to the text file 1, 2 to the header-array file 2, 3 a table of 7 and 8 to file 1.
        m.wrfln = {1, 2, 1};
        m.flfm = {"t", "h"};
        m.wrtabletype = {"n", "n", "S"};
        m.numcvwritetable = {0, 0, 2};
        m.cvwritetable[0] = 7;
        m.cvwritetable[1] = 8;
        mgbas1::modes().datamaniplowmem = true;
    }

    // The coefficient lists are joined end to end: {5, 1, 2} followed by {7, 5} gives csrig 5, 1,
    // 2, 7, 5 with counts 3 and 2. A statement's part therefore begins after the sum of the counts
    // before it.
    void model(const std::vector<statement>& statements) {
        auto& m = mrmgcom1::vars();
        m.numig = static_cast<int32_t>(statements.size());
        m.igtp.assign(m.numig, "  ");
        m.doig.assign(m.numig, "y");
        m.igpostsim.assign(m.numig, "n");
        m.igtbn.assign(m.numig, 1);
        m.ncsrig.assign(m.numig, 0);
        m.igdone.assign(m.numig, false);
        // Emptied first because the loop below appends; a second model() in the same test would
        // otherwise add to the old list.
        m.csrig.assign(0, 0);
        for (int32_t ig = 1; ig <= m.numig; ++ig) {
            const statement& s = statements[static_cast<std::size_t>(ig - 1)];
            m.igtp(ig) = s.kind;
            m.igtbn(ig) = s.tbn;
            m.ncsrig(ig) = static_cast<int32_t>(s.coefficients.size());
            for (int32_t c : s.coefficients) m.csrig.store().push_back(c);
        }
    }

    // n is the number an "lp" statement carries in tbn; type "b" opens a loop and "e" closes it.
    void loop_record(int32_t n, const char* type) {
        auto& m = mrmgcom1::vars();
        m.numloopig = std::max(m.numloopig, n);
        m.loopigarray[static_cast<std::size_t>(n - 1)].beginendtype = type;
    }

    // Runs every statement between the two calls; the allocated coefficients after each.
    std::vector<std::set<int32_t>> run_pass() {
        std::vector<std::set<int32_t>> after;
        for (int32_t ig = 1; ig <= mrmgcom1::vars().numig; ++ig) {
            // The live set is taken after both calls, so a coefficient freed by its own last
            // statement is already missing from that statement's entry.
            mgchmembefig(ig, errmes);
            mgchmemaftig(ig, errmes);
            std::set<int32_t> live;
            for (const auto& [cn, values] : program.arrays) live.insert(cn);
            after.push_back(live);
        }
        return after;
    }

    toy_program program;
    std::string errmes = std::string(60, ' ');
};

// Against the last use of each coefficient worked out directly: a coefficient is
// allocated from its first statement on, and freed after its last one when that is a
// DISPLAY, FORMULA, SET or WRITE and it is neither a scalar nor a set mapping.
TEST_F(CoefficientMemory, AllocatedFromFirstUseFreedAfterLastUse) {
    const std::vector<statement> statements = {
        {"rd", {1}}, {"rd", {2}}, {"fm", {5, 1, 2}}, {"fm", {7, 5}}, {"ds", {7}},
        {"wr", {1}, 1}, {"fm", {8, 7, 3, 4, 2}}, {"st", {8}}, {"rd", {3}}, {"ds", {4}},
    };
    model(statements);
    auto& m = mrmgcom1::vars();
    const auto after = run_pass();
    for (int32_t cn = 1; cn <= 8; ++cn) {
        int32_t first = 0;
        int32_t last = 0;
        for (int32_t ig = 1; ig <= m.numig; ++ig) {
            const auto& l = statements[static_cast<std::size_t>(ig - 1)].coefficients;
            if (std::find(l.begin(), l.end(), cn) == l.end()) continue;
            if (first == 0) first = ig;
            last = ig;
        }
        const std::string kind = first ? statements[static_cast<std::size_t>(last - 1)].kind : "";
        // For example, 5 is used by statements 3 and 4 and the last is a formula, so it is live
        // after 3 and gone after 4. Coefficient 3 was last read and is a scalar, so it stays to
        // the end. Coefficient 6 is never used: kind is empty and first stays 0, which makes
        // expected false throughout.
        const bool freed_at_last = kind != "rd" && cn != 3 && cn != 4;
        for (int32_t ig = 1; ig <= m.numig; ++ig) {
            const bool expected = first != 0 && ig >= first && (ig < last || !freed_at_last);
            EXPECT_EQ(after[static_cast<std::size_t>(ig - 1)].count(cn) == 1, expected)
                << "coefficient " << cn << " after statement " << ig;
        }
        EXPECT_TRUE(m.igdone(cn));
    }
    // Totals follow the live arrays: 4-component reals, and the largest moment held 4 of them.
    EXPECT_EQ(mrmgcom1::totals().totprecsmemnow, 4 + 4 * 4);  // scalar 3, mapping 4 (16 bytes)
    // The peak comes at statement 7, when 8, 3 and 4 join 2 and 7: four of 16 bytes and the 4-byte
    // scalar make 68.
    EXPECT_EQ(mrmgcom1::totals().maxprecsmem, 4 * 16 + 4);
}

TEST_F(CoefficientMemory, WhatAStatementExamines) {
    struct scenario {
        const char* what;
        std::vector<statement> statements;
        int32_t run;                 // the statement run (all before it run first)
        std::set<int32_t> freed;     // by that statement
    };
    // In the header-array row the examination ends at 7, so 8 stays allocated although no later
    // statement uses it. In the table row WRITE 3 lists only 7, but SetUp gives its table the
    // columns 7 and 8, so 8 is kept and only 5 goes.
    const std::vector<scenario> scenarios = {
        {"formula list cut at the first non-positive entry", {{"fm", {5, 7, -1, 9}}}, 1, {5, 7}},
        {"a set's list passes over non-positive entries", {{"rd", {5}}, {"st", {5, 0, 7}}}, 2, {5, 7}},
        {"used later by a text WRITE", {{"fm", {5, 7}}, {"wr", {7}, 1}}, 1, {5}},
        {"used later only by a header-array WRITE ends the call", {{"fm", {5, 7, 8}}, {"wr", {7}, 2}}, 1, {5}},
        {"a later table reads a column it does not list", {{"fm", {5, 8}}, {"wr", {7}, 3}}, 1, {5}},
        {"listed twice, examined once", {{"fm", {5, 5}}}, 1, {5}},
        {"a READ frees nothing", {{"rd", {5}}}, 1, {}},
        {"inside a loop nothing is freed", {{"lp", {}, 1}, {"fm", {5}}, {"lp", {}, 2}}, 2, {}},
        {"after the loop as usual", {{"lp", {}, 1}, {"fm", {5}}, {"lp", {}, 2}, {"fm", {7, 5}}}, 4, {5, 7}},
        {"a statement skipped in this pass does not keep it", {{"fm", {5}}, {"fm", {6, 5}}}, 1, {5}},
    };
    for (const scenario& sc : scenarios) {
        // The toy is emptied before SetUp, so arrays and calls of the previous row cannot leak
        // into this one. The TearDown at the end of the loop body pairs with this extra SetUp.
        program = toy_program();
        SetUp();
        model(sc.statements);
        loop_record(1, "b");
        loop_record(2, "e");
        // The row is picked out by the word "skipped" in its text, so rewording that text changes
        // what is tested. It must follow model(), which sets doig to "y" for every statement.
        if (std::string(sc.what).find("skipped") != std::string::npos) mrmgcom1::vars().doig(2) = "n";
        for (int32_t ig = 1; ig < sc.run; ++ig) mgchmembefig(ig, errmes), mgchmemaftig(ig, errmes);
        mgchmembefig(sc.run, errmes);
        // Drops what the earlier statements and the allocation step logged, so only the frees made
        // by the examined statement are counted.
        program.calls.clear();
        mgchmemaftig(sc.run, errmes);
        std::set<int32_t> freed;
        for (const std::string& c : program.calls) {
            if (c[0] == 'f') freed.insert(std::stoi(c.substr(1)));
        }
        EXPECT_EQ(freed, sc.freed) << sc.what;
        TearDown();
    }
}

TEST_F(CoefficientMemory, RangeCheckAndCvlCopyBeforeTheFree) {
    model({{"rd", {6}}, {"fm", {5, 6}}});
    mgrun1::vars().wrcvl = true;
    mgslc1::vars().slcun = 12;
    run_pass();
    // 5 has no range restriction and is freed without a check; 6 has one, and its check must come
    // while the values still exist.
    EXPECT_EQ(program.calls, (std::vector<std::string>{"a6", "a5", "f5", "c6", "f6"}));
    ASSERT_EQ(program.cvl.size(), 2u);
    EXPECT_EQ(program.cvl[1].headin, "0006");
    // The name is stored with two leading blanks, "  share", and comes out trimmed, followed by
    // one blank and the label. The whole is padded to 70 characters: 18 of text and 52 blanks.
    EXPECT_EQ(program.cvl[1].speclname, "share budget share" + std::string(52, ' '));
    EXPECT_EQ(program.cvl[1].wrun, 12);

    program = toy_program();
    SetUp();
    model({{"rd", {6}}, {"fm", {5, 6}}});
    // Has to come after the new toy_program is assigned, because that sets range_ok back to true.
    program.range_ok = false;
    const auto o = must_stop([&] { run_pass(); });
    EXPECT_TRUE(contains(o.out, "E-Range test failed")) << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:MGChMemAftIG")) << o.out;
}

TEST_F(CoefficientMemory, MinimumMemoryKeepsValuesOnScratchCopies) {
    // Low memory goes off as minimum memory goes on, so that only the second mode is at work.
    mgbas1::modes().datamaniplowmem = false;
    mgbas1::modes().datamanipminmem = true;
    model({{"fm", {5}}, {"fm", {7, 5}}, {"wr", {5, 7}, 1}});
    mgchmembefig(1, errmes);
    // Stands in for the compiled statement, which would compute the values between the two calls.
    program.arrays[5] = {1, 2, 3, 4};
    mgchmemaftig(1, errmes);
    // 5 is gone although statement 2 needs it: in this mode a later use no longer keeps the array,
    // only its copy.
    EXPECT_TRUE(program.arrays.empty());
    mgchmembefig(2, errmes);
    // The values come from the copy: the allocation gave zeros and the read then replaced them. 7
    // has no copy yet, so it is allocated without a read.
    EXPECT_EQ(program.arrays.at(5), (std::vector<float>{1, 2, 3, 4}));
    mgchmemaftig(2, errmes);
    // 5 is saved again before it is freed after statement 2: every coefficient freed keeps a copy.
    EXPECT_EQ(program.calls,
              (std::vector<std::string>{"a5", "w5", "f5", "a7", "a5", "r5", "w7", "f7", "w5", "f5"}));
}

// A second formula for the same coefficient writes only part of it: the part of the first
// comes back from the copy. A WRITE, which no compiled statement precedes, brings it back too.
TEST_F(CoefficientMemory, MinimumMemoryReadsBackWhatAStatementWritesOnlyInPart) {
    mgbas1::modes().datamaniplowmem = false;
    mgbas1::modes().datamanipminmem = true;
    model({{"fm", {5}}, {"fm", {5}}, {"wr", {5}, 1}});
    mgchmembefig(1, errmes);
    program.arrays[5] = {1, 2, 3, 4};
    mgchmemaftig(1, errmes);
    mgchmembefig(2, errmes);
    EXPECT_EQ(program.arrays.at(5), (std::vector<float>{1, 2, 3, 4}));
    mgchmemaftig(2, errmes);
    EXPECT_TRUE(program.arrays.empty());
    // No mgchmembefig is run for statement 3, so this call alone must allocate the array and read
    // the copy, logged as "a5" and "r5".
    mgbringbackcs(5, errmes);
    EXPECT_EQ(program.arrays.at(5), (std::vector<float>{1, 2, 3, 4}));
    mgbringbackcs(7, errmes);  // no copy: nothing
    EXPECT_FALSE(program.arrays.contains(7));
    EXPECT_EQ(program.calls, (std::vector<std::string>{"a5", "w5", "f5", "a5", "r5", "w5", "f5", "a5", "r5"}));
}

// Only a coefficient freed with its current values in its copy waits there: one put back
// unchanged waits again, one brought back, changed and released after its last use does not,
// though its older copy is still on file.
TEST_F(CoefficientMemory, MinimumMemoryBringsBackOnlyWhatWaitsInItsCopy) {
    mgbas1::modes().datamaniplowmem = false;
    mgbas1::modes().datamanipminmem = true;
    model({{"fm", {5}}, {"fm", {5}}});
    mgchmembefig(1, errmes);
    program.arrays[5] = {1, 2, 3, 4};
    mgchmemaftig(1, errmes);
    EXPECT_TRUE(mgbringbackcs(5, errmes));
    // Frees without saving: the log shows "f5" with no "w5", since the copy already holds these
    // values. The coefficient still counts as waiting, so the next call returns true again.
    mgputbackcs(5, errmes);
    EXPECT_TRUE(mgbringbackcs(5, errmes));
    mgputbackcs(5, errmes);
    mgchmembefig(2, errmes);
    // Statement 2 is the last use, so these values are released unsaved. The copy still holds 1,
    // 2, 3, 4, and bringing it back would revive outdated values, hence the false below.
    program.arrays[5] = {5, 6, 7, 8};
    mgchmemaftig(2, errmes);
    EXPECT_FALSE(mgbringbackcs(5, errmes));
    EXPECT_TRUE(program.arrays.empty());
    EXPECT_EQ(program.calls, (std::vector<std::string>{"a5", "w5", "f5", "a5", "r5", "f5", "a5", "r5", "f5", "a5",
                                                       "r5", "f5"}));
}

TEST_F(CoefficientMemory, BadLoopMarkersStop) {
    model({{"lp", {}, 1}, {"fm", {5}}});
    loop_record(1, "x");
    // Statement 2 is no marker itself; the stop arises because the markers before it are read to
    // find how deep in loops it lies.
    auto o = must_stop([&] { mgchmemaftig(2, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect begin or end")) << o.out;
    run_state::reset_exit_settings();
    // An end with no begin before it takes the depth from 0 to below zero.
    loop_record(1, "e");
    o = must_stop([&] { mgchmemaftig(2, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect LoopDepth non-negative")) << o.out;
}

TEST_F(CoefficientMemory, AllAtStartUpAndTotals) {
    mgbas1::modes().datamaniplowmem = false;
    model({{"fm", {5}}});
    mgalanpc(errmes);
    EXPECT_EQ(program.arrays.size(), 8u);  // not the post-simulation one
    EXPECT_FALSE(mrmgcom1::vars().csisallocated(9));
    mgchmemaftig(1, errmes);  // outside the memory modes: nothing
    EXPECT_EQ(program.arrays.size(), 8u);
    mgcsmem(errmes);
    // Seven coefficients of 4 reals at 4 bytes each, and the one-element scalar: 7 * 16 + 4 = 116
    // bytes. The post-simulation coefficient is not allocated and adds nothing.
    EXPECT_EQ(mrmgcom1::totals().totprecsmemnow, 7 * 16 + 4);
    mgdaac(errmes);
    EXPECT_TRUE(program.arrays.empty());
    mgcsmem(errmes);
    EXPECT_EQ(mrmgcom1::totals().totprecsmemnow, 0);
    // The maximum is a high-water mark: recounting after everything is freed brings the current
    // total to 0 but leaves this at 116.
    EXPECT_EQ(mrmgcom1::totals().maxprecsmem, 7 * 16 + 4);
    // Re-initialising needs every pre-simulation coefficient allocated.
    const auto o = must_stop([&] { mgalanpcv2(false, true, errmes); });
    // The message is the toy's own, from its mgal1cv2 hook with alloc false, and it appears
    // because mgdaac has just freed every array.
    EXPECT_TRUE(contains(o.out, "E-Expect CSNO to be allocated")) << o.out;
}

TEST_F(CoefficientMemory, SizeInBytesByType) {
    auto& m = mrmgcom1::vars();
    m.cssize(1) = 10;
    const struct {
        const char* type;
        bool doubles;
        int64_t bytes;
    } rows[] = {{"r", false, 40}, {"r", true, 80}, {"i", false, 40}, {"s", false, 10}, {"x", false, 0}};
    // With 10 elements, a real takes 4 bytes each, or 8 when usedoublec is set, an integer 4 and a
    // string 1. An unknown type gives 0 and does not stop.
    for (const auto& r : rows) {
        m.cstp(1) = r.type;
        mgbas1::vars().usedoublec = r.doubles;
        EXPECT_EQ(mgcssizebytes(1), r.bytes) << r.type;
    }
}

TEST_F(CoefficientMemory, ValueStacksFollowTheLargestSet) {
    auto& p = pvinc1b::vars();
    const struct {
        std::vector<int32_t> sizes;
        int32_t dmmtog;
    } rows[] = {{{101, 3}, 50}, {{100, 3}, 100}, {{}, 1}};
    for (const auto& r : rows) {
        // allril allocates again in every row, so the state from the previous row has to go first.
        run_state::reset_all();
        auto& m = mrmgcom1::vars();
        m.numst = static_cast<int32_t>(r.sizes.size());
        m.ssz.assign(0, 0);
        for (int32_t s : r.sizes) m.ssz.store().push_back(s);
        m.stpostsim.assign(m.numst, "n");
        pvinc1b::allril(2, 3, 4, errmes);
        mgchmmtog(errmes);
        EXPECT_EQ(p.dmmtog, r.dmmtog);
        EXPECT_EQ(p.mmpvrs, 2);
    }
}

}  // namespace
