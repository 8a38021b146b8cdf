// The pass phases over the loop nest: for a table of run configurations, which passes run
// the reads and formulas and what the sequencers see there (counters, first-pass and thread
// flags, the data-file versions), and the banners; the order of the sequencers with the
// replay of the extra statements at the program's place; the faults of the EXS file; the
// range verdict at the end of the data phase; the statement plan made afresh and then kept;
// the storage set-up at the end of the preliminary pass; the set report of debug switch 141.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/random_numbers.h"
#include "base/units.h"
#include "driver/run_pass_phases.h"
#include "driver/simulation_configuration.h"
#include "driver/statement_dispatch.h"
#include "model/solution_storage.h"
#include "model/string_store.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "support/run_state.h"
#include "tables/coefficient_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/statement_tables.h"

namespace {

using run_order::phase;

constexpr int32_t axsun = 71;
constexpr int32_t exsun = 72;

// What the test sequencers write down, and the pass state they read.
std::vector<std::string> passes;    // one word per pass
std::vector<std::string> calls;     // one word per sequencer call
run_passes::pass_state* current = nullptr;

// Marks the pass word with what the reads saw: f fstpas, t ctrthr, r and w the data-file
// versions of the pass. Also checks what every pass must start from.
void record(generated_program::sequencer_args& a) {
    const auto& k = mgrun1::counters();
    const auto& d = mgrun1::dispatch();
    EXPECT_EQ(a.ksinta, k.ksinta);
    EXPECT_EQ(a.kmstsl, k.kmstsl);
    EXPECT_EQ(a.kstepa, k.kstep);  // no Newton passes here
    EXPECT_EQ(a.fstpas, k.fstpas);
    EXPECT_EQ(d.calc1, data_files::run_units().wrfsno == 1);
    EXPECT_FALSE(a.rangecheckdone);
    EXPECT_EQ(pvinc1::run().zdzval, 0.0f);
    EXPECT_EQ(mrmgcom1::vars().csrangecheckedthisstep(2), "n");
    passes.back() += ":f" + std::to_string(a.fstpas) + "t" + std::to_string(current->ctrthr) + "r" +
                     std::to_string(data_files::run_units().rdfsno) + "w" + std::to_string(data_files::run_units().wrfsno);
    // What a statement may leave behind; the next pass starts afresh.
    a.rangecheckdone = true;
    pvinc1::run().zdzval = 1.0f;
    mrmgcom1::vars().csrangecheckedthisstep(2) = "y";
}

template <int N>
void named(generated_program::sequencer_args&) {
    calls.push_back("m" + std::to_string(N) + current->lsactp);
}

void out_of_range(generated_program::sequencer_args& a) { a.ovok = false; }

std::vector<float> draws;  // one random number per pass

void draw(generated_program::sequencer_args&) { draws.push_back(formula_random::random_number()); }

// Marks the letter of statement 1: a pass whose plan is made afresh finds a planned letter.
void planned(generated_program::sequencer_args&) {
    std::string& letter = mrmgcom1::vars().doig(1);
    calls.push_back(letter == "x" ? "kept" : "new");
    letter = "x";
}


class run_passes_test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        passes.clear();
        calls.clear();
        current = &ps;
        ps.reset();
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::unformatted;
        ASSERT_EQ(units::open(axsun, "model.axs", o), 0) << units::message();
        write(axsun, "BCBC");
        run_files::vars().mgun1.axsun = axsun;
        mgrcw2::vars().inrtst = "n";  // no range-tested coefficients to look up
        // A model of no statements whose tables the storage set-up reads.
        mrmgcom1::vars().csrangecheckedthisstep.assign(2, "y");
        mrmgcom1::vars().ssmpst.assign(1, 0);
        std::string errmes(70, ' ');
        mrmgcom1::mgallmfval("p", 1, errmes);
        ps.settings.rcpu = false;
    }

    static void write(int32_t unit, const std::string& body) {
        ASSERT_EQ(units::write_record(unit, std::as_bytes(std::span<const char>(body.data(), body.size()))), 0);
    }

    // The EXS file: a record per action (4 blanks, the action, its number); a text of any
    // other length is written as it stands, a damaged record.
    void extra_statements(const std::vector<std::string>& actions) {
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::unformatted;
        ASSERT_EQ(units::open(exsun, "run.exs", o), 0) << units::message();
        int32_t igno = 0;
        for (const std::string& a : actions) {
            std::string body = "    " + a;
            body.resize(10);
            ++igno;
            std::memcpy(body.data() + 6, &igno, sizeof igno);
            write(exsun, a.size() == 2 ? body : a);
        }
        run_files::vars().mgun1.exsun = exsun;
        ps.settings.exsuse = true;
    }

    // Runs the loop nest with the pass phases; every pass gets its word at its top.
    run_state::outcome run(const run_order::configuration& c) {
        run_order::state s;
        s.config = c;
        run_order::phases p;
        run_passes::install_pass_phases(d, model, ps, p);
        run_passes::install_subinterval_line(p);
        p.observe = [](phase ph, const run_order::state& st) {
            if (ph != phase::pass_top) return;
            const auto& k = mgrun1::counters();
            passes.push_back("s" + std::to_string(k.ksint) + "a" + std::to_string(k.ksinta) + "c" +
                             std::to_string(k.kmstsl) + "p" + std::to_string(k.kstep) + (st.combination ? "x" : ""));
        };
        return run_state::run([&] { run_order::run_loops(s, p); });
    }

    static std::string joined(const std::vector<std::string>& words) {
        std::string out;
        for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
        return out;
    }

    // The banner lines of the output, without their leading blanks.
    static std::vector<std::string> banners(const std::string& out) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        while (from < out.size()) {
            std::size_t to = out.find('\n', from);
            if (to == std::string::npos) to = out.size();
            const std::string line = out.substr(from, to - from);
            const std::size_t text = line.find_first_not_of(' ');
            if (line.find("Beginning") != std::string::npos) lines.push_back(line.substr(text));
            from = to + 1;
        }
        return lines;
    }

    generated_program::description d;
    run_startup::model_start model;
    run_passes::pass_state ps;
};

TEST_F(run_passes_test, passes_of_each_configuration) {
    run_order::configuration no_pre = simulation(1, 1, {1, 0, 0}, "euler", false);
    no_pre.dopre = false;
    struct row {
        const char* name;
        run_order::configuration c;
        std::string passes;
        std::vector<std::string> banners;
    };
    const std::string pre = "--->  Beginning the preliminary pass (aimed at sets and subsets).";
    const std::vector<row> rows = {
        {"data only", run_order::configuration(), "s1a1c1p0:f0t0r1w0 s1a1c1p1:f1t0r1w1",
         {pre, "--->  Beginning the reads, formulas (etc)."}},
        {"euler 2", simulation(1, 1, {2, 0, 0}, "euler", false),
         "s1a1c1p0:f0t0r1w0 s1a1c1p1:f1t0r1w1 s1a1c1p2:f0t1r3w0 s1a1c2p1x",
         {pre, "--->  Beginning pass number 1 of 2-pass calculation.",
          "--->  Beginning pass number 2 of 2-pass calculation."}},
        // Later subintervals read versions 8 and 9 in their first pass; the passes of a
        // calculation alternate between 3 and 4.
        {"gragg 2 in 3 subintervals", simulation(3, 1, {2, 0, 0}, "gragg", false),
         "s1a1c1p0:f0t0r1w0 s1a1c1p1:f1t0r1w1 s1a1c1p2:f0t1r3w0 s1a1c1p3:f0t1r4w0 s1a1c2p1x "
         "s2a2c1p1:f0t1r8w1 s2a2c1p2:f0t1r3w0 s2a2c1p3:f0t1r4w0 s2a2c2p1x "
         "s3a3c1p1:f0t1r9w1 s3a3c1p2:f0t1r3w0 s3a3c1p3:f0t1r4w0 s3a3c2p1x",
         {"+++>  Beginning subinterval number 1.", pre,
          "--->  Beginning pass number 1 of 3-pass calculation, subinterval 1.",
          "--->  Beginning pass number 2 of 3-pass calculation, subinterval 1.",
          "--->  Beginning pass number 3 of 3-pass calculation, subinterval 1.",
          "+++>  Beginning subinterval number 2.",
          "--->  Beginning pass number 1 of 3-pass calculation, subinterval 2.",
          "--->  Beginning pass number 2 of 3-pass calculation, subinterval 2.",
          "--->  Beginning pass number 3 of 3-pass calculation, subinterval 2.",
          "+++>  Beginning subinterval number 3.",
          "--->  Beginning pass number 1 of 3-pass calculation, subinterval 3.",
          "--->  Beginning pass number 2 of 3-pass calculation, subinterval 3.",
          "--->  Beginning pass number 3 of 3-pass calculation, subinterval 3."}},
        // The first pass of a later calculation keeps the values of the first: no reads.
        {"euler 2 4 extrapolated", simulation(1, 2, {2, 4, 0}, "euler", true),
         "s1a1c1p0:f0t0r1w0 s1a1c1p1:f1t0r1w1 s1a1c1p2:f0t1r3w0 "
         "s1a1c2p1 s1a1c2p2:f0t1r3w0 s1a1c2p3:f0t1r4w0 s1a1c2p4:f0t1r3w0 s1a1c3p1x",
         {pre, "--->  Beginning pass number 1 of 2-pass calculation.",
          "--->  Beginning pass number 2 of 2-pass calculation.",
          "--->  Beginning pass number 1 of 4-pass calculation.",
          "--->  Beginning pass number 2 of 4-pass calculation.",
          "--->  Beginning pass number 3 of 4-pass calculation.",
          "--->  Beginning pass number 4 of 4-pass calculation."}},
        {"no preliminary pass", no_pre, "s1a1c1p1:f1t0r1w1 s1a1c2p1x",
         {"--->  Beginning pass number 1 of 1-pass calculation."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        run_state::reset_all();
        SetUp();
        d.sequencers = {record};
        const auto o = run(r.c);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(joined(passes), r.passes);
        EXPECT_EQ(banners(o.out), r.banners);
    }
}

TEST_F(run_passes_test, extra_statements_replay_at_the_programs_place_in_every_pass) {
    d.sequencers = {named<1>, named<2>, named<3>, named<4>};
    struct row {
        const char* name;
        std::size_t replay_after;
        bool extra;
        std::string calls;  // per call: the sequencer and the last extra action it sees
    };
    const std::vector<row> rows = {
        {"after the third", 3, true, "m11  m21  m31  m4?? m11  m21  m31  m4??"},
        {"after the last by default", d.replay_after, true, "m11  m21  m31  m41  m11  m21  m31  m41 "},
        {"before the first", 0, true, "m1?? m2?? m3?? m4?? m1?? m2?? m3?? m4??"},
        {"no extra statements", 3, false, "m11  m21  m31  m41  m11  m21  m31  m41 "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        run_state::reset_all();
        SetUp();
        d.replay_after = r.replay_after;
        if (r.extra) extra_statements({"dn"});  // read again from its start in the second pass
        const auto o = run(run_order::configuration());
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(joined(calls), r.calls);
        units::close(exsun, units::close_mode::keep);
    }
}

TEST_F(run_passes_test, faults_of_the_extra_statements_file_end_the_run) {
    d.sequencers = {named<1>, named<2>};
    d.replay_after = 1;
    struct row {
        const char* name;
        std::vector<std::string> records;
        int status;
        std::string message;
    };
    const std::vector<row> rows = {
        {"unknown action", {"xx"}, 4, "E-Unexpected ThisACTP on extra (EXS) file: xx"},
        {"no end record", {}, 1, "(ERROR RETURN FROM ROUTINE:REVERI)"},
        {"short record", {"    d"}, 1, "(ERROR RETURN FROM ROUTINE:REVERI)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        run_state::reset_all();
        SetUp();
        extra_statements(r.records);
        const auto o = run_state::fresh_run([&] {
            run_order::state s;
            run_order::phases p;
            run_passes::install_pass_phases(d, model, ps, p);
            run_passes::install_subinterval_line(p);
            run_order::run_loops(s, p);
        });
        EXPECT_EQ(o.status, r.status) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, r.message)) << o.out;
        EXPECT_EQ(joined(calls), "m11 ");  // the run ends in the replay, before the second sequencer
    }
}

TEST_F(run_passes_test, a_value_out_of_range_ends_the_data_phase) {
    d.sequencers = {out_of_range};
    const auto o = run(run_order::configuration());
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "\n  Values of at least one coefficient are not in the required range.\n"
                                           "  (See the earlier message.)"))
        << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "E-Coeff out of range")) << o.out;
    EXPECT_EQ(joined(passes), "s1a1c1p0");  // ended in the preliminary pass
}

// Debug switch 141: the sets, their elements and the subset maps, once, at the first pass
// of the run.
TEST_F(run_passes_test, set_report_at_the_first_pass) {
    auto& m = mrmgcom1::vars();
    m.numst = 2;
    m.stnam.assign(2, fixed::make("COM", 12));
    m.stnam(2) = fixed::make("REG", 12);
    m.stelst.assign(2, "k");
    m.stelst(2) = "u";  // no names: not listed
    m.stadd.assign(2, 2);
    m.ssz.assign(2, 3);
    m.ssz(2) = 2;
    m.numss = 1;
    m.ssltsn.assign(1, 2);
    m.ssbgsn.assign(1, 1);
    m.ssmpst.assign(2, 4);
    auto& el = pvinc3::vars();
    el.stel.assign(4, fixed::make("x", 12));
    for (int32_t j = 2; j <= 4; ++j) el.stel(j) = fixed::make("c" + std::to_string(j), 12);
    auto& maps = pvinc6::vars();
    maps.nssmp = 5;
    maps.ssmp.assign(5, 0);
    maps.ssmp(4) = 3;
    maps.ssmp(5) = 1;
    set_statement::vars().tpstel = 4;
    // A simulation program numbers by the place in the store, a data program from 1.
    const auto o = run_state::run([] { run_passes::set_report(false); });
    EXPECT_EQ(o.out,
              "  NUMST=2, NUMSS=1\n  TPSTEL=4, NSSMP=5\n"
              " I=1, STNM(I)=\"COM\", ELAD(I)=2\n"
              " J=2, STEL(TMPI1)=\"c2\"\n J=3, STEL(TMPI1)=\"c3\"\n J=4, STEL(TMPI1)=\"c4\"\n"
              " Subset mapping from REG to COM\n This is subset mapping 1. SSMPST=4\n"
              " J=4, SSMP(TMPI1)=3\n J=5, SSMP(TMPI1)=1\n");
    EXPECT_EQ(run_state::run([] { run_passes::set_report(true); }).out,
              "  NUMST=2, NUMSS=1\n  TPSTEL=4, NSSMP=5\n"
              " I=1, STNM(I)=\"COM\", ELAD(I)=2\n"
              " J=1, STEL(TMPI1)=\"c2\"\n J=2, STEL(TMPI1)=\"c3\"\n J=3, STEL(TMPI1)=\"c4\"\n"
              " Subset mapping from REG to COM\n This is subset mapping 1. SSMPST=4\n"
              " J=1, SSMP(TMPI1)=3\n J=2, SSMP(TMPI1)=1\n");

    mgdebg::debg(141) = 1;
    d.sequencers = {record};
    m.numst = m.numss = 0;
    maps.ssmp.clear();  // the preliminary pass allocates the map store afresh
    const auto r = run(run_order::configuration());
    EXPECT_EQ(r.status, -1) << r.out;
    const std::size_t first = r.out.find(" NUMST=");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" NUMST=", first + 1), std::string::npos) << r.out;
    EXPECT_LT(r.out.find("Beginning the reads, formulas (etc)."), first);  // after the main pass's banner
}

// The zero-entries choice of the first pass and of later passes; the preliminary pass builds
// no equations and leaves the choice as it was.
TEST_F(run_passes_test, zero_entries_follow_the_pass_and_stay_in_the_preliminary_pass) {
    static std::string seen;
    seen.clear();
    d.sequencers = {[](generated_program::sequencer_args&) { seen += pvinc1::run().kzc ? '1' : '0'; }};
    ps.settings.kzc1 = ps.settings.kzc2 = true;
    pvinc1::run().kzc = false;
    const auto r = run(simulation(1, 1, {2, 0, 0}, "euler", false));
    EXPECT_EQ(seen, "011") << r.out;  // preliminary pass, pass 1, pass 2
}

// The end of the preliminary pass: the coefficients are laid out; they are allocated there
// unless a memory mode of data jobs allocates each just before its first use; the string
// store takes the strings laid out; the simulation arrays take one element each, and the
// arrays of equations and variable lists are not made.
TEST_F(run_passes_test, storage_after_the_preliminary_pass) {
    for (const bool low_memory : {false, true}) {
        SCOPED_TRACE(low_memory ? "low memory" : "ordinary");
        run_state::reset_all();
        SetUp();
        auto& m = mrmgcom1::vars();
        std::string errmes(70, ' ');
        m.csrangecheckedthisstep.clear();
        mrmgcom1::allcs(2, errmes);
        m.numcs = 2;  // a real and a string of 5 characters, neither with arguments
        m.cspostsim.assign(2, "n");
        m.csnind.assign(2, 0);
        m.cstp.assign(2, "r");
        m.cstp(2) = "s";
        m.cschlen.assign(2, 5);
        m.csrangecheckedthisstep.assign(2, "y");
        std::vector<int32_t> allocated;
        program_hooks::vars().mgal1cv2 = [&](bool, bool, int32_t csno, std::string&) {
            allocated.push_back(csno);
            mrmgcom1::vars().csisallocated(csno) = true;
        };
        mgbas1::modes().datamaniplowmem = low_memory;
        d.sequencers = {record};
        const auto o = run(run_order::configuration());
        EXPECT_EQ(o.status, -1) << o.out;
        const std::vector<int32_t> expected = low_memory ? std::vector<int32_t>() : std::vector<int32_t>{1, 2};
        EXPECT_EQ(allocated, expected);
        EXPECT_EQ(m.cschwkst(2), 1);
        EXPECT_GE(pvinc4::vars().dimchcsmem, 5);
        const auto& p = pvinc5::sol();
        EXPECT_EQ(p.mmshk, 1);
        EXPECT_EQ(p.shock.size(), 1);
        EXPECT_EQ(simres0::vars().simres.size(), 1);
        EXPECT_EQ(p.levres.size(), 1);
        EXPECT_EQ(p.dscal, 1);
        EXPECT_EQ(p.mmlist, 0);
    }
}

// The plan of the statements is made in the preliminary pass, the first pass and the
// second; later passes keep it, except with Newton's method.
TEST_F(run_passes_test, the_plan_is_fixed_after_the_second_ordinary_pass) {
    for (const bool newton : {false, true}) {
        SCOPED_TRACE(newton ? "newton" : "euler");
        run_state::reset_all();
        SetUp();
        auto& m = mrmgcom1::vars();
        std::string errmes(70, ' ');
        mrmgcom1::allig(1, errmes);
        m.numig = 1;
        m.igtp(1) = "st";
        m.igtbn(1) = 1;
        m.igpostsim(1) = "n";
        d.sequencers = {planned};
        run_order::configuration c = simulation(1, 1, {4, 0, 0}, "euler", false);
        c.newton = newton;
        const auto o = run(c);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(joined(calls), newton ? "new new new new new" : "new new new kept kept");
    }
}

// Formulas with random values give the preliminary pass's values again in the first pass;
// later passes draw on.
TEST_F(run_passes_test, random_numbers_start_again_from_the_runs_seed) {
    draws.clear();
    mrmgcom1::vars().origseedvalues = {1234, 5678};
    d.sequencers = {draw};
    const auto o = run(simulation(1, 1, {2, 0, 0}, "euler", false));
    EXPECT_EQ(o.status, -1) << o.out;
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_NE(draws[1], draws[2]);
}

}  // namespace
