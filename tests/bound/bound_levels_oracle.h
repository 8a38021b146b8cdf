// The test_bound model in levels, written independently of the program, in double precision:
// a held price PSTD with a floor PFLR under it and the market price PMRK,
//   GSUP = PSTD - PMRK,  PSTD >= PFLR,  GSUP >= 0,  (PSTD - PFLR) GSUP = 0,
// that is PSTD = max(PFLR, PMRK). A percentage shock x to PMRK is spread over a
// subinterval so that the market price moves in a straight line, PMRK(t) = PMRK0 (1 + x t/100)
// for t from 0 to 1; the floor becomes active where that line meets it. Also the model
// linearised at the start (one Johansen step) for the plain runs, and the fixture that runs
// the program on the database its committed writer gives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"

namespace bound_test {

namespace fs = std::filesystem;

// A file of the model's folder, whole.
inline std::string model_file(const std::string& name) {
    std::ifstream in(std::string(BOUND_MODEL_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How often a line or phrase occurs in what a run wrote.
inline int count(const std::string& text, const std::string& part) {
    return static_cast<int>(test_support::count_of(text, part));
}

// The three values of the database (headers PMRK, PSTD and PFLR).
struct database {
    double pmrk = 0.0, pstd = 0.0, pflr = 0.0;
};

// The values the committed database writer is meant to write.
constexpr database written{4.0, 4.0, 3.0};

inline database read_database(const std::map<std::string, har_test::dumped>& h) {
    database d;
    EXPECT_TRUE(h.contains("PMRK") && h.contains("PSTD") && h.contains("PFLR"));
    if (!h.contains("PMRK") || !h.contains("PSTD") || !h.contains("PFLR")) return d;
    d.pmrk = h.at("PMRK").reals().at(0);
    d.pstd = h.at("PSTD").reals().at(0);
    d.pflr = h.at("PFLR").reals().at(0);
    return d;
}

// The state of the floor: 1 on it (the floor above the market price), 2 above it. A market
// price exactly on the floor is state 2.
constexpr int state_of(double pflr, double market) { return pflr > market ? 1 : 2; }

struct levels {
    double pmrk = 0.0, pstd = 0.0, gsup = 0.0;
    int state = 2;
};

// The solution of the levels model for the market price `market` (the floor from `d`).
inline levels solve(const database& d, double market) {
    levels l;
    l.pmrk = market;
    l.pstd = std::max(d.pflr, market);
    l.gsup = l.pstd - l.pmrk;
    l.state = state_of(d.pflr, market);
    return l;
}

// The market price at fraction t of a subinterval that moves it by x per cent.
inline double market_at(const database& d, double x, double t) { return d.pmrk * (1.0 + x * t / 100.0); }

inline levels solve_at(const database& d, double x, double t) { return solve(d, market_at(d, x, t)); }

// The fraction of the subinterval at which the market price meets the floor, when it does
// inside (0, 1]: PMRK0 (1 + x t/100) = PFLR.
inline std::optional<double> crossing(const database& d, double x) {
    if (x == 0.0) return std::nullopt;
    const double t = 100.0 * (d.pflr / d.pmrk - 1.0) / x;
    if (!(t > 0.0 && t <= 1.0)) return std::nullopt;
    return t;
}

// The step of an n-step run (from 1) in which the crossing at fraction t lies, and how far
// into that step it lies (from 0 to 1); a crossing on a step's end belongs to that step.
struct step_position {
    int step = 0;
    double into = 0.0;
};

inline step_position position_in_steps(double t, int n) {
    const double at = t * n;
    step_position p;
    p.step = static_cast<int>(std::ceil(at));
    p.into = at - (p.step - 1);
    return p;
}

// The residuals of the levels model at `l`: the support's definition, and the three
// conditions of the floor (each 0 when it holds, else how far it is broken).
struct residuals {
    double support = 0.0, below_floor = 0.0, negative_support = 0.0, complementarity = 0.0;
};

inline residuals check(const database& d, const levels& l) {
    residuals r;
    r.support = l.gsup - (l.pstd - l.pmrk);
    r.below_floor = std::max(0.0, d.pflr - l.pstd);
    r.negative_support = std::max(0.0, -l.gsup);
    r.complementarity = (l.pstd - d.pflr) * l.gsup;
    return r;
}

// The percentage changes and the change of the support from `from` to `to`.
struct changes {
    double p_mrk = 0.0, p_std = 0.0, c_sup = 0.0;
};

inline changes between(const levels& from, const levels& to) {
    return {100.0 * (to.pmrk / from.pmrk - 1.0), 100.0 * (to.pstd / from.pstd - 1.0), to.gsup - from.gsup};
}

// ---- The model linearised at the start -----------------------------------------------------
//
// dGSUP = PSTD p_std/100 - PMRK p_mrk/100; in state 2 the support is held: dGSUP = -GSUP d,
// in state 1 the held price is held on its floor: PSTD p_std/100 = (PFLR - PSTD) d, with d the
// correction shock of the states ($del_Comp) and the dummy 0. One of p_mrk and p_std is
// exogenous with the shock `shock`; the other and the support's change follow.
enum class exogenous { market, held };

inline changes johansen(const database& d, exogenous x, double shock, double correction = 0.0) {
    const double gsup = d.pstd - d.pmrk;
    const int state = state_of(d.pflr, d.pstd - gsup);
    changes c;
    if (x == exogenous::market) {
        c.p_mrk = shock;
        if (state == 2) {
            c.c_sup = -gsup * correction;
            c.p_std = 100.0 * (c.c_sup + d.pmrk * shock / 100.0) / d.pstd;
        } else {
            c.p_std = 100.0 * (d.pflr - d.pstd) * correction / d.pstd;
            c.c_sup = d.pstd * c.p_std / 100.0 - d.pmrk * shock / 100.0;
        }
    } else {
        // With the held price exogenous only state 2 determines the market price.
        c.p_std = shock;
        c.c_sup = -gsup * correction;
        c.p_mrk = 100.0 * (d.pstd * shock / 100.0 - c.c_sup) / d.pmrk;
    }
    return c;
}

// An Euler run of the linearised model without the approximate run's redo: n steps, each the
// model linearised at the levels the step starts from, in the state those levels give; the
// market price moves along its line in n equal steps, the correction by correction/n in each.
// The floor is only seen at a step's start, so the held price falls past it in the step that
// crosses it and the correction then pulls it back by a share of the gap in each later step.
struct euler_result {
    changes total;
    levels end;
    std::vector<int> states;  // the state each step is taken in
};

inline euler_result euler_steps(const database& d, double x, int n, double correction) {
    euler_result r;
    database at = d;
    for (int k = 1; k <= n; ++k) {
        const double market = d.pmrk * (1.0 + x * k / (100.0 * n));
        r.states.push_back(state_of(at.pflr, at.pstd - (at.pstd - at.pmrk)));
        const changes c = johansen(at, exogenous::market, 100.0 * (market / at.pmrk - 1.0), correction / n);
        at.pstd *= 1.0 + c.p_std / 100.0;
        at.pmrk = market;
    }
    const levels start{d.pmrk, d.pstd, d.pstd - d.pmrk, state_of(d.pflr, d.pmrk)};
    r.end = {at.pmrk, at.pstd, at.pstd - at.pmrk, state_of(at.pflr, at.pmrk)};
    r.total = between(start, r.end);
    return r;
}

// ---- The program run beside the oracle -----------------------------------------------------

// The results of each variable all of whose components are endogenous, by name, from the
// Solution file's cumulative results.
using results = std::map<std::string, double>;

inline results results_of(const std::map<std::string, har_test::dumped>& h) {
    results out;
    EXPECT_TRUE(h.contains("VARS") && h.contains("ORND") && h.contains("CUMS"));
    if (!h.contains("VARS") || !h.contains("ORND") || !h.contains("CUMS")) return out;
    const std::vector<std::string> names = h.at("VARS").texts();
    const std::vector<std::string>& counts = h.at("ORND").values;
    const std::vector<float> values = h.at("CUMS").reals();
    std::size_t at = 0;
    for (std::size_t k = 0; k < names.size() && k < counts.size(); ++k) {
        if (std::stoul(counts[k]) == 0) continue;
        if (at < values.size()) out[names[k]] = values[at++];
    }
    EXPECT_EQ(at, values.size());
    return out;
}

inline std::string command_file(const std::string& name, const std::string& body) {
    return "file BNDDATA = test_bound.har ;\nupdated file BNDDATA = " + name + "-upd.har ;\nsolution file = " + name +
           " ;\nlog file = " + name + ".log ;\n" + body + "verbal description = " + name + " ;\n";
}

class bound_run : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override {
        const auto r = test_support::run_child(BOUND_DATABASE_PROGRAM, {"test_bound.har"}, dir.str());
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        fs::create_directories(dir.file("tmp"));
    }

    test_support::child_result run(const std::string& name, const std::string& cmf) {
        std::ofstream(dir.file(name + ".cmf")) << cmf;
        return test_support::run_child(BOUND_PROGRAM, {"-cmf", name + ".cmf"}, dir.str(), "",
                                       {"TEMP=" + dir.file("tmp")});
    }

    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        return har_test::headers_of(dir.str(), file);
    }
};

}  // namespace bound_test
