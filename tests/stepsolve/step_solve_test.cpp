// The equations of a step and their solve on the default road, on the small condensed system
// of the shock tests: the solutions against LAPACK in double (scaled or not, transposed or not,
// with and without subtotals), the first step of a later multi-step calculation, the
// pass-variation warning's limits, the first step's factors kept in and read back from the
// pivot work file, and an LHS that cannot be factorised.
#include "stepsolve/step_equations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination_types.h"
#include "equations/mgsin1.h"
#include "equations/shock_model.h"
#include "equations/shock_preparation.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/write_style.h"
#include "simfiles/equations_file.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/dense_oracle.h"
#include "sparselu/lu48_solve.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/mgsim_kv.h"
#include "stepsolve/step_solve.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using shock_model::totcol;
using shock_model::totrow;

const std::vector<float> totals{10.0f, 3.0f, -4.0f, 6.0f};
constexpr int32_t nstep = 2;

// The shares of the totals at each step of a 2-step Euler calculation (xcrop "p", the rest "c").
std::vector<float> step_shares(int32_t kstep) {
    const double done = 100.0 * nstep + totals[0] * (kstep - 1);
    return {static_cast<float>(100.0 * totals[0] / done), totals[1] / static_cast<float>(nstep),
            totals[2] / static_cast<float>(nstep), totals[3] / static_cast<float>(nstep)};
}

std::size_t at(int32_t i) { return static_cast<std::size_t>(i - 1); }

class StepSolve : public run_state::dir_test {
protected:
    // The model with nsubto subtotals, marked for the step, its full LHS in the store in
    // assembly order, the work arrays of the solve and a Solution file for the first step's
    // headers.
    void prepare(int32_t nsubto, unsigned seed = 1) {
        args = stepsolve::mgeqb_arguments();
        shock_model::fill(nsubto);
        auto& m = mrmgcom1::vars();
        m.vcnam = {fixed::make("xcrop", 15), fixed::make("ashade", 15), fixed::make("qhaul", 15),
                   fixed::make("zdock", 15)};
        m.vclev = {0, 0, 0, 0};
        m.vcnind = {1, 0, 1, 0};
        m.vcstnp = {1, 2, 2, 3};
        m.vcstn = {7, 8};
        m.vclevc.assign(4, fixed::blanks(16));
        auto& c = pvinc1::vars();
        c.numbvc = 4;
        c.dcvcsn = 8;
        c.cvcnin.assign(3, 0);
        c.cvcstn.assign(8, 0);
        auto& r = pvinc1::run();
        r.totrow = totrow;
        r.totcol = totcol;
        r.pgdsim = true;
        r.docbc = true;
        r.method = fixed::make("euler", 6);
        auto& k = mgrun1::counters();
        k.ksint = k.ksinta = k.kmstsl = k.kstep = k.kstepa = 1;
        k.nstep = k.npass = k.npassa = nstep;
        k.nsint = 1;
        equations::mgprs_args p;
        p.totrow = totrow;
        p.totcol = totcol;
        p.units.swkun = shock_model::work_file(totals);
        if (nsubto > 0) p.units.sbtun = shock_model::subtotals_file();
        std::string sbtdes = fixed::blanks(77);
        mgprs(p, pvinc1::vars(), pvinc5::sol(), m, sbtdes, errmes);
        auto& units = run_files::vars().mgun1;
        units.swkun = p.units.swkun;
        units.slnun = solution_unit;
        har_test::open_har(solution_unit, "sim.sl4", true);

        auto& s = pvinc5::sol();
        s.nmstsl = 1;
        s.mstsl = {nstep, 0, 0};
        s.mbncol = totrow;
        s.endlst = {1, 3, 2, 3};
        s.tndlst = 4;
        s.colptr.assign(totcol + 1, 0);
        s.dkeep1 = 64;
        s.ikeep1.assign(s.dkeep1, 0);
        s.iww.assign(9 * totrow + 40, 0);
        s.dsimrw = 200;
        s.simrw.assign(s.dsimrw, 0.0f);
        s.dscal = totrow;
        s.rscal.assign(totrow, 1.0f);
        s.cscal.assign(totrow, 1.0f);
        for (auto* v : {&s.rhs, &s.itrefy, &s.itrefr, &s.itrfar, &s.itrefaccwarnvalues}) v->assign(totrow, 0.0f);
        s.itrfdr.assign(totrow, 0.0);

        std::mt19937 rng(seed);
        lhs = std::make_unique<shock_model::lhs>(rng);
        fill_store();
        mgpf1::vars().rcpu = false;
        args.newtan = "u";
    }
    // The LHS entries in the store, in the column order the submatrix routines would give;
    // as the appends without the spill, entries beyond the store's room are only counted.
    void fill_store() {
        std::string e = fixed::blanks(80);
        auto& st = mgmnz::vars();
        if (!st.eqcoef.allocated()) mgmnz::allmnz('p', 400, 400, e);
        st.eqnz = 0;
        for (int32_t j = 1; j <= totcol; ++j) {
            for (int32_t k = lhs->colptr[at(j)]; k < lhs->colptr[at(j + 1)]; ++k) {
                if (++st.eqnz > st.minmmnz) continue;
                st.eqcoef(st.eqnz) = lhs->a[at(k)];
                st.eqrow(st.eqnz) = lhs->irn[at(k)];
                st.eqcol(st.eqnz) = j;
            }
        }
    }
    run_state::outcome step() {
        args.errmes = fixed::blanks(80);
        return run_state::run([&] { mgeqb(args); });
    }
    // The solution of slot `slot` in double: the endogenous LHS against minus the shocked
    // columns times the step's shares (those of `which` only).
    dense_oracle::solution oracle(const std::vector<float>& shares, const std::vector<int32_t>& which = {1, 2, 3, 4}) {
        const dense_oracle::matrix d = lhs->dense();
        dense_oracle::matrix a(totrow, totrow);
        for (int32_t j = 1; j <= totrow; ++j) {
            for (int32_t i = 1; i <= totrow; ++i) a(i, j) = d(i, shock_model::endogenous_columns[at(j)]);
        }
        std::vector<double> b = shock_model::shocks_times_columns(d, shares, which);
        for (double& x : b) x = -x;
        return dense_oracle::lapack_solve(a, b);
    }
    // Slot within the bound that the condition gives for single-precision data.
    void expect_solution(const std::vector<float>& got, const dense_oracle::solution& want) {
        ASSERT_EQ(want.info, 0);
        double xmax = 0.0;
        for (const double x : want.x) xmax = std::max(xmax, std::abs(x));
        const double bound = 64.0 * 6e-8 / want.rcond * (1.0 + xmax);
        for (int32_t i = 0; i < totrow; ++i) EXPECT_NEAR(got[at(i + 1)], want.x[at(i + 1)], bound) << i;
    }

    static constexpr int32_t solution_unit = 61;
    stepsolve::mgeqb_arguments args;
    std::unique_ptr<shock_model::lhs> lhs;
    std::string errmes = fixed::blanks(80);
};

TEST_F(StepSolve, SolutionsAgreeWithLapackScaledOrNotTransposedOrNot) {
    struct variant {
        int32_t nsubto;
        bool scaleq, transpose;
    };
    for (const variant v : {variant{0, false, false}, variant{0, true, false}, variant{0, false, true},
                            variant{2, true, true}, variant{2, false, false}}) {
        for (const unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << v.nsubto << v.scaleq << v.transpose << " seed " << seed);
            run_state::reset_all();
            prepare(v.nsubto, seed);
            args.scaleq = v.scaleq;
            args.ludecomposetranspose = v.transpose;
            const run_state::outcome o = step();
            ASSERT_EQ(o.status, -1) << o.out;
            EXPECT_TRUE(contains(o.out, "(Calculating the LU decomposition.)\n")) << o.out;
            EXPECT_EQ(contains(o.out, " [Have formed transpose of LHS matrix.]"), v.transpose);
            const std::vector<float> shares = step_shares(1);
            const std::vector<float> cumulative = shock_model::cumcol_slot(1);
            expect_solution(cumulative, oracle(shares));
            if (v.nsubto == 0) continue;
            expect_solution(shock_model::cumcol_slot(2), oracle(shares, {1, 2, 3}));
            expect_solution(shock_model::cumcol_slot(3), oracle(shares, {4}));
            for (int32_t i = 0; i < totrow; ++i) {
                const float sum = shock_model::cumcol_slot(2)[at(i + 1)] + shock_model::cumcol_slot(3)[at(i + 1)];
                EXPECT_NEAR(sum, cumulative[at(i + 1)], 1e-5 * (1.0 + std::abs(cumulative[at(i + 1)]))) << i;
            }
        }
    }
}

TEST_F(StepSolve, LaterCalculationTakesItsFirstStepFromTheStoredSolutions) {
    prepare(0);
    auto& s = pvinc5::sol();
    for (int32_t i = 1; i <= totrow; ++i) s.mstsol_at(i, 1, 2) = 0.5f * static_cast<float>(i);
    mgrun1::counters().kmstsl = 2;
    const run_state::outcome o = step();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(contains(o.out, "Calculating the LU decomposition")) << o.out;
    EXPECT_EQ(shock_model::cumcol_slot(1), (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(args.prevas, 5.0f);
}

// The sum of |solution| on pass 2 against the sum PREVAS of pass 1: warned only below half
// or above twice (strictly).
TEST_F(StepSolve, PassVariationWarnsOnlyBeyondHalfAndTwice) {
    prepare(0);
    mgrun1::counters().kstep = mgrun1::counters().kstepa = 2;
    args.kstepa = 2;
    args.npassa = 2;
    ASSERT_EQ(step().status, -1);
    const float curas = args.prevas;
    ASSERT_GT(curas, 0.0f);
    struct limit {
        float prevas;
        std::string newtan;
        bool warned;
    };
    for (const limit& l : {limit{curas / 0.49f, "u", true}, limit{curas / 0.5f, "u", false},
                          limit{curas / 2.0f, "u", false}, limit{curas / 2.1f, "u", true}}) {
        SCOPED_TRACE(testing::Message() << l.prevas << " '" << l.newtan << "'");
        fill_store();
        args.prevas = l.prevas;
        args.newtan = l.newtan;
        const run_state::outcome o = step();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(contains(o.out, " %%WARNING. Variation in endogenous values between this"), l.warned) << o.out;
        EXPECT_EQ(args.errmes.starts_with("W-Variation in solutions between passes"), l.warned);
        EXPECT_EQ(args.prevas, curas);
    }
}

// Under automatic accuracy the first step keeps its factors in the pivot work file; a redone
// subinterval's first step reads them back instead of factorising and solves alike.
TEST_F(StepSolve, PivotWorkFileGivesTheFirstStepsFactorsBack) {
    for (const bool scaleq : {false, true}) {
        SCOPED_TRACE(scaleq);
        run_state::reset_all();
        prepare(0);
        const int32_t pwkun = shock_model::new_file("sim.pwk");
        run_files::vars().mgun1.pwkun = pwkun;
        args.autacc = true;
        args.scaleq = scaleq;
        const run_state::outcome first = step();
        ASSERT_EQ(first.status, -1) << first.out;
        const std::vector<float> computed = shock_model::cumcol_slot(1);

        mgrun1::counters().ksint = 2;
        args.ksinta = 2;
        args.rustp1 = true;
        fill_store();
        for (int32_t i = 1; i <= 20; ++i) pvinc5::sol().ikeep1(i) = -1;
        const run_state::outcome o = step();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, " (Read LU decomposition from PWK file.)")) << o.out;
        EXPECT_FALSE(contains(o.out, "Calculating the LU decomposition")) << o.out;
        EXPECT_EQ(shock_model::cumcol_slot(1), computed);
    }
}

// A row without entries stops before any analysis; under the singular-matrix hook the step
// comes back with the error and the LHS marked singular.
TEST_F(StepSolve, EmptyRowStopsTheStep) {
    for (const bool hook : {false, true}) {
        SCOPED_TRACE(hook);
        run_state::reset_all();
        prepare(0);
        auto& st = mgmnz::vars();
        for (int32_t k = 1; k <= st.eqnz; ++k) {
            if (st.eqrow(k) == 3) st.eqrow(k) = 2;
        }
        if (hook) termination_types::activate_error_handling("mggseqb1_sing");
        const run_state::outcome o = step();
        if (hook) termination_types::deactivate_error_handling("mggseqb1_sing");
        EXPECT_EQ(o.status == -1, hook) << o.out;
        EXPECT_TRUE(contains(o.out, "E-One row or column of LHS matrix has no entries")) << o.out;
        EXPECT_TRUE(mgsin1::vars().lhsing);
        EXPECT_FALSE(contains(o.out, "Calculating the LU decomposition")) << o.out;
        if (hook) {
            EXPECT_TRUE(args.errmes.starts_with("E-One row or column of LHS matrix has no entries"));
        }
    }
}

// The levels information of every variable on the Solution file at the run's first step.
TEST_F(StepSolve, FirstStepWritesTheLevelsInformation) {
    prepare(0);
    mrmgcom1::vars().vclev = {0, -1, 0, 0};
    mrmgcom1::vars().vclevc = {fixed::blanks(16), fixed::make("SHADE_L", 16), fixed::blanks(16), fixed::blanks(16)};
    ASSERT_EQ(step().status, -1);
    har_test::close_har(solution_unit);
    const auto headers = har_test::headers_of(scratch.str(), "sim.sl4");
    ASSERT_TRUE(headers.contains("VCLE"));
    // The independent reader's dump splits a text at its blanks: each entry is a blank, then
    // its code, name and levels name.
    std::string dump;
    for (const std::string& v : headers.at("VCLE").values) dump += v + "|";
    EXPECT_EQ(dump, "\"|lnxcrop\"|\"|olashadeSHADE_L\"|\"|lnqhaul\"|\"|lnzdock\"|");
}

// Without a simulation the equations are organised (the store sorted by column) and nothing
// is solved; the header-array echo is as it was before, whichever way the step ends.
TEST_F(StepSolve, WithoutSimulationTheStepEndsBeforeTheSolve) {
    prepare(0);
    pvinc1::run().pgdsim = false;
    mgrun1::counters().kstepa = args.kstepa = 2;
    std::string echo = fixed::blanks(5);
    kvseha("on", errmes);
    const run_state::outcome o = step();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(contains(o.out, "Beginning")) << o.out;
    EXPECT_EQ(shock_model::cumcol_slot(1), std::vector<float>(totrow, shock_model::unset));
    const auto& s = pvinc5::sol();
    EXPECT_EQ(std::vector<int32_t>(s.colptr.store().begin(), s.colptr.store().end()), lhs->colptr);
    kveha(echo, errmes);
    EXPECT_EQ(fixed::trim(echo), "on");
}

// At the run's first step with an Equations file saved: the file holds the levels header and
// the matrix of every column in compressed columns, as the independent reader sees them, and
// it reads back as the LHS of the step.
TEST_F(StepSolve, FirstStepWritesTheEquationsFile) {
    prepare(0);
    // The tables that describe the condensed system on the file: three sets, the variables'
    // labels and kinds, one equation block of four rows.
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 3;
    m.stnam = {fixed::make("CROPS", 12), fixed::make("DOCKS", 12), fixed::make("LANES", 12)};
    m.stlb = {fixed::make("crops", 80), fixed::make("docks", 80), fixed::make("lanes", 80)};
    m.ssz = {3, 4, 2};
    m.stpostsim = {"n", "n", "n"};
    m.stelst = {"k", "k", "k"};
    m.stadd = {1, 4, 8};
    m.sttp = {"n", "n", "n"};
    m.sspostsim.clear();
    auto& elements = pvinc3::vars();
    elements.mmel = 9;
    elements.stel = {fixed::make("rye", 12),   fixed::make("oat", 12),   fixed::make("flax", 12),
                     fixed::make("quay1", 12), fixed::make("quay2", 12), fixed::make("quay3", 12),
                     fixed::make("quay4", 12), fixed::make("lane1", 12), fixed::make("lane2", 12)};
    m.vcnind = {1, 0, 1, 1};
    m.vcstnp = {1, 2, 2, 3};
    m.vcstn = {1, 3, 2};
    m.vclb.assign(4, fixed::make("a variable", 80));
    m.vcvpqtype = {"q", "p", "v", "u"};
    m.numeq = m.mmneq = 1;
    m.eqnam = {fixed::make("e_dock", 20)};
    m.eqlb = {fixed::make("dock rule", 80)};
    m.eqnind = {1};
    m.eqstn = {2};
    m.eqstnp = {1};
    m.neqstn = m.deqstn = 1;
    m.eqstat = {"c"};
    m.eqpgch = {"y"};
    m.neq = {4};
    m.rowbf = {0};
    kvbas1_variables::vars().programeqfilewritetype = "ha";
    std::string e = fixed::blanks(80);
    int32_t eqsun = 0;
    kvunit("new", eqsun, e);
    har_test::open_har(eqsun, "sim.eq4", true);
    std::string style = "ha";
    kvflwt("wr", eqsun, style, e);
    run_files::vars().mgun1.eqsun = eqsun;
    args.svef = true;
    args.model = fixed::make("tstep", 8);
    args.modid = fixed::make("a test", 60);
    const run_state::outcome o = step();
    ASSERT_EQ(o.status, -1) << o.out;
    har_test::close_har(eqsun);
    const auto headers = har_test::headers_of(scratch.str(), "sim.eq4");
    for (const char* h : {"VCLE", "NROW", "NONZ", "RPOS", "CPTR", "VCTP"}) EXPECT_TRUE(headers.contains(h)) << h;
    // The matrix: every column of the condensed system, rows ascending, duplicates kept.
    std::vector<float> a;
    std::vector<int32_t> rows;
    for (int32_t j = 1; j <= totcol; ++j) {
        std::vector<std::pair<int32_t, float>> column;
        for (int32_t k = lhs->colptr[at(j)]; k < lhs->colptr[at(j + 1)]; ++k) column.emplace_back(lhs->irn[at(k)], lhs->a[at(k)]);
        std::stable_sort(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [r, v] : column) {
            rows.push_back(r);
            a.push_back(v);
        }
    }
    EXPECT_EQ(headers.at("NONZ").reals(), a);
    std::vector<int32_t> written_rows;
    for (const std::string& v : headers.at("RPOS").values) written_rows.push_back(std::stoi(v));
    EXPECT_EQ(written_rows, rows);
    EXPECT_EQ(headers.at("VCLE").values.size(), 6u);  // three condensed variables, each split at its blank
}

// Without the spill, a store whose column array is too short for the step's entries stops the
// run with the size to raise rather than solving without the entries that did not fit.
TEST_F(StepSolve, EntriesBeyondTheStoreWithoutTheSpillStopTheRun) {
    prepare(0);
    run_files::vars().use2un = false;
    std::string e = fixed::blanks(80);
    mgmnz::allmnz2('d', 400, 400, 15, e);
    fill_store();
    ASSERT_GT(mgmnz::vars().eqnz, mgmnz::vars().minmmnz);
    const run_state::outcome o = step();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Must increase MMNZ")) << o.out;
    EXPECT_FALSE(contains(o.out, "Calculating the LU decomposition")) << o.out;
}

TEST_F(StepSolve, CondensedCountsMustAgreeWithTheTables) {
    prepare(0);
    pvinc1::vars().numbvc = 3;
    const run_state::outcome o = step();
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-NUMCVC/NUMBVC problem")) << o.out;
}

// The first step's factors saved in a new LU file, then taken by a later run that starts
// from the Equations file of the same LHS: the same solution without a factorisation. The LU
// file of another LHS with as many nonzeros is refused; a store too small for the file's
// factors is enlarged and the step run again.
class StepSolveLuFile : public StepSolve {
protected:
    int32_t lu_unit = 0, equations_unit = 0;

    // A header-array file of the given style on a unit of the pool.
    int32_t open_file(int32_t unit, const std::string& name, bool fresh) {
        if (unit == 0) kvunit("new", unit, errmes);
        har_test::open_har(unit, name, fresh);
        if (fresh) {
            std::string style = "ha";
            kvflwt("wr", unit, style, errmes);
        }
        return unit;
    }

    // Run A: the factorisation written to sim.lu4.
    std::vector<float> save_lu_file() {
        prepare(0);
        kvbas1_variables::vars().programenvfilewritetype = "ha";
        lu_unit = open_file(0, "sim.lu4", true);
        run_files::vars().mgun1.saveun = lu_unit;
        run_files::vars().mglg1.savelu = true;
        const run_state::outcome o = step();
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, " New LU file is")) << o.out;
        EXPECT_FALSE(run_files::vars().mglg1.savelu);
        return shock_model::cumcol_slot(1);
    }
    // Run B's files: the LU file open for reading, and the Equations file of the LHS `lhs`
    // with value `scale` times the first one.
    void start_from_files(float scale, int32_t store_size = 400) {
        const std::vector<float> a0 = lhs->a;
        std::vector<float> a = a0;
        a[0] *= scale;
        run_state::reset_all();
        prepare(0);
        auto& st = mgmnz::vars();
        if (store_size != 400) {
            std::string e = fixed::blanks(80);
            mgmnz::allmnz('d', store_size, store_size, e);
        }
        st.eqnz = 0;  // the LHS comes from the Equations file
        equations_unit = open_file(0, "sim.eq4", true);
        const auto& c = pvinc1::vars();
        std::vector<std::string> names(c.cvcnam.store().begin(), c.cvcnam.store().end());
        std::vector<int32_t> ncp(c.cvcncp.store().begin(), c.cvcncp.store().end());
        const std::vector<int32_t> colptr(lhs->colptr.begin(), lhs->colptr.end() - 1);
        wreq4(equations_unit, "ha", fixed::make("tstep", 8), 1, fixed::make("a test", 60), 3, names, ncp, totrow,
              static_cast<int32_t>(a.size()), a, lhs->irn, totcol, colptr, errmes);
        har_test::close_har(equations_unit);
        open_file(equations_unit, "sim.eq4", false);
        lu_unit = open_file(0, "sim.lu4", false);
        auto& units = run_files::vars().mgun1;
        units.eqsun = equations_unit;
        units.envun = lu_unit;
        run_files::vars().mglg1.luop = true;
        mgsim_kv::facts().usoebc = true;
        mgpf1::vars().itref = true;
    }
};

TEST_F(StepSolveLuFile, OldLuFileSolvesTheSameLhs) {
    const std::vector<float> saved = save_lu_file();
    start_from_files(1.0f);
    const run_state::outcome o = step();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Old LU decomposition read.)")) << o.out;
    EXPECT_FALSE(contains(o.out, "Calculating the LU decomposition")) << o.out;
    EXPECT_EQ(shock_model::cumcol_slot(1), saved);
    EXPECT_FALSE(run_files::vars().mglg1.luop);
}

TEST_F(StepSolveLuFile, OldLuFileOfAnotherLhsIsRefused) {
    save_lu_file();
    start_from_files(2.0f);
    const run_state::outcome o = step();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-LHS differs from the LU file")) << o.out;
}

TEST_F(StepSolveLuFile, StoreTooSmallForTheOldFactorsIsEnlargedAndTheStepRedone) {
    const std::vector<float> saved = save_lu_file();
    start_from_files(1.0f, 30);
    const run_state::outcome o = step();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Redoing simulation with MMNZ allocation number 1.)")) << o.out;
    EXPECT_EQ(shock_model::cumcol_slot(1), saved);
}

}  // namespace

namespace {

// The classic road under debug switch 129: each of the first two readings of the LU file
// forces a reallocation to the present sizes, so even a store large enough for the factors
// reads the file only after the run's second reallocation, with the same solution.
TEST_F(StepSolveLuFile, ClassicRoadForcesTwoReallocationsBeforeReadingTheLuFileUnderSwitch129) {
    const std::vector<float> saved = save_lu_file();
    start_from_files(1.0f);
    mgsim_kv::vars().usekvlu = false;
    mgpf1::vars().rupiv = false;  // no pivot work file in this run
    mgdebg::debg(129) = 1;
    const run_state::outcome o = step();
    ASSERT_EQ(o.status, -1) << o.out;
    const std::size_t first = o.out.find("MGSIM. Reading LU. Forcing new allocation. NUMNWALNZ=0.");
    const std::size_t second = o.out.find("MGSIM. Reading LU. Forcing new allocation. NUMNWALNZ=1.");
    const std::size_t redone = o.out.find("(Redoing simulation with MMNZ allocation number 2.)");
    const std::size_t read = o.out.find("(Old LU decomposition read.)");
    ASSERT_NE(first, std::string::npos) << o.out;
    ASSERT_NE(second, std::string::npos) << o.out;
    ASSERT_NE(redone, std::string::npos) << o.out;
    ASSERT_NE(read, std::string::npos) << o.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, redone);
    EXPECT_LT(redone, read);
    EXPECT_EQ(o.out.find("Forcing new allocation", redone), std::string::npos) << o.out;
    EXPECT_EQ(mgmnz::vars().numnwalnz, 2);
    EXPECT_EQ(shock_model::cumcol_slot(1), saved);
}

// Debug switch 24 on the classic road: the column whose text is x0imp("Dwellings") is found,
// and its place in the permuted LHS is handed to the LU48 solve's trace. Without such a
// column the place is 0.
TEST_F(StepSolve, ClassicRoadTracesTheNamedColumnUnderSwitch24) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        run_state::reset_all();
        prepare(0);
        mgsim_kv::vars().usekvlu = false;
        mgpf1::vars().rupiv = false;  // no pivot work file in this run
        mgdebg::debg(24) = 1;
        // Each condensed variable over a set of its own; the last one's components 2 and 3
        // are LHS columns 3 and 4, and element 2 of its set (whose names are known) is the one
        // the trace looks for.
        auto& m = mrmgcom1::vars();
        m.numst = 3;
        m.stnam = {"sowings     ", "roads       ", "berths      "};
        m.stelst = {" ", " ", "k"};
        m.stadd = {1, 1, 1};
        m.ssz = {3, 2, 4};
        pvinc3::vars().stel = {"first       ", named ? "Dwellings   " : "second      ", "third       ",
                               "fourth      "};
        m.vcnind = {1, 0, 1, 1};
        m.vcstn = {1, 2, 3};
        m.vcnam(4) = fixed::make("x0imp", 15);
        auto& cv = pvinc1::vars();
        cv.cvcnin = {1, 1, 1};
        cv.cvcstn = {1, 2, 3};
        cv.cvcnam(3) = m.vcnam(4);
        x0impd::vars().x0impdwellpermcolno = -7;
        const run_state::outcome o = step();
        ASSERT_EQ(o.status, -1) << o.out;
        if (!named) {
            EXPECT_FALSE(contains(o.out, "X0ImpDwellColNo=")) << o.out;
            EXPECT_EQ(x0impd::vars().x0impdwellpermcolno, 0);
            continue;
        }
        EXPECT_TRUE(contains(o.out, "X0ImpDwellColNo=3\n")) << o.out;
        EXPECT_FALSE(contains(o.out, "X0ImpDwellColNo=4")) << o.out;
        const std::span<const int32_t> keep = pvinc5::sol().ikeep1.store();
        int32_t permuted = 0;
        for (int32_t k = 1; k <= totrow; ++k) {
            if (keep[at(totrow + k)] == 3) permuted = k;
        }
        ASSERT_GT(permuted, 0);
        EXPECT_EQ(x0impd::vars().x0impdwellpermcolno, permuted);
        EXPECT_TRUE(contains(o.out, "X0ImpDwellPermColNo=" + std::to_string(permuted) + "\n")) << o.out;
    }
}

}  // namespace
