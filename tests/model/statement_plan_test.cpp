/*
 * Checks mgrftd, which decides for one pass of a run which statements are carried out (doig) and
 * which coefficients must be calculated (cscalc). A test describes a small model as a list of
 * stmt, build() writes it into the shared tables, all_on() gives a request that the test then
 * narrows, and plan() runs mgrftd and returns both results as strings with one letter per
 * statement or coefficient. These are compared with letters written by hand, with
 * reference_plan(), which works the plan out independently, or with both. The tables outlive a
 * plan, so a loop over cases rebuilds them before it changes single entries.
 */
#include "model/statement_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "axread_fixture.h"
#include "base/mgdebg.h"
#include "stop_cases.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

// One statement of a test model: its kind, coefficient list and kind-specific letters.
struct stmt {
    // Kinds seen here: rd READ, st SET, fm formula, ds display, wr WRITE, lp LOOP; zd appears in a
    // fault case only. The models are written as positional initialisers, so the order of the
    // members matters: {"fm", {7}, false, true} is a random formula, not a post-simulation one.
    std::string kind;
    // Coefficient numbers counted from 1. A formula has its left-hand coefficient first, or a
    // negative marker in its place: -100 for an assertion, -1 for a formula that has no such
    // coefficient, and -101, which runs only for the sake of later statements in its LOOP region.
    std::vector<int32_t> list;
    bool postsim = false;
    bool random = false;    // a formula that draws random numbers
    std::string wrvl = "c";  // a WRITE's value letter
    char loop = ' ';         // a LOOP's "b" begin or "e" end
};

stmt begin_loop() { return {"lp", {}, false, false, "c", 'b'}; }
stmt end_loop() { return {"lp", {}, false, false, "c", 'e'}; }

// Fills the model tables with statements and numcs plain coefficients; LOOP statements
// pair up as nested brackets.
void build(const std::vector<stmt>& s, int32_t numcs) {
    auto& m = mrmgcom1::vars();
    const auto n = static_cast<int32_t>(s.size());
    m.numig = n;
    m.igtp.assign(n, "  ");
    m.ncsrig.assign(n, 0);
    m.igpostsim.assign(n, "n");
    m.igtbn.assign(n, 0);
    // The question marks here and in cscalc belong to neither outcome, so a letter that mgrftd
    // leaves unset shows up in the comparison.
    m.doig.assign(n, "?");
    m.fmhasras.assign(n, "n");
    m.fmhasrandom.assign(n, "n");
    m.wrvltp.assign(n, " ");
    m.wrtabletype.assign(n, "n");
    m.numcvwritetable.assign(n, 0);
    std::vector<int32_t> flat;
    int32_t nfm = 0, nwr = 0;
    std::vector<int32_t> open;
    for (int32_t ig = 1; ig <= n; ++ig) {
        const stmt& t = s[static_cast<std::size_t>(ig - 1)];
        m.igtp(ig) = t.kind;
        m.ncsrig(ig) = static_cast<int32_t>(t.list.size());
        m.igpostsim(ig) = t.postsim ? "y" : "n";
        flat.insert(flat.end(), t.list.begin(), t.list.end());
        if (t.kind == "fm") {
            // igtbn is the position within the table of the statement's own kind, and stays 0 for
            // kinds without one. In the main model, statement 9 is the third formula, so its igtbn
            // is 3 and its random letter is in fmhasrandom(3).
            m.igtbn(ig) = ++nfm;
            m.fmhasrandom(nfm) = t.random ? "y" : "n";
        } else if (t.kind == "wr") {
            m.igtbn(ig) = ++nwr;
            m.wrvltp(nwr) = t.wrvl;
        } else if (t.kind == "lp") {
            // loopigarray is indexed from 0, while igtbn keeps the 1-based number, hence the - 1
            // further down. build() does not set numloopig back, so a model with loops needs
            // reset_all before it if another was built.
            mrmgcom1::tploopig& r = m.loopigarray.at(static_cast<std::size_t>(m.numloopig++));
            m.igtbn(ig) = m.numloopig;
            r.igno = ig;
            r.beginendtype = std::string(1, t.loop);
            if (t.loop == 'b') {
                open.push_back(ig);
            } else {
                // An end pairs with the begin opened last, and each of the two entries gets the
                // other's statement number. With begins at 2 and 4 and ends at 6 and 8, the pairs
                // are 4 with 6 and 2 with 8. An end without an open begin must not occur, as
                // open.back() needs an element.
                r.matchingigno = open.back();
                m.loopigarray.at(static_cast<std::size_t>(m.igtbn(open.back()) - 1)).matchingigno = ig;
                open.pop_back();
            }
        }
    }
    m.numfm = nfm;
    m.numwr = nwr;
    m.tcsrig = static_cast<int32_t>(flat.size());
    m.csrig.assign(std::max<int32_t>(1, m.tcsrig), 0);
    for (std::size_t k = 0; k < flat.size(); ++k) m.csrig(static_cast<int64_t>(k) + 1) = flat[k];

    m.numcs = numcs;
    m.csmpdm.assign(numcs, 0);
    m.csmpcd.assign(numcs, 0);
    m.csmptp.assign(numcs, "  ");
    m.csow.assign(numcs, false);
    m.cspostsim.assign(numcs, "n");
    m.csnud.assign(numcs, "n");
    m.cscalc.assign(numcs, "?");
    m.numvc = 0;
}

std::string letters(const mrmgcom1::column<std::string>& c, int32_t n) {
    std::string out;
    for (int32_t i = 1; i <= n; ++i) out += c(i);
    return out;
}

// Coefficients: 1 A, 2 B, 3 C, 4 D, 5 E (nothing uses it), 6 F, 7 R and 8 R2 (random),
// 9 PS (post-simulation), 10 MAP (a set mapping), 11 S (a set's size).
std::vector<stmt> main_model() {
    // Two chains meet in F: C from A, and D from B. E is read but used nowhere, R is used nowhere
    // either but is random, and S feeds a SET, a WRITE and an assertion, so one model tells apart
    // statements run for need, by rule or not at all.
    return {
        {"rd", {11}},                       // 1
        {"st", {11}},                       // 2 SET from S
        {"rd", {1}},                        // 3
        {"rd", {2}},                        // 4
        {"rd", {5}},                        // 5
        {"rd", {10}},                       // 6 MAP
        {"fm", {3, 1}},                     // 7 C = f(A)
        {"fm", {7}, false, true},           // 8 R random
        {"fm", {4, 2}},                     // 9 D = f(B)
        {"fm", {8}, false, true},           // 10 R2 random
        {"fm", {6, 3, 4}},                  // 11 F = f(C, D)
        {"ds", {6}},                        // 12
        {"wr", {6}},                        // 13
        {"fm", {-100, 6}},                  // 14 ASSERTION on F
        {"ds", {8}},                        // 15
        {"fm", {9, 6}, true},               // 16 PS = f(F), post-simulation
        {"ds", {9}, true},                  // 17
        {"wr", {11}},                       // 18 WRITE S
        {"fm", {-100, 11}},                 // 19 ASSERTION on S
    };
}

void build_main() {
    build(main_model(), 11);
    auto& m = mrmgcom1::vars();
    m.csmpdm(10) = 1;
    m.csmpcd(10) = 2;
    m.csmptp(10) = "np";
    m.cspostsim(9) = "y";
}

// The step, subinterval and calculation counters are left at their defaults, which the tests take
// as the first pass. dowr, dods and doas switch a kind as a whole; dowro, dodso and doaso do so
// for the model's own statements, those up to numigo.
statement_plan::request all_on(int32_t numigo) {
    statement_plan::request r;
    r.dowr = r.dods = r.doas = true;
    r.dodso = r.dowro = r.doaso = true;
    r.numigo = numigo;
    r.numucs = 11;
    return r;
}

// ---- Reference: the plan as a monotone fixed point over "what statement k needs". ----
// A statement sees the needs of the carried-out statements after it, and of all those of
// its own (outermost) loop region; loops, the random rule and -101 markers included.
struct reference {
    std::string doig;
    std::string cscalc;
};

// Marks statements until a whole round adds none. A statement once marked stays marked, and more
// marks can only make a rule true, never false, so the order of scanning does not affect the
// result and at most n + 1 rounds are needed. seeds are coefficients wanted from outside the
// statements; is_mapping tells which ones are set mappings. The forward check of the preliminary
// pass, the -1 formulas and SET statements are not modelled, so tests that depend on those use
// letters written by hand.
reference reference_plan(const std::vector<stmt>& s, int32_t numcs, const statement_plan::request& r,
                         const std::vector<int32_t>& seeds, const std::function<bool(int32_t)>& is_mapping) {
    const auto n = static_cast<int32_t>(s.size());
    const bool fst = r.kstep == 1 && r.kmstsl == 1 && r.ksint == 1;
    // Post-simulation passes 2 and 3 look at post-simulation statements only; pass 1 and the
    // ordinary passes look at the others.
    const char part = r.postsimpass2 || r.postsimpass3 ? 'y' : 'n';
    auto at = [&](int32_t ig) -> const stmt& { return s[static_cast<std::size_t>(ig - 1)]; };

    std::vector<int32_t> region_of(static_cast<std::size_t>(n) + 1), region_end(static_cast<std::size_t>(n) + 1);
    // Outside a loop a statement is a region of its own. depth moves at inner begins and ends too,
    // but a region opens at depth 0 and closes on the return to 0, so begins at 2 and 4 with ends
    // at 6 and 8 give the single region 2 to 8.
    for (int32_t ig = 1; ig <= n; ++ig) region_of[ig] = region_end[ig] = ig;
    for (int32_t ig = 1, depth = 0, begin = 0; ig <= n; ++ig) {  // outermost regions
        if (at(ig).loop == 'b' && depth++ == 0) begin = ig;
        if (at(ig).loop == 'e' && --depth == 0)
            for (int32_t k = begin; k <= ig; ++k) region_of[k] = begin, region_end[k] = ig;
    }
    std::vector<bool> done(static_cast<std::size_t>(n) + 1, false);
    // Inside one region position does not count, since a loop comes back to its earlier
    // statements. Elsewhere only needs that come after ig matter, as a value calculated after its
    // use comes too late.
    auto sees = [&](int32_t ig, int32_t k) { return k > ig || region_of[k] == region_of[ig]; };
    // A coefficient counts wherever it stands in the list, so the left-hand side of a later
    // formula also keeps an earlier READ of it. ig itself is among the statements looked at, but
    // it is not yet marked when its rule is tried, so it cannot justify itself.
    auto visible = [&](int32_t ig, int32_t cs) {
        if (std::find(seeds.begin(), seeds.end(), cs) != seeds.end()) return true;
        for (int32_t k = 1; k <= n; ++k)
            if (done[k] && sees(ig, k) && at(k).kind != "lp" &&
                std::find(at(k).list.begin(), at(k).list.end(), cs) != at(k).list.end())
                return true;
        return false;
    };
    auto rule = [&](int32_t ig) {
        const stmt& t = at(ig);
        const int32_t c = t.list.empty() ? 0 : t.list[0];
        const bool own = ig <= r.numigo;
        if (t.kind == "ds" || t.kind == "wr") {
            const bool ds = t.kind == "ds";
            // The model's own displays and WRITEs have to pass a second switch. Outside
            // post-simulation pass 3 they come in the first pass only, unless dsalls or wtalls
            // asks for them in later ones.
            return !r.prelim && !r.postsimpass1 && !r.postsimpass2 && (ds ? r.dods : r.dowr) &&
                   (!own || (ds ? r.dodso : r.dowro)) &&
                   (r.postsimpass3 || fst || (ds ? r.dsalls : r.wtalls));
        }
        if (t.kind == "rd") {
            if (is_mapping(c)) return t.postsim ? (r.postsimpass2 || r.postsimpass3) : (fst || r.prelim);
            return visible(ig, c) || r.doalli || r.postsimpass1 || r.postsimpass3;
        }
        if (t.kind != "fm") return false;
        if (c == -100) return !r.prelim && !r.postsimpass2 && own && r.doas && r.doaso;
        // The marker formula is worth running only if something carried out follows it in its
        // region. Outside a loop region_end is ig itself, so the search is empty and the answer is
        // false.
        if (c == -101) {
            for (int32_t k = ig + 1; k <= region_end[ig]; ++k)
                if (done[k] && at(k).kind != "lp") return true;
            return false;
        }
        bool carried = visible(ig, c) || r.doalli || r.postsimpass3 || (r.postsimpass1 && c <= r.numucs);
        // In the drawing pass one needed random formula pulls in all random formulas before it,
        // and in its own region those after it too. In later passes need alone decides.
        if (t.random && (t.postsim ? r.postsimpass2 : (fst || r.prelim)))
            for (int32_t k = 1; k <= n; ++k)
                if (done[k] && at(k).random && sees(ig, k)) carried = true;
        return carried;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t ig = 1; ig <= n; ++ig) {
            // SET and LOOP statements have no rule that says yes; loops get their letter at the
            // end, from what their region contains.
            if (done[ig] || (at(ig).postsim ? 'y' : 'n') != part || !rule(ig)) continue;
            done[ig] = changed = true;
        }
    }
    reference out{std::string(static_cast<std::size_t>(n), 'n'), std::string(static_cast<std::size_t>(numcs), 'n')};
    for (int32_t cs : seeds) out.cscalc[static_cast<std::size_t>(cs - 1)] = 'y';
    for (int32_t ig = 1; ig <= n; ++ig) {
        if (!done[ig]) continue;
        out.doig[static_cast<std::size_t>(ig - 1)] = 'y';
        for (int32_t cs : at(ig).list)
            if (cs > 0) out.cscalc[static_cast<std::size_t>(cs - 1)] = 'y';
    }
    for (int32_t ig = 1; ig <= n; ++ig) {  // a LOOP statement runs with its region
        if (at(ig).kind != "lp") continue;
        const int32_t b = region_of[ig], e = region_end[ig];
        for (int32_t k = b + 1; k < e; ++k)
            if (done[k] && at(k).kind != "lp") out.doig[static_cast<std::size_t>(ig - 1)] = 'y';
    }
    return out;
}

class StatementPlan : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();

    std::pair<std::string, std::string> plan(const statement_plan::request& r) {
        mgrftd(r, errmes);
        EXPECT_EQ(errmes, std::string(60, ' '));
        return {letters(m.doig, m.numig), letters(m.cscalc, m.numcs)};
    }
};

TEST_F(StatementPlan, FirstPassOfTheMainModel) {
    build_main();
    const auto [doig, cscalc] = plan(all_on(19));
    // statement:  1234567890123456789
    EXPECT_EQ(doig, "ynyynyyyyyyyyyynnyy");
    EXPECT_EQ(cscalc, "yyyynyyynyy");
}

TEST_F(StatementPlan, MatchesTheReferenceInOrdinaryAndPostSimulationPasses) {
    struct pass_case {
        const char* what;
        std::function<void(statement_plan::request&)> set;
        const char* doig;  // hand-checked where given
    };
    // In a later step the displays and WRITEs fall away, so the assertions at 14 and 19 are what
    // keeps the chain to F and the READ of S alive. MAP and both random formulas drop out, as
    // nothing asks for them again.
    const std::vector<pass_case> cases = {
        {"first pass", [](auto&) {}, "ynyynyyyyyyyyyynnyy"},
        {"later step", [](auto& r) { r.kstep = 2; }, "ynyynnynynynnynnnny"},
        {"later subinterval, all displays", [](auto& r) { r.ksint = 2, r.dsalls = true; }, nullptr},
        {"later calculation, all writes", [](auto& r) { r.kmstsl = 3, r.wtalls = true; }, nullptr},
        {"extra statements without the model's own", [](auto& r) {
             r.numigo = 14, r.dodso = r.dowro = r.doaso = false; }, nullptr},
        {"no displays or assertions", [](auto& r) { r.dods = r.doas = false; }, nullptr},
        {"DOALLI later", [](auto& r) { r.kstep = 2, r.doalli = true; }, nullptr},
        {"post-simulation pass 1", [](auto& r) { r.kstep = 4, r.postsimpass1 = true; }, nullptr},
        {"post-simulation pass 1, few updated", [](auto& r) { r.postsimpass1 = true, r.numucs = 4; }, nullptr},
        {"post-simulation pass 3", [](auto& r) { r.kstep = 4, r.postsimpass3 = true; }, "nnnnnnnnnnnnnnnyynn"},
    };
    for (const pass_case& c : cases) {
        run_state::reset_all();
        build_main();
        statement_plan::request r = all_on(19);
        c.set(r);
        const auto [doig, cscalc] = plan(r);
        const bool fst = r.kstep == 1 && r.kmstsl == 1 && r.ksint == 1;
        // In the first pass the set mapping counts as needed from outside the statements, which
        // the reference cannot derive, so coefficient 10 is handed to it as a seed.
        const bool map_needed = r.postsimpass3 ? false : fst;  // its own set-mapping rule
        const reference ref = reference_plan(main_model(), 11, r, map_needed ? std::vector<int32_t>{10}
                                                                              : std::vector<int32_t>{},
                                             [](int32_t cs) { return cs == 10; });
        EXPECT_EQ(doig, ref.doig) << c.what;
        EXPECT_EQ(cscalc, ref.cscalc) << c.what;
        if (c.doig) {
            EXPECT_EQ(doig, c.doig) << c.what;
        }
    }
}

TEST_F(StatementPlan, AccurateComplementarityRunShowsEveryDisplayAndWrite) {
    const auto plan_of = [&](const std::function<void(statement_plan::request&)>& set) {
        run_state::reset_all();
        build_main();
        statement_plan::request r = all_on(19);
        // Past the first step displays and WRITEs are off by default, so what cpdoac turns on can
        // be seen. Once cpfstpasdoneaccrun is set as well, cpdoac has no effect.
        r.kstep = 2;
        set(r);
        return plan(r);
    };
    const auto every_step = plan_of([](auto& r) { r.dsalls = r.wtalls = true; });
    EXPECT_EQ(plan_of([](auto& r) { r.cpdoac = true; }), every_step);
    EXPECT_EQ(plan_of([](auto& r) { r.cpdoac = r.cpfstpasdoneaccrun = true; }), plan_of([](auto&) {}));
}

TEST_F(StatementPlan, FormulasWithoutLeftHandCoefficientRunOncePerRun) {
    struct once_case {
        const char* what;
        std::function<void(statement_plan::request&)> set;
        const char* doig;
    };
    // dopre says that the run has a preliminary pass, and prelim that this is it. The formula runs
    // in the preliminary pass if there is one and otherwise in the first pass; the READ follows
    // it, being there only for its sake.
    for (const once_case& c : std::vector<once_case>{
             {"preliminary pass of a run that has one", [](auto& r) { r.prelim = r.dopre = true; }, "yy"},
             {"first pass after a preliminary pass", [](auto& r) { r.dopre = true; }, "nn"},
             {"first pass of a run without one", [](auto&) {}, "yy"},
             {"later pass", [](auto& r) { r.kstep = 2; }, "nn"}}) {
        run_state::reset_all();
        build({{"rd", {1}}, {"fm", {-1, 1}}}, 1);
        statement_plan::request r = all_on(2);
        c.set(r);
        EXPECT_EQ(plan(r).first, c.doig) << c.what;
    }
}

TEST_F(StatementPlan, PreliminaryPassDoesSetsAndWhatTheirCoefficientsAllow) {
    build_main();
    statement_plan::request r = all_on(19);
    r.prelim = r.dopre = true;
    auto [doig, cscalc] = plan(r);
    // the SET needs S; WRITE 18 and ASSERTION 19 use only S, so the forward check runs them
    EXPECT_EQ(doig, "ynnnnynnnnnnnnnnnyy");
    EXPECT_EQ(cscalc, "nnnnnnnnnyy");

    mgbas1::vars().doasch = "n";  // assertions are not checked at all
    // The tables are not rebuilt in between, so this also checks that a new plan overwrites the
    // letters of the one before.
    std::tie(doig, cscalc) = plan(r);
    EXPECT_EQ(doig, "ynnnnynnnnnnnnnnnyn");

    mgbas1::vars().doasch = "y";
    r.dowr = false;
    std::tie(doig, cscalc) = plan(r);
    EXPECT_EQ(doig, "ynnnnynnnnnnnnnnnny");
}

TEST_F(StatementPlan, PostSimulationPass2RunsPostSimulationSetsAndAssertions) {
    build({{"rd", {1}, true},            // 1 post-simulation S
           {"st", {1}, true},            // 2
           {"rd", {2}, true},            // 3 T
           {"fm", {-1, 2}, true},        // 4 once-per-run formula over T
           {"fm", {-100, 1, 3}, true},   // 5 assertion on S and a non-post-simulation coefficient
           {"wr", {1}, true},            // 6
           {"wr", {1}}},                 // 7 not post-simulation: wrong part
          3);
    m.cspostsim(1) = m.cspostsim(2) = "y";
    statement_plan::request r = all_on(7);
    // The once-per-run formula at 4 runs although the step is 9: for post-simulation statements it
    // is this pass that counts, not the first step.
    r.kstep = 9;
    r.postsimpass2 = true;
    const auto [doig, cscalc] = plan(r);
    EXPECT_EQ(doig, "ynyyyyn");  // a SET is never carried out by the plan itself
    // Coefficient 3 stays off although the assertion lists it, as it is no post-simulation
    // coefficient and this pass does not calculate it.
    EXPECT_EQ(cscalc, "yyn");
}

TEST_F(StatementPlan, LoopRegionsAreWalkedOncePerStatement) {
    const stmt b = begin_loop(), e = end_loop();
    // Statement 3 uses coefficient 3, which statement 4 calculates only afterwards. In the loop
    // that need counts, and through 4 also the READ of 1. Without the loop the formula for 3 comes
    // too late for its use, so it and the READ stay off.
    const std::vector<stmt> in_loop = {{"rd", {1}}, b, {"fm", {2, 3}}, {"fm", {3, 1}}, e, {"ds", {2}}};
    const std::vector<stmt> no_loop = {{"rd", {1}}, {"fm", {2, 3}}, {"fm", {3, 1}}, {"ds", {2}}};
    const std::vector<stmt> marker = {{"rd", {1}},    {"rd", {4}},    b, {"fm", {-101, 4}},
                                      {"fm", {2, 3}}, {"fm", {3, 1}}, e, {"ds", {2}}};
    const std::vector<stmt> nested = {{"rd", {1}}, b, {"rd", {4}}, b, {"fm", {2, 3}}, e, {"fm", {3, 1}}, e,
                                      {"ds", {2}}};
    // The display needs 2, which nothing here calculates. With no other statement carried out, the
    // marker and both LOOP statements stay off.
    const std::vector<stmt> idle_loop = {{"rd", {1}}, b, {"fm", {-101, 1}}, {"fm", {3, 1}}, e, {"ds", {2}}};
    const std::vector<stmt> set_in_loop = {{"rd", {1}}, b, {"st", {1}}, e, {"ds", {2}}};
    struct loop_case {
        const char* what;
        const std::vector<stmt>* model;
        const char* doig;
        const char* cscalc;
    };
    for (const loop_case& c : std::vector<loop_case>{{"loop", &in_loop, "yyyyyy", "yyyn"},
                                                     {"same without a loop", &no_loop, "nyny", "nyyn"},
                                                     {"-101 marker", &marker, "yyyyyyyy", "yyyy"},
                                                     {"nested loops", &nested, "yynyyyyyy", "yyyn"},
                                                     {"nothing needed in the loop", &idle_loop, "nnnnny", "nynn"},
                                                     {"SET inside a loop", &set_in_loop, "nynny", "nyn"}}) {
        run_state::reset_all();
        build(*c.model, c.what == std::string("SET inside a loop") ? 3 : 4);
        const statement_plan::request r = all_on(static_cast<int32_t>(c.model->size()));
        const auto [doig, cscalc] = plan(r);
        EXPECT_EQ(doig, c.doig) << c.what;
        EXPECT_EQ(cscalc, std::string(c.cscalc).substr(0, static_cast<std::size_t>(m.numcs))) << c.what;
        // The reference turns a LOOP statement on only for marked statements inside it, and it
        // marks no SET, so this model is held to the written letters alone.
        if (c.model != &set_in_loop) {
            const reference ref = reference_plan(*c.model, m.numcs, r, {}, [](int32_t) { return false; });
            EXPECT_EQ(doig, ref.doig) << c.what;
            EXPECT_EQ(cscalc, ref.cscalc) << c.what;
        }
    }
}

TEST_F(StatementPlan, RandomFormulasRunTogetherInTheDrawingPass) {
    const std::vector<stmt> s = {{"fm", {1}, false, true}, {"fm", {2}, false, true}, {"fm", {3}, false, true},
                                 {"fm", {4}, false, true}, {"ds", {2}}};
    struct random_case {
        const char* what;
        std::function<void(statement_plan::request&)> set;
        const char* doig;
    };
    // The display needs 2. In the first pass formula 1, before it, is drawn as well, while 3 and 4
    // come after the last one needed. dsalls keeps the display alive in the later pass; without it
    // nothing would be needed.
    for (const random_case& c : std::vector<random_case>{
             {"first pass: the needed one and every one before it", [](auto&) {}, "yynny"},
             {"later pass: only the needed one", [](auto& r) { r.kstep = 2, r.dsalls = true; }, "nynny"},
             {"preliminary pass: nothing needed, nothing drawn",
              [](auto& r) { r.prelim = r.dopre = true; }, "nnnnn"}}) {
        run_state::reset_all();
        build(s, 4);
        statement_plan::request r = all_on(5);
        c.set(r);
        const auto [doig, cscalc] = plan(r);
        EXPECT_EQ(doig, c.doig) << c.what;
        const reference ref = reference_plan(s, 4, r, {}, [](int32_t) { return false; });
        EXPECT_EQ(doig, ref.doig) << c.what;
        EXPECT_EQ(cscalc, ref.cscalc) << c.what;
    }
}

TEST_F(StatementPlan, CoefficientsThePassMustDeliver) {
    // Only READ 5 of E can be turned on, and only through these needs.
    struct seed_case {
        const char* what;
        std::function<void(statement_plan::request&, mrmgcom1::variables&)> set;
        bool e_needed;
    };
    // The lists of the variables lie end to end in csmvc: counts {2, 1} over {1, 2, 5} give
    // variable 1 the coefficients 1 and 2, and variable 2 the coefficient 5. So E is needed when
    // variable 2 is marked in smnd, not when variable 1 is.
    const auto variables = [](mrmgcom1::variables& m, std::vector<int32_t> ncsmvc, std::vector<int32_t> csmvc) {
        m.numvc = static_cast<int32_t>(ncsmvc.size());
        m.smnd.assign(m.numvc, "n");
        m.vclev.assign(m.numvc, 0);
        m.ncsmvc.assign(m.numvc, 0);
        for (int32_t v = 1; v <= m.numvc; ++v) m.ncsmvc(v) = ncsmvc[static_cast<std::size_t>(v - 1)];
        m.csmvc.assign(static_cast<int64_t>(csmvc.size()), 0);
        for (std::size_t k = 0; k < csmvc.size(); ++k) m.csmvc(static_cast<int64_t>(k) + 1) = csmvc[k];
    };
    const std::vector<seed_case> cases = {
        {"work files in a simulation", [](auto& r, auto& m) { r.kstep = 2, r.pgdsim = true, m.csnud(5) = "y"; }, true},
        {"work files: not in the preliminary pass",
         [](auto& r, auto& m) { r.prelim = true, r.pgdsim = true, m.csnud(5) = "y"; }, false},
        {"submatrix of a needed variable",
         [&](auto& r, auto& m) { r.doeq = true, variables(m, {2, 1}, {1, 2, 5}), m.smnd(2) = "y"; }, true},
        {"submatrix of a variable not needed",
         [&](auto& r, auto& m) { r.doeq = true, variables(m, {2, 1}, {1, 2, 5}), m.smnd(1) = "y"; }, false},
        {"levels in the first pass",
         [&](auto& r, auto& m) { r.dolev = true, variables(m, {0}, {}), m.vclev(1) = 5; }, true},
        {"homogeneity test in the first pass",
         [&](auto&, auto& m) { mgbas1::vars().homotypetocheck = "r", variables(m, {0}, {}), m.vclev(1) = 5; }, true},
        {"levels after the first pass",
         [&](auto& r, auto& m) { r.kstep = 2, r.dolev = true, variables(m, {0}, {}), m.vclev(1) = 5; }, false},
        {"coefficient files, updated ones", [](auto& r, auto&) { r.alluc1 = true, r.numucs = 5; }, true},
        {"coefficient files, beyond the updated ones", [](auto& r, auto&) { r.alluc1 = true, r.numucs = 4; }, false},
        {"coefficient files, every one", [](auto& r, auto&) { r.alluc2 = r.slcasc = true, r.numucs = 4; }, true},
        {"coefficient files, never calculated", [](auto& r, auto& m) { r.alluc2 = true, m.csow(5) = true; }, false},
        {"set mapping of kind p", [](auto&, auto& m) { m.csmpdm(5) = m.csmpcd(5) = 1, m.csmptp(5) = "sp"; }, true},
    };
    for (const seed_case& c : cases) {
        run_state::reset_all();
        build_main();
        statement_plan::request r = all_on(19);
        // The changes come after build_main(), which would otherwise overwrite them.
        c.set(r, m);
        plan(r);
        EXPECT_EQ(m.cscalc(5) == "y", c.e_needed) << c.what;
        EXPECT_EQ(m.doig(5) == "y", c.e_needed) << c.what;
    }
}

TEST_F(StatementPlan, PairedReadsAndTableWrites) {
    // READs 1, 2 and 4 share the second entry 7; 3 has another one.
    build({{"rd", {1, 7}}, {"rd", {2, 7}}, {"rd", {3, 8}}, {"rd", {4, 7}}, {"wr", {6}, false, false, "T"},
           {"ds", {2}}},
          8);
    // Letter T is accepted only with a table type; the coefficients then come from cvwritetable, 3
    // and 5, and not from the WRITE's own list, so 6 stays off.
    m.wrtabletype(1) = "t";
    m.numcvwritetable(1) = 2;
    m.cvwritetable[0] = 3;
    m.cvwritetable[1] = 5;
    statement_plan::request r = all_on(6);
    auto [doig, cscalc] = plan(r);
    EXPECT_EQ(doig, "yyynyy");  // 2 needed; 1 paired before it; 4 comes after: not in the first pass
    // A READ run for pairing alone does not mark its coefficient: READ 1 is carried out, yet
    // coefficient 1 stays off, and so does the shared second entry 7.
    EXPECT_EQ(cscalc, "nyynynnn");
    r.kstep = 2;
    r.wtalls = r.dsalls = true;
    std::tie(doig, cscalc) = plan(r);
    EXPECT_EQ(doig, "nyynyy");  // no pairing after the first pass
}

TEST_F(StatementPlan, DebugSwitchListsTheLetters) {
    build({{"rd", {1}}, {"ds", {1}}}, 1);
    mgdebg::debg(176) = 1;
    const auto o = run_state::run([&] { mgrftd(all_on(2), errmes); });
    EXPECT_TRUE(run_state::contains(o.out, "DOIG values at end of MGRFTD:\n y\n y\n")) << o.out;
}

TEST_F(StatementPlan, TableFaultsStopTheRun) {
    // The lambda owns its copies of the model and of the change, because it runs later, inside
    // expect_stops. The change comes after build(), so that it can damage finished tables; an
    // empty one is skipped.
    const auto stops = [](std::vector<stmt> s, std::function<void(statement_plan::request&)> set = {}) {
        return [s = std::move(s), set = std::move(set)](std::string& e) {
            build(s, 9);
            statement_plan::request r = all_on(static_cast<int32_t>(s.size()));
            if (set) set(r);
            mgrftd(r, e);
        };
    };
    model_tests::expect_stops({
        {"prelim with DOALLI", stops({}, [](auto& r) { r.prelim = r.doalli = true; }), "E-PRELIM/DOALLI problem",
         "MGRFTD"},
        {"display of two", stops({{"ds", {1, 2}}}), "E-Expect NCSRIG=1 for display", "MGRFTD"},
        {"zd of two", stops({{"zd", {1, 2}}}), "E-NCSIV/zd problem", "MGRFTD"},
        {"write letter", stops({{"wr", {1}, false, false, "x"}}), "E-Expect WRVLTP to be c or v", "MGRFTD"},
        {"write T without a table", stops({{"wr", {1}, false, false, "T"}}), "E-Expect WRVLTP to be c or v",
         "MGRFTD"},
        {"formula marker 0", stops({{"fm", {0, 1}}}), "E-Unexpected CSNO here: 0", "MGRFTD"},
        {"formula marker -7", stops({{"fm", {-7}}}), "E-Unexpected CSNO here: -7", "MGRFTD"},
        {"RAS of five", stops({{"fm", {1, 2, 3, 4, 5}}, {"ds", {1}}},
                              [](auto&) { mrmgcom1::vars().fmhasras(1) = "y"; }),
         "E-Unexpected NCSIV for RAS formula", "MGRFTD"},
        {"non-positive right-hand side", stops({{"fm", {1, 2, 0}}, {"ds", {1}}}),
         "E-Expect CSRIG positive except on PostSimPass3 or 2", "MGRFTD"},
        {"LOOP end after its begin", stops({begin_loop(), end_loop()},
                                           [](auto&) { mrmgcom1::vars().loopigarray[1].matchingigno = 2; }),
         "E-LOOP statement without its LOOP entry", "MGRFTD"},
        {"LOOP statement beyond the LOOP entries",
         stops({begin_loop(), end_loop()}, [](auto&) { mrmgcom1::vars().igtbn(2) = 3; }),
         "E-LOOP statement without its LOOP entry", "MGRFTD"},
    });
}

TEST_F(StatementPlan, RasFormulaRunsForItsAdjustmentCoefficients) {
    // Entry k of the formula is coefficient k, so needed_cs is also the position in the list.
    // Position 7 counts for "y" and position 4 does not; for "Y" position 4 counts and position 8
    // does not.
    for (const auto& [letter, needed_cs, doig] : std::vector<std::tuple<std::string, int32_t, std::string>>{
             {"y", 7, "yy"}, {"y", 4, "ny"}, {"Y", 4, "yy"}, {"Y", 8, "ny"}}) {
        run_state::reset_all();
        build({{"fm", {1, 2, 3, 4, 5, 6, 7, 8}}, {"ds", {needed_cs}}}, 8);
        m.fmhasras(1) = letter;
        const auto [got, cscalc] = plan(all_on(2));
        EXPECT_EQ(got, doig) << letter << needed_cs;
    }
    run_state::reset_all();
    // Nothing displays the result, yet the length of 5 stops the plan, so it is checked whether or
    // not the formula is needed.
    build({{"fm", {1, 2, 3, 4, 5}}}, 5);
    m.fmhasras(1) = "Y";
    const auto o = run_state::must_stop([&] { mgrftd(all_on(1), errmes); });
    EXPECT_TRUE(run_state::contains(o.out, "  [NCSIV=5]")) << o.out;
}

// The coefficients whose initial values are range-tested come from the table file.
class StatementPlanRangeTest : public har_test::har_test {};

TEST_F(StatementPlanRangeTest, FirstPassReadsTheRangeTestedCoefficients) {
    constexpr int32_t axtun = 73;
    axread_test::write_table_file(axtun, "model.axt",
                                  {{"CSRC", axread_test::texts(1, {"n", "n", "n", "n", "y", "n", "n", "n", "n", "n", "n"})}});
    axread_test::open_table_file(axtun, "model.axt");
    std::string errmes(60, ' ');
    // E has no other use, so its READ shows the range test alone. The mark in the table file
    // counts only with inrtst on and in the first pass.
    for (const auto& [kstep, inrtst, e_read] :
         std::vector<std::tuple<int32_t, bool, bool>>{{1, true, true}, {1, false, false}, {2, true, false}}) {
        build_main();
        statement_plan::request r = all_on(19);
        r.axtun = axtun;
        r.inrtst = inrtst;
        r.kstep = kstep;
        mgrftd(r, errmes);
        EXPECT_EQ(mrmgcom1::vars().doig(5) == "y", e_read) << kstep << inrtst;
        EXPECT_EQ(mrmgcom1::vars().cscalc(5) == "y", e_read) << kstep << inrtst;
    }
    ::har_test::close_har(axtun);
}

// A range test of a coefficient that the table file marks never calculated: the first pass
// cannot give the test its initial values.
TEST_F(StatementPlanRangeTest, ARangeTestOfACoefficientNeverCalculatedIsRefused) {
    constexpr int32_t axtun = 73;
    axread_test::write_table_file(axtun, "model.axt",
                                  {{"CSRC", axread_test::texts(1, {"n", "n", "n", "n", "y", "n", "n", "n", "n", "n", "n"})}});
    axread_test::open_table_file(axtun, "model.axt");
    build_main();
    auto& m = mrmgcom1::vars();
    m.csow(5) = true;
    // build() does not size csnam, and the message quotes the name.
    m.csnam.assign(m.numcs, "");
    m.csnam(5) = "TESTED";
    statement_plan::request r = all_on(19);
    r.axtun = axtun;
    r.inrtst = true;
    std::string errmes(60, ' ');
    const auto o = run_state::must_stop([&] { mgrftd(r, errmes); });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "Header 'CSRC' of auxiliary table file 'model.axt': entry 5 is \"y\", a "
                                           "range test of coefficient 'TESTED', which header 'CSOW' marks never "
                                           "calculated, where the test checks its initial values."))
        << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "(E-Bad auxiliary table file)")) << o.out;
    ::har_test::close_har(axtun);
}

}  // namespace
