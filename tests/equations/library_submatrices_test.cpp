// The submatrices the library computes from their descriptions in the statement file: the
// descriptions are written by the description writer from a small source and read back;
// the entries are checked against enumerations written out here from the sets, the
// coefficient's values, the sign and the argument codes; the right-hand sides formed during
// assembly against sums in double; and the stops on damaged descriptions.
#include "equations/library_submatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/units.h"
#include "description_files.h"
#include "equations/lhs_spill.h"
#include "equations/lhs_store.h"
#include "files/sequential_files.h"
#include "har/sequential_search.h"
#include "model/array_utils.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using lhs_store::entry;
using lhs_store::store_entries;
using run_state::contains;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The model. Sets 1 SHORE {sa, sb, sc}, 2 TIDE {tl, th}, 3 KELP {ka, kb, kc, kd}.
// Coefficients 1 DEPTH(SHORE,TIDE) real, 2 COUNTS(SHORE) integer, 3 SALT real, 4
// GRID(SHORE,TIDE,KELP) real. Variables 1 wback(SHORE) backsolved, then the condensed ones
// 2 xflow(SHORE), 3 ylevel(SHORE,TIDE), 4 zall, 5 wwide(TIDE,SHORE,TIDE,TIDE,KELP,TIDE).
// Equations 1 E_flow(SHORE) [i], 2 E_level(SHORE,TIDE) [i,t], 3 E_total.
constexpr int32_t shore = 3, tide = 2, kelp = 4;
constexpr int32_t totrow = 10;                                 // E_flow 1-3, E_level 4-9, E_total 10
constexpr int32_t totcol = 3 + 6 + 1 + 2 * 3 * 2 * 2 * 4 * 2;  // xflow 1-3, ylevel 4-9, zall 10, wwide 11-202

int32_t row_flow(int32_t i) { return i; }
int32_t row_level(int32_t i, int32_t t) { return 3 + i + shore * (t - 1); }  // first index fastest, as compiled rows
constexpr int32_t row_total = 10;
int32_t col_xflow(int32_t s) { return s; }
int32_t col_ylevel(int32_t s, int32_t t) { return 3 + s + shore * (t - 1); }  // first argument fastest
constexpr int32_t col_zall = 10;

// The columns of wwide, numbered by walking its components with the first argument fastest.
int32_t col_wwide(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    static const std::map<std::vector<int32_t>, int32_t> numbers = [] {
        std::map<std::vector<int32_t>, int32_t> n;
        int32_t next = 10;
        for (int32_t f6 = 1; f6 <= tide; ++f6)
            for (int32_t e5 = 1; e5 <= kelp; ++e5)
                for (int32_t d4 = 1; d4 <= tide; ++d4)
                    for (int32_t c3 = 1; c3 <= tide; ++c3)
                        for (int32_t b2 = 1; b2 <= shore; ++b2)
                            for (int32_t a1 = 1; a1 <= tide; ++a1) n[{a1, b2, c3, d4, e5, f6}] = ++next;
        return n;
    }();
    return numbers.at({a, b, c, d, e, f});
}

std::string source(const std::string& flow_terms, const std::string& level_terms, const std::string& total_terms) {
    return R"({"model": "tidal", "created": "at 10:00:00 on 01-JAN-2026",
      "coefficients": [{"name": "DEPTH", "args": ["SHORE", "TIDE"]}, {"name": "COUNTS", "args": ["SHORE"], "type": "integer"},
                       {"name": "SALT"}, {"name": "GRID", "args": ["SHORE", "TIDE", "KELP"]}],
      "variables": [{"name": "wback", "args": ["SHORE"], "status": "b"}, {"name": "xflow", "args": ["SHORE"]},
                    {"name": "ylevel", "args": ["SHORE", "TIDE"]}, {"name": "zall"},
                    {"name": "wwide", "args": ["TIDE", "SHORE", "TIDE", "TIDE", "KELP", "TIDE"]}],
      "statements": [{"set": {"name": "SHORE", "elements": ["sa", "sb", "sc"]}},
                     {"set": {"name": "TIDE", "elements": ["tl", "th"]}},
                     {"set": {"name": "KELP", "elements": ["ka", "kb", "kc", "kd"]}},
                     {"equation": {"name": "E_flow", "args": ["SHORE"], "indices": ["i"], "terms": [)" +
           flow_terms + R"(]}},
                     {"equation": {"name": "E_level", "args": ["SHORE", "TIDE"], "indices": ["i", "t"], "terms": [)" +
           level_terms + R"(]}},
                     {"equation": {"name": "E_total", "args": [], "indices": [], "terms": [)" +
           total_terms + R"(]}}]})";
}

// The terms, with the oracle of each: the entries in the order of the loops (rows outermost, the
// last row index outermost among them, the summed indices inside), zero values still in.
struct term {
    const char* what;
    std::string json;
    int32_t equation;  // 1 E_flow, 2 E_level, 3 E_total
    int32_t variable;  // condensed number: 1 xflow, 2 ylevel, 3 zall, 4 wwide
};

// The switches of one call.
struct settings {
    bool doeq = true;
    bool echo1 = false;
    bool kzc = false;
    bool svef = true;
    bool strhs = false;
    int32_t ewkun = 0;
    int32_t kstep = 1;
    bool ndewk = false;
};
class LibrarySubmatrices : public run_state::dir_test {
protected:
    // DEPTH(s,t), COUNTS(s), SALT, GRID(s,t,k) in column-major order.
    std::vector<double> depth{1.25, -2.5, 0.1, 0.75, 4.5, 1.0 / 3.0};
    std::vector<int32_t> counts{2, -3, 7};
    std::vector<double> salt{0.625};
    std::vector<double> grid;
    std::vector<float> depth_s, salt_s, grid_s;  // the same in single precision
    std::string errmes = fixed::blanks(80);
    int32_t strhnz = 0;
    int32_t axs_unit = 0;  // the statement file open last

    void SetUp() override {
        dir_test::SetUp();
        for (int32_t k = 1; k <= kelp; ++k)
            for (int32_t t = 1; t <= tide; ++t)
                for (int32_t s = 1; s <= shore; ++s) grid.push_back((s + 3 * t - 2 * k) * 0.125);
        prepare(200);
    }

    // A fresh run: the tables, a system of `room` store entries, the program's view hook.
    void prepare(int32_t room, int32_t subtotals = 0) {
        run_state::reset_all();
        strhnz = 0;
        axs_unit = 0;
        tables();
        lhs_store::system_of(totrow, totcol, subtotals, room);
        mgbas1::vars().ismgprog = true;
        // The values in the form the run holds them: double when usedoublec, else rounded
        // to single; the integers as they are. Only the form asked for is reachable.
        program_hooks::vars().mgctp = [this](int32_t cs, auto& cvrp, auto& cvdp, auto& cvip, auto&, std::string&) {
            const auto& m = mrmgcom1::vars();
            const int32_t nind = m.csnind(cs);
            const auto fill = [&](auto& view, auto* data) {
                view.data = data;
                view.rank = std::max(nind, 1);
                view.upper.fill(0);
                for (int32_t j = 0; j < std::max(nind, 1); ++j) {
                    view.upper[static_cast<std::size_t>(j)] = nind == 0 ? 1 : m.csdim(cs)[static_cast<std::size_t>(j)];
                }
            };
            const int32_t slot = nind >= 2 ? nind : 1;
            if (cs == 2) return fill(cvip.slot(slot), counts.data());
            std::vector<double>& d = cs == 1 ? depth : cs == 3 ? salt : grid;
            if (mgbas1::vars().usedoublec) return fill(cvdp.slot(slot), d.data());
            std::vector<float>& f = cs == 1 ? depth_s : cs == 3 ? salt_s : grid_s;
            f.resize(d.size());
            for (std::size_t k = 0; k < d.size(); ++k) f[k] = static_cast<float>(d[k]);
            fill(cvrp.slot(slot), f.data());
        };
    }

    static void tables() {
        auto& m = mrmgcom1::vars();
        m.numst = m.mmnst = 3;
        m.ssz = {shore, tide, kelp};
        m.numcs = m.mmncs = 4;
        m.csnind = {2, 1, 0, 3};
        m.cstp = {"r", "i", "r", "r"};
        m.csdim = {{shore, tide}, {shore}, {}, {shore, tide, kelp}};
        m.cssize = {6, 3, 1, 24};
        m.numvc = m.mmnvc = 5;
        m.vcnam = {fixed::make("wback", 15), fixed::make("xflow", 15), fixed::make("ylevel", 15),
                   fixed::make("zall", 15), fixed::make("wwide", 15)};
        m.vcnind = {1, 1, 2, 0, 6};
        m.vcstn = {1, 1, 1, 2, 2, 1, 2, 2, 3, 2};
        m.vcstnp = {1, 2, 3, 5, 5};
        m.nvcstn = m.dvcstn = 10;
        m.smnd = {"y", "y", "y", "y", "y"};
        m.colbf = {-9, 0, 3, 9, 10};
        m.numeq = m.mmneq = 3;
        m.rowbf = {0, 3, 9};
        m.neq = {3, 6, 1};
        m.numceq = 3;
        m.ceqrinfo.assign(3 * 4, -1.0f);
        pvinc1::vars().numcvc = 4;
    }

    // The statement file of the terms, open at the first description.
    int32_t open_description(const std::string& flow, const std::string& level, const std::string& total) {
        if (axs_unit != 0 && units::is_open(axs_unit)) units::close(axs_unit, units::close_mode::keep);
        describe::write_statement_file("tidal.axs", describe::describe_source(source(flow, level, total)));
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        units::open_options o;
        o.form = units::file_form::unformatted;
        o.action = units::file_action::read;
        EXPECT_EQ(units::open(unit, "tidal.axs", o), 0);
        std::string tempch(4, ' ');
        posfil(unit, "BEQS", tempch, errmes);
        axs_unit = unit;
        return unit;
    }

    void submatrix(int32_t unit, const settings& s = {}) {
        mgcsm2w(s.doeq, unit, s.kstep, s.echo1, s.ewkun, s.kzc, s.ndewk, s.svef, s.strhs, strhnz, false, 0, errmes);
    }

    static float info(int32_t ceqno, int32_t cvcno) { return mrmgcom1::vars().ceqrinfo(ceqno + (cvcno - 1) * 3); }

    double depth_at(int32_t s, int32_t t) const { return depth[static_cast<std::size_t>(s - 1 + shore * (t - 1))]; }
    double grid_at(int32_t s, int32_t t, int32_t k) const {
        return grid[static_cast<std::size_t>(s - 1 + shore * (t - 1) + shore * tide * (k - 1))];
    }
};

// Terms of every shape, one after another from one statement file: each submatrix's
// entries are the enumeration's, in its order, and its count is recorded.
TEST_F(LibrarySubmatrices, EntriesFollowTheEnumeration) {
    const std::string summed_grid = R"({"variable": "xflow", "args": ["i"], "sign": "-", "coefficient": "GRID",
         "coefficient_args": ["i", "u", "k"], "sums": [{"index": "u", "over": "TIDE"}, {"index": "k", "over": "KELP"}]})";
    const std::string fixed_elements =
        R"({"variable": "ylevel", "args": ["i", {"element": "tl"}], "coefficient": "DEPTH",
         "coefficient_args": [{"element": "sc"}, {"element": "th"}]})";
    const std::string no_arguments =
        R"({"variable": "zall", "args": [], "coefficient": "COUNTS", "coefficient_args": ["i"]})";
    const std::string minus_two = R"({"variable": "xflow", "args": ["i"], "sign": "-", "constant": "2"})";
    const std::string row_sets =
        R"({"variable": "ylevel", "args": ["i", "t"], "coefficient": "DEPTH", "coefficient_args": ["i", "t"]})";
    const std::string six_arguments = R"({"variable": "wwide", "args": ["t", "i", {"element": "th"}, "u", "k", "t"],
         "sign": "-", "constant": "0.5", "sums": [{"index": "u", "over": "TIDE"}, {"index": "k", "over": "KELP"}]})";
    const std::string no_rows = R"({"variable": "xflow", "args": ["j"], "coefficient": "SALT", "coefficient_args": [],
         "sums": [{"index": "j", "over": "SHORE"}]})";
    const std::string zero = R"({"variable": "zall", "args": [], "constant": "0"})";
    const int32_t unit = open_description(summed_grid + "," + fixed_elements + "," + no_arguments + "," + minus_two,
                                          row_sets + "," + six_arguments, no_rows + "," + zero);

    struct expected_submatrix {
        const char* what;
        int32_t ceqno, cvcno;
        std::function<std::vector<entry>()> entries;
    };
    const auto f = [](double v) { return static_cast<float>(v); };
    const std::vector<expected_submatrix> expected{
        {"summed over two further sets: duplicates appended one by one", 1, 1,
         [&] {
             std::vector<entry> e;
             for (int32_t i = 1; i <= shore; ++i)
                 for (int32_t u = 1; u <= tide; ++u)
                     for (int32_t k = 1; k <= kelp; ++k) e.push_back({-f(grid_at(i, u, k)), row_flow(i), col_xflow(i)});
             return e;
         }},
        {"fixed elements of the coefficient and the variable", 1, 2,
         [&] {
             std::vector<entry> e;
             for (int32_t i = 1; i <= shore; ++i) e.push_back({f(depth_at(3, 2)), row_flow(i), col_ylevel(i, 1)});
             return e;
         }},
        {"a variable without arguments, an integer coefficient", 1, 3,
         [&] {
             std::vector<entry> e;
             for (int32_t i = 1; i <= shore; ++i)
                 e.push_back({static_cast<float>(counts[i - 1]), row_flow(i), col_zall});
             return e;
         }},
        {"the constant -2", 1, 1,
         [&] {
             std::vector<entry> e;
             for (int32_t i = 1; i <= shore; ++i) e.push_back({-2.0f, row_flow(i), col_xflow(i)});
             return e;
         }},
        {"over the row sets only", 2, 2,
         [&] {
             std::vector<entry> e;
             for (int32_t t = 1; t <= tide; ++t)
                 for (int32_t i = 1; i <= shore; ++i)
                     e.push_back({f(depth_at(i, t)), row_level(i, t), col_ylevel(i, t)});
             return e;
         }},
        {"a variable of six arguments", 2, 4,
         [&] {
             std::vector<entry> e;
             for (int32_t t = 1; t <= tide; ++t)
                 for (int32_t i = 1; i <= shore; ++i)
                     for (int32_t u = 1; u <= tide; ++u)
                         for (int32_t k = 1; k <= kelp; ++k)
                             e.push_back({-0.5f, row_level(i, t), col_wwide(t, i, 2, u, k, t)});
             return e;
         }},
        {"an equation without row sets", 3, 1,
         [&] {
             std::vector<entry> e;
             for (int32_t j = 1; j <= shore; ++j) e.push_back({f(salt[0]), row_total, col_xflow(j)});
             return e;
         }},
        {"the constant 0 without KZC", 3, 3, [] { return std::vector<entry>{}; }},
    };
    for (const expected_submatrix& x : expected) {
        SCOPED_TRACE(x.what);
        const int32_t before = mgmnz::vars().eqnz;
        const auto o = run_state::run([&] { submatrix(unit); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out, "");
        std::vector<entry> want;
        for (const entry& e : x.entries()) {
            if (e.value != 0.0f) want.push_back(e);
        }
        EXPECT_EQ(store_entries(before + 1), want);
        EXPECT_EQ(info(x.ceqno, x.cvcno), static_cast<float>(want.size()));
    }
    // The statement file stands after the last description.
    std::vector<std::byte> next;
    EXPECT_EQ(units::read_record(unit, next), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.data()), next.size()), "BBSL");
    EXPECT_EQ(strhnz, 0);
}

// The zero rule on coefficient values in each of the three forms: +0 and -0 dropped unless
// KZC, a NaN kept; values of double precision rounded to single.
TEST_F(LibrarySubmatrices, ValueFormsAndTheZeroRule) {
    struct form {
        const char* what;
        bool usedoublec;
        bool kzc;
        bool integer;
    };
    for (const form& c : {form{"single", false, false, false}, form{"single with KZC", false, true, false},
                          form{"double", true, false, false}, form{"double with KZC", true, true, false},
                          form{"integer", false, false, true}, form{"integer with KZC", false, true, true}}) {
        SCOPED_TRACE(c.what);
        prepare(200);
        mgbas1::vars().usedoublec = c.usedoublec;
        depth = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), 0.1, 1.0e-30, 2.0 / 3.0};
        counts = {0, -4, 0};
        const std::string term =
            c.integer ? R"({"variable": "xflow", "args": ["i"], "coefficient": "COUNTS", "coefficient_args": ["i"]})"
                      : R"({"variable": "ylevel", "args": ["i", "t"], "sign": "-", "coefficient": "DEPTH",
                          "coefficient_args": ["i", "t"]})";
        const int32_t unit = c.integer ? open_description(term, "", "") : open_description("", term, "");
        settings s;
        s.kzc = c.kzc;
        submatrix(unit, s);
        std::vector<entry> want;
        if (c.integer) {
            for (int32_t i = 1; i <= shore; ++i) {
                const float v = static_cast<float>(counts[i - 1]);
                if (v != 0.0f || c.kzc) want.push_back({v, row_flow(i), col_xflow(i)});
            }
        } else {
            for (int32_t t = 1; t <= tide; ++t) {
                for (int32_t i = 1; i <= shore; ++i) {
                    const float v = -static_cast<float>(depth_at(i, t));
                    if (v != 0.0f || c.kzc) want.push_back({v, row_level(i, t), col_ylevel(i, t)});
                }
            }
        }
        EXPECT_EQ(store_entries(), want);
        EXPECT_EQ(info(c.integer ? 1 : 2, c.integer ? 1 : 2), static_cast<float>(want.size()));
        if (!c.integer) {
            // -(+0) is -0 and -(-0) is +0: signs kept bit for bit; the tiny double is 1e-30f.
            EXPECT_EQ(want.size(), c.kzc ? 6u : 4u);
        }
    }
}

// A pass that forms no equations, and a variable whose submatrix is not wanted: the
// description is read all the same, nothing is echoed, stored or counted, and the next
// description is read as usual.
TEST_F(LibrarySubmatrices, SkippedSubmatricesStillReadTheirDescription) {
    for (const bool skip_by_doeq : {true, false}) {
        SCOPED_TRACE(skip_by_doeq ? "doeq false" : "needsm n");
        prepare(200);
        const int32_t unit = open_description(
            R"({"variable": "zall", "args": [], "coefficient": "COUNTS", "coefficient_args": ["i"]},
               {"variable": "xflow", "args": ["i"], "sign": "-", "constant": "2"})",
            "", "");
        settings skipped;
        skipped.echo1 = true;
        if (skip_by_doeq) {
            skipped.doeq = false;
        } else {
            mrmgcom1::vars().smnd(4) = "n";
        }
        const auto o = run_state::run([&] { submatrix(unit, skipped); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(mgmnz::vars().eqnz, 0);
        EXPECT_EQ(info(1, 3), -1.0f);
        submatrix(unit);
        EXPECT_EQ(store_entries(), (std::vector<entry>{{-2.0f, 1, 1}, {-2.0f, 2, 2}, {-2.0f, 3, 3}}));
        EXPECT_EQ(info(1, 1), 3.0f);
    }
}

// What a submatrix echoes: the variable, its count (both modes) and, under debug option 64,
// the CPU time it took.
TEST_F(LibrarySubmatrices, EchoLines) {
    struct echo {
        const char* what;
        std::string term;
        bool svef;
        bool timed;
        std::string out;
    };
    const std::vector<echo> echoes{
        {"plain", R"({"variable": "xflow", "args": ["i"], "sign": "-", "constant": "2"})", true, false,
         "     Submatrix for variable 'xflow'\n     (Number of nonzeros is 3.)\n"},
        {"the constant 0", R"({"variable": "zall", "args": [], "constant": "0"})", true, false,
         "     Submatrix for variable 'zall'\n     (Number of nonzeros is 0.)\n"},
        {"forming the right-hand sides", R"({"variable": "xflow", "args": ["i"], "constant": "1.5"})", false, false,
         "     Submatrix for variable 'xflow'\n     (There are 2 nonzeros on the LHS and 1 corresponding to "
         "shocks.)\n"},
        {"timed", R"({"variable": "xflow", "args": ["i"], "constant": "1"})", true, true,
         "     Submatrix for variable 'xflow'\n     (Number of nonzeros is 3.)\n  [CPU time is 0.00 seconds.]\n"},
    };
    for (const echo& e : echoes) {
        SCOPED_TRACE(e.what);
        prepare(200);
        kv_clock::settings().fixed_cpu_seconds = 12.5;
        if (e.timed) mgdebg::debg(64) = 1;
        pvinc5::sol().shenv(2) = "s";
        pvinc5::sol().xshock(2) = 4.0f;
        const int32_t unit = open_description(e.term, "", "");
        settings s;
        s.echo1 = true;
        s.svef = e.svef;
        const auto o = run_state::run([&] { submatrix(unit, s); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out, e.out);
    }
}

// Forming the right-hand sides during assembly: endogenous columns go to the store under
// their LHS columns, shocked columns times their shocks into the whole shock, the subtotal
// that takes them and, at the first step, calculations 2 and 3; the Equations work file
// records only nonzero values of columns with a nonzero shock (in the plain mode also a
// zero shock's).
TEST_F(LibrarySubmatrices, RightHandSidesFormedDuringAssembly) {
    for (const bool kzc : {false, true}) {
        SCOPED_TRACE(kzc ? "KZC" : "no KZC");
        prepare(200, 1);
        depth = {1.25, 0.0, 0.1, 0.75, -4.5, 1.0 / 3.0};  // ylevel(sb, tl), column 5, is zero
        auto& s = pvinc5::sol();
        s.nmstsl = 3;
        // ylevel's columns 4..9: n s x s n s; column 7 has a zero shock; subtotal 1 takes 5 and 9.
        const std::vector<std::pair<int32_t, float>> shocked{{5, 2.0f}, {7, 0.0f}, {9, -1.5f}};
        s.shenv(6) = "x";
        for (const auto& [j, shock] : shocked) {
            s.shenv(j) = "s";
            s.shenv(totcol + j) = j == 7 ? "x" : "s";
            s.xshock(j) = shock;
            s.xshoc2(j) = shock * 3.0f;
            s.xshoc3(j) = shock - 1.0f;
        }
        for (int32_t j = 1; j <= totcol; ++j) s.lhsmap(j) = s.shenv(j) == "n" ? 100 + j : 0;
        const int32_t ewk = 71;
        units::open_options w;
        w.status = units::file_status::scratch;
        w.form = units::file_form::unformatted;
        ASSERT_EQ(units::open(ewk, " ", w), 0);
        const std::string over_rows = R"({"variable": "ylevel", "args": ["i", "u"], "coefficient": "DEPTH",
             "coefficient_args": ["i", "u"], "sums": [{"index": "u", "over": "TIDE"}]})";
        const std::string over_all = R"({"variable": "ylevel", "args": ["j", "u"], "sign": "-", "coefficient": "DEPTH",
             "coefficient_args": ["j", "u"], "sums": [{"index": "j", "over": "SHORE"}, {"index": "u", "over": "TIDE"}]})";
        const int32_t unit = open_description(over_rows, "", over_all);

        // The terms' entries: (value, row, column) in loop order, zero values still in.
        std::vector<entry> all;
        for (int32_t i = 1; i <= shore; ++i)
            for (int32_t u = 1; u <= tide; ++u)
                all.push_back({static_cast<float>(depth_at(i, u)), i, col_ylevel(i, u)});
        const std::size_t first_of_total = all.size();
        for (int32_t j = 1; j <= shore; ++j)
            for (int32_t u = 1; u <= tide; ++u)
                all.push_back({-static_cast<float>(depth_at(j, u)), row_total, col_ylevel(j, u)});

        settings st;
        st.kzc = kzc;
        st.svef = false;
        st.strhs = true;
        st.ewkun = ewk;
        submatrix(unit, st);
        const int32_t after_first = mgmnz::vars().eqnz;
        submatrix(unit, st);

        std::vector<entry> lhs, records;
        int32_t rhs_first = 0, rhs_second = 0;
        std::vector<double> whole(totrow, 0.0), sub(totrow, 0.0), calc2(totrow, 0.0), calc3(totrow, 0.0);
        for (std::size_t k = 0; k < all.size(); ++k) {
            const entry& e = all[k];
            if (e.value == 0.0f && !kzc) continue;
            const std::string state = s.shenv(e.col);
            if (state == "n") lhs.push_back({e.value, e.row, 100 + e.col});
            if (state != "s") continue;
            (k < first_of_total ? rhs_first : rhs_second) += 1;
            whole[e.row - 1] += double{s.xshock(e.col)} * e.value;
            calc2[e.row - 1] += double{s.xshoc2(e.col)} * e.value;
            calc3[e.row - 1] += double{s.xshoc3(e.col)} * e.value;
            if (s.shenv(totcol + e.col) == "s") sub[e.row - 1] += double{s.xshock(e.col)} * e.value;
            if (e.value != 0.0f && s.xshock(e.col) != 0.0f) records.push_back(e);
        }
        EXPECT_EQ(store_entries(), lhs);
        EXPECT_EQ(info(1, 2), static_cast<float>(after_first + rhs_first));
        EXPECT_EQ(info(3, 2), static_cast<float>(mgmnz::vars().eqnz - after_first + rhs_second));
        // A zero kept by KZC in a shocked column is counted.
        EXPECT_EQ(rhs_first, kzc ? 3 : 2);
        for (int32_t r = 1; r <= totrow; ++r) {
            EXPECT_NEAR(s.cumcol(r), whole[r - 1], 1e-5) << "row " << r;
            EXPECT_NEAR(s.cumcol(totrow + r), sub[r - 1], 1e-5) << "row " << r;
            EXPECT_NEAR(s.mstsol_at(r, 1, 2), calc2[r - 1], 1e-5) << "row " << r;
            EXPECT_NEAR(s.mstsol_at(r, 1, 3), calc3[r - 1], 1e-5) << "row " << r;
        }
        units::rewind(ewk);
        std::vector<entry> written;
        std::vector<std::byte> bytes;
        while (units::read_record(ewk, bytes) == 0) {
            entry e{};
            EXPECT_EQ(bytes.size(), 12u);
            std::memcpy(&e.value, bytes.data(), 4);
            std::memcpy(&e.row, bytes.data() + 4, 4);
            std::memcpy(&e.col, bytes.data() + 8, 4);
            written.push_back(e);
        }
        EXPECT_EQ(written, records);
        EXPECT_EQ(strhnz, static_cast<int32_t>(records.size()));

        // The plain mode records a shocked column's nonzero values whatever its shock.
        units::rewind(ewk);
        strhnz = 0;
        mgmnz::vars().eqnz = 0;
        const int32_t again = open_description(over_rows, "", "");
        st.svef = true;
        submatrix(again, st);
        EXPECT_EQ(mgmnz::vars().eqnz, kzc ? 6 : 5);
        EXPECT_EQ(strhnz, 2) << "columns 7 (a zero shock) and 9";
        units::close(ewk, units::close_mode::remove);
    }
}

// Rows of an empty set: none counted, nothing stored, a count of 0; entries beyond the
// store are spilled and still counted.
TEST_F(LibrarySubmatrices, EmptyRowSetAndSpilledEntries) {
    mrmgcom1::vars().ssz(1) = 0;
    const std::string term =
        R"({"variable": "ylevel", "args": ["i", "t"], "coefficient": "DEPTH", "coefficient_args": ["i", "t"]})";
    int32_t unit = open_description("", term, "");
    submatrix(unit);
    EXPECT_EQ(mgmnz::vars().eqnz, 0);
    EXPECT_EQ(info(2, 2), 0.0f);

    prepare(4);
    run_files::vars().use2un = true;
    unit = open_description("", term, "");
    submatrix(unit);
    EXPECT_EQ(mgmnz::vars().eqnz, 6);
    EXPECT_EQ(store_entries().size(), 4u);
    ASSERT_EQ(lhs_spill::vars().held, 2);
    EXPECT_EQ(lhs_spill::at(2).row, row_level(3, 2));
    EXPECT_EQ(lhs_spill::at(2).col, col_ylevel(3, 2));
    EXPECT_EQ(info(2, 2), 6.0f);
}

// The submatrix of the Newton error terms' variable sets each row's term to its entry's value.
TEST_F(LibrarySubmatrices, NewtonErrorTerms) {
    const int32_t unit = open_description(R"({"variable": "xflow", "args": ["i"], "sign": "-", "constant": "2"},
        {"variable": "zall", "args": [], "constant": "3"})",
                                          "", "");
    mgcsm2w(true, unit, 1, false, 0, false, false, true, false, strhnz, true, 2, errmes);
    mgcsm2w(true, unit, 1, false, 0, false, false, true, false, strhnz, true, 2, errmes);  // another variable
    const auto& s = pvinc5::sol();
    for (int32_t r = 1; r <= totrow; ++r) EXPECT_EQ(s.newterr(r), r <= 3 ? -2.0f : -1.0f) << "row " << r;
    EXPECT_EQ(mgmnz::vars().eqnz, 6);
}

// Record bodies made by hand, for descriptions the writer would never produce.
std::string ints(const std::vector<int32_t>& v) {
    std::string s;
    for (const int32_t i : v) s.append(reinterpret_cast<const char*>(&i), 4);
    return s;
}

struct records {
    std::string a = "    sf";
    std::string b = "    " + ints({1, 2}) + "rc" + ints({0});  // E_flow, xflow, a constant
    std::string sign = "-";
    std::string type = "rc";
    std::string text = "2";
    std::vector<int32_t> counts{1, 0, 1};         // NEQALL NXVALL NALL
    std::vector<int32_t> rest{1, 2, 1, 0, 1, 1};  // ALLSN VNUM VIPOS CSNO CEQNO CVCNO
    std::vector<std::string> d;
    bool cut_after_a = false;
    bool cut_after_b = false;
    std::string c() const {
        return "    " + sign + type + ints({static_cast<int32_t>(text.size())}) + fixed::make(text, 20) + ints({0}) +
               ints(counts) + ints(rest);
    }
};

// Damaged descriptions and the stops they give: a value of the statement file is an input
// error (status 1) that names the file; the caller's settings are the program's own.
TEST_F(LibrarySubmatrices, DamagedDescriptionsStopTheRun) {
    struct damage {
        const char* what;
        std::function<void(records&)> change;
        std::function<void(settings&)> setting;
        int status;
        std::string routine;
        std::string text;
    };
    const auto cf = [](records& r) {
        r.b = "    " + ints({1, 3}) + "cf" + ints({1});
        r.type = "cf";
        r.text = "";
        r.rest = {1, 3, 1, -2, 1, 1, 2};
        r.d = {"    " + ints({1, -2})};
    };
    const auto none = [](settings&) {};
    const std::vector<damage> damages{
        {"statement type", [](records& r) { r.a = "    sg"; }, none, 1, "MGCSM2W", "E-Expected SF"},
        {"kind",
         [](records& r) {
             r.b = "    " + ints({1, 2}) + "cx" + ints({0});
         },
         none, 1, "MGCSM2W", "E-Unexpected STTYPE: cx"},
        {"TYPE", [](records& r) { r.type = "rq"; }, none, 1, "MGCSM2", "E-Unexpected TYPE: rq"},
        {"SIGN of a constant", [](records& r) { r.sign = "*"; }, none, 1, "MGCSM2", "E-Unexpected SIGN"},
        {"SIGN of a coefficient",
         [&](records& r) {
             cf(r);
             r.sign = " ";
         },
         none, 1, "MGCSM2", "E-Unexpected SIGN"},
        {"NALL",
         [](records& r) {
             r.counts = {1, 1, 1};
         },
         none, 1, "MGCSM2", "E-NALL problem"},
        {"NALL above 8",
         [](records& r) {
             r.counts = {4, 5, 9};
         },
         none, 1, "MGCSM2", "E-MMALL too small"},
        {"constant text", [](records& r) { r.text = "2.x"; }, none, 1, "MGCSM2", "E-Conversion to real failed"},
        {"empty constant", [](records& r) { r.text = ""; }, none, 1, "MGCSM2", "E-Conversion to real failed"},
        {"STRHS with NDEWK", [](records&) {},
         [](settings& s) {
             s.strhs = true;
             s.ndewk = true;
         },
         4, "MGCSM2", "E-STRHS/NDEWK problem"},
        {"NDEWK at an entry", [](records&) {}, [](settings& s) { s.ndewk = true; }, 4, "MGCSM2",
         "E-Expect NDEWK false"},
        {"loop level beyond 8", [](records& r) { r.rest = {1, 2, 9, 0, 1, 1}; }, none, 1, "MGCSM2",
         "VIPOS = 9 is out of range."},
        {"fixed element beyond the set", [](records& r) { r.rest = {1, 2, -4, 0, 1, 1}; }, none, 1, "MGCSM2",
         "VIPOS = -4 is out of range."},
        {"coefficient element beyond its size",
         [&](records& r) {
             cf(r);
             r.d = {"    " + ints({1, -3})};
         },
         none, 1, "MGCSM2", "CIPOS = -3 is out of range."},
        {"set number", [](records& r) { r.rest = {4, 2, 1, 0, 1, 1}; }, none, 1, "MGCSM2",
         "set of a loop level = 4 is out of range."},
        {"equation number",
         [](records& r) {
             r.b = "    " + ints({4, 2}) + "rc" + ints({0});
         },
         none, 1, "MGCSM2W", "equation = 4 is out of range."},
        {"condensed equation", [](records& r) { r.rest = {1, 2, 1, 0, 4, 1}; }, none, 1, "MGCSM2",
         "CEQNO = 4 is out of range."},
        {"short record C",
         [](records& r) {
             r.rest = {1, 2, 1};
         },
         none, 1, "MGCSM2", "holds 59 bytes; at least 63 expected."},
        {"short record B",
         [](records& r) {
             r.b = "    " + ints({1, 2});
         },
         none, 1, "MGCSM2W", "holds 12 bytes; at least 14 expected."},
        {"end of file after record B", [](records& r) { r.cut_after_b = true; }, none, 1, "MGCSM2",
         "end of file reached during"},
        {"end of file after record A", [](records& r) { r.cut_after_a = true; }, none, 1, "MGCSM2W",
         "end of file reached during"},
    };
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        prepare(200);
        records r;
        d.change(r);
        const int32_t unit = 72;
        units::open_options o;
        o.status = units::file_status::scratch;
        o.form = units::file_form::unformatted;
        ASSERT_EQ(units::open(unit, " ", o), 0);
        std::vector<std::string> bodies{r.a};
        if (!r.cut_after_a) bodies.push_back(r.b);
        if (!r.cut_after_a && !r.cut_after_b) {
            bodies.push_back(r.c());
            for (const std::string& body : r.d) bodies.push_back(body);
        }
        for (const std::string& body : bodies) {
            ASSERT_EQ(units::write_record(unit, std::as_bytes(std::span(body.data(), body.size()))), 0);
        }
        units::rewind(unit);
        settings s;
        d.setting(s);
        const auto out = run_state::fresh_run([&] { submatrix(unit, s); });
        EXPECT_EQ(out.status, d.status) << out.out;
        EXPECT_TRUE(contains(out.out, d.text)) << out.out;
        EXPECT_TRUE(contains(out.out, "(ERROR RETURN FROM ROUTINE:" + d.routine + ")\n")) << out.out;
        units::close(unit, units::close_mode::remove);
    }
}

// The same records read well outside a generated program, which has no record A.
TEST_F(LibrarySubmatrices, WithoutRecordAOutsideAGeneratedProgram) {
    mgbas1::vars().ismgprog = false;
    records r;
    const int32_t unit = 72;
    units::open_options o;
    o.status = units::file_status::scratch;
    o.form = units::file_form::unformatted;
    ASSERT_EQ(units::open(unit, " ", o), 0);
    for (const std::string& body : {r.b, r.c()}) {
        ASSERT_EQ(units::write_record(unit, std::as_bytes(std::span(body.data(), body.size()))), 0);
    }
    units::rewind(unit);
    submatrix(unit);
    EXPECT_EQ(store_entries(), (std::vector<entry>{{-2.0f, 1, 1}, {-2.0f, 2, 2}, {-2.0f, 3, 3}}));
    units::close(unit, units::close_mode::remove);
}

// The position of an element among the columns, for every element of arrays of up to ten
// dimensions, against a count of the elements in column-major order.
TEST_F(LibrarySubmatrices, ColumnOfAComponent) {
    const array_utils::ten_args sizes{2, 3, 1, 2, 2, 1, 3, 2, 1, 2};
    for (int32_t n = 0; n <= 10; ++n) {
        SCOPED_TRACE(n);
        array_utils::ten_args el{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        int32_t counted = 0;
        bool more = true;
        while (more) {
            ++counted;
            int32_t colnum = 0;
            mrvccl(7, n, el, sizes, colnum, errmes);
            ASSERT_EQ(colnum, counted);
            ASSERT_EQ(mrdfor(n, el, sizes, errmes), counted);
            // Next element, first index fastest.
            more = false;
            for (int32_t k = 0; k < n; ++k) {
                if (++el[k] <= sizes[k]) {
                    more = true;
                    break;
                }
                el[k] = 1;
            }
        }
        int32_t total = 1;
        for (int32_t k = 0; k < n; ++k) total *= sizes[k];
        EXPECT_EQ(counted, total);
    }
    for (const int32_t n : {11, -1}) {
        const auto o = run_state::fresh_run([&] { (void)mrdfor(n, sizes, sizes, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "\n  Not implemented for N = " + std::to_string(n) + ".")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-NOT YET IMPLEMENTED")) << o.out;
    }
}

}  // namespace
