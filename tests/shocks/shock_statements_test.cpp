// Shock statements read by the Command-file reader and turned into one shock list: the order
// of the forms, the merge in column order, levels forms and Rate%, additional and target
// shocks, values from lists, files, coefficients and "select from", the automatic shocks and
// the refusals. Expected lists are worked out by hand from the model below.
#include "shocks/shock_statements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "closure/closure_analysis.h"
#include "cmdfile/cmdfile_fixture.h"
#include "files/sequential_files.h"
#include "rwd/rwd_data_model.h"
#include "tables/condensation_tables.h"

namespace {

using run_state::contains;
using rwd_data_model::data;

// Condensed variables over the sets REG (usa, eu, row) and COM (food, mfg):
//   1 qx(REG,COM) percentage change, columns 1-6, levels V(REG,COM) = 100 200 50 80 0 40,
//     exogenous in components 1-4 only;
//   2 pc(COM) percentage change, columns 7-8, no levels values;
//   3 dv(REG) change, columns 9-11, ORIG_LEVEL 50;
//   4 tax percentage change, column 12, ORIG_LEVEL 1.2 (the power of a 20 % rate).
void fill_model() {
    rwd_data_model::build();
    auto& m = mrmgcom1::vars();
    m.numvc = m.mmnvc = 4;
    m.vcnam = {fixed::make("qx", 15), fixed::make("pc", 15), fixed::make("dv", 15), fixed::make("tax", 15)};
    m.vclev = {1, 0, -1, -1};
    m.vclevc = {fixed::blanks(16), fixed::blanks(16), fixed::make("50", 16), fixed::make("1.2", 16)};
    m.cscalc.assign(m.numcs, "y");
    m.cssize.assign(m.numcs, 0);
    m.cssize(1) = 6;
    data().v = {100.0f, 200.0f, 50.0f, 80.0f, 0.0f, 40.0f};
    auto& c = pvinc1::vars();
    c.numcvc = c.mmncvc = 4;
    c.cvcnam = {fixed::make("qx", 15), fixed::make("pc", 15), fixed::make("dv", 15), fixed::make("tax", 15)};
    c.cvcncp = {6, 2, 3, 1};
    c.cvcnin = {2, 1, 1, 0};
    c.cvcstn = {1, 2, 2, 1};
    c.colbfc = {0, 6, 8, 11};
    c.cvctp = {std::string("p"), std::string("p"), std::string("c"), std::string("p")};
    c.cvcvpqtype = {std::string("q"), std::string("p"), std::string("v"), std::string("n")};
    c.cvclvn = {fixed::blanks(12), fixed::blanks(12), fixed::blanks(12), fixed::blanks(12)};
}

// A fifth condensed variable without arguments, after column 12.
void add_variable(const std::string& name, int32_t size, const std::string& type) {
    auto& c = pvinc1::vars();
    c.numcvc = c.mmncvc = 5;
    c.cvcnam.store().push_back(fixed::make(name, 15));
    c.cvcncp.store().push_back(size);
    c.cvcnin.store().push_back(0);
    c.colbfc.store().push_back(12);
    c.cvctp.store().push_back(type);
    c.cvcvpqtype.store().push_back("n");
    c.cvclvn.store().push_back(fixed::blanks(12));
}

struct result {
    run_state::outcome o;
    std::vector<int32_t> shkcmp, shockl;
    std::vector<float> shock;
    std::string sset;
};

class ShockStatements : public cmdfile_test::fixture {
protected:
    // Reads `text` as the Command file and processes its shock statements.
    // extend_model changes the model after it is filled.
    result run(const std::string& text, char homogeneity = ' ', bool autshk = false,
               const std::function<void()>& extend_model = [] {}) {
        const auto read_outcome = read(text);
        EXPECT_EQ(read_outcome.status, -1) << read_outcome.out;
        fill_model();
        extend_model();
        kvscmp(errmes);
        kvscmf(true, errmes);
        kvsrec(false, errmes);
        shock_file file;
        kvunit("new", file.shkun, errmes);
        shock_list out;
        out.shockl.assign(12, 0);
        out.shock.assign(static_cast<std::size_t>(mmshk), 0.0f);
        const cmchsh_args a{.autohomosimtodo = homogeneity, .autshk = autshk, .ssinav = ssinav, .numucs = 5, .exocom = exocom,
                            .exolis = exolis, .texlis = static_cast<int32_t>(exolis.size())};
        result r;
        errmes = fixed::blanks(256);
        r.o = run_state::run([&] { cmchsh(a, out, file, errmes); });
        r.shkcmp = out.shkcmp;
        r.shockl.assign(out.shockl.begin(), out.shockl.begin() + out.tshlis);
        r.shock.assign(out.shock.begin(), out.shock.begin() + out.tshock);
        r.sset = out.sset;
        return r;
    }

    std::vector<int32_t> exocom{4, 2, 3, 1};
    std::vector<int32_t> exolis{1, 2, 3, 4};
    bool ssinav = true;
    int32_t mmshk = 30;
};

TEST_F(ShockStatements, FormsAreTakenInOrderAndMergedInColumnOrder) {
    struct row {
        std::string file;
        std::vector<int32_t> shkcmp, shockl;
        std::vector<float> shock;
        std::string sset;
        std::vector<std::string> messages;  // in this order
    };
    const std::vector<row> rows{
        // Taken as: shock pc 2, shock qx 3 2, shock dv, final_level qx 1 (level 100 to 110),
        // ashock qx 2 (10 then 5 more per cent: 1.10 x 1.05 - 1).
        {"ashock qx 2 = 5 ;\nshock pc 2 = 4 ;\nfinal_level qx 1 = 110 ;\nshock qx 3 2 = uniform 10 ;\n"
         "shock dv = 1 2 3 ;\n",
         {3, 1, 3, 0},
         {1, 2, 3, 2},
         {10.0f, 15.5f, 10.0f, 4.0f, 1.0f, 2.0f, 3.0f},
         "yyynnnnyyyyn",
         {"FINAL_LEVEL STATEMENTS", "ADDITIONAL SHOCKS (ashocks)", "(Accumulated shock for component number 2 of"}},
        // dv has the level 50: apercent_change 10 after a shock of 20 is 10 % of 70 = 7, so 27;
        // achange adds a new column; tshock replaces 4; tfinal_level qx 1 from 100 to 120.
        {"tfinal_level qx 1 = 120 ;\ntshock dv 3 = 3 ;\napercent_change dv 1 = 10 ;\nachange dv 2 = 5 ;\n"
         "shock dv 1 = 20 ;\nshock dv 3 = 4 ;\n",
         {1, 0, 3, 0},
         {1},
         {20.0f, 27.0f, 5.0f, 3.0f},
         "ynnnnnnnyyyn",
         {"ADDITIONAL CHANGE STATEMENTS (AChange)", "ADDITIONAL PERCENT_CHANGE STATEMENTS (APercent_Change)",
          "TARGET SHOCKS (tshocks)", "(Target shock of", "overrides other shock to this.)",
          "TARGET FINAL_LEVEL STATEMENTS (TFinal_Level)"}},
    };
    for (const auto& w : rows) {
        fresh();
        const result r = run(w.file);
        ASSERT_EQ(r.o.status, -1) << w.file << r.o.out;
        EXPECT_EQ(r.shkcmp, w.shkcmp) << w.file;
        EXPECT_EQ(r.shockl, w.shockl) << w.file;
        EXPECT_EQ(r.shock, w.shock) << w.file;
        EXPECT_EQ(r.sset, w.sset) << "additional and target marks end as shocked";
        std::size_t at = 0;
        for (const auto& m : w.messages) {
            at = r.o.out.find(m, at);
            EXPECT_NE(at, std::string::npos) << m << "\n" << r.o.out;
            if (at == std::string::npos) break;
        }
    }
}

TEST_F(ShockStatements, LevelsFormsOnShockedColumns) {
    struct row {
        std::string statements;
        std::vector<float> shock;
    };
    const std::vector<row> rows{
        // achange 5 at the level 100 moved by 25 %: 100 x 5 / 125 = 4, then 1.25 x 1.04 - 1.
        {"shock qx 1 = 25 ;\nachange qx 1 = 5 ;\n", {30.0f}},
        // apercent_change on a change variable: 10 % of 50 + 20.
        {"shock dv 2 = 20 ;\napercent_change dv 2 = 10 ;\n", {27.0f}},
        // A target level is reached from the level before the simulation, not the shocked one.
        {"shock qx 1 = 10 ;\ntfinal_level qx 1 = 120 ;\n", {20.0f}},
        {"change qx 2 = 50 ;\ntpercent_change qx 2 = 3 ;\n", {3.0f}},
    };
    for (const auto& r : rows) {
        fresh();
        const result out = run(r.statements);
        ASSERT_EQ(out.o.status, -1) << r.statements << out.o.out;
        EXPECT_EQ(out.shock, r.shock) << r.statements;
    }
}

TEST_F(ShockStatements, TargetOnlyOnShockedColumnsAddsNothingAndEchoesAtMostTen) {
    const result r = run(
        "shock qx 1-4 = 1 2 3 4 ;\n"
        "tshock qx 1-4 = 9 8 7 6 ;\n");
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shock, (std::vector<float>{9.0f, 8.0f, 7.0f, 6.0f}));
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{4, 0, 0, 0}));
    EXPECT_EQ(r.shockl, (std::vector<int32_t>{1, 2, 3, 4}));

    // Twelve target values on shocked columns: ten echoed, then one notice.
    exocom.push_back(12);
    const auto twelve = [] { add_variable("big", 12, "p"); };
    fresh();
    const std::string statements = "shock big = uniform 1 ;\ntshock big = uniform 2 ;\n";
    // The target statement needs room for the list, its free places and its values: 36. Room
    // for 30 grows to that; room for 36 is enough as it is. The shocks are the same.
    const result short_of_room = run(statements, ' ', false, twelve);
    ASSERT_EQ(short_of_room.o.status, -1) << short_of_room.o.out;
    EXPECT_EQ(short_of_room.shock, std::vector<float>(12, 2.0f));
    fresh();
    mmshk = 36;
    const result big = run(statements, ' ', false, twelve);
    ASSERT_EQ(big.o.status, -1) << big.o.out;
    EXPECT_EQ(big.shock, std::vector<float>(12, 2.0f));
    EXPECT_EQ(big.o.out, short_of_room.o.out);
    std::size_t echoed = 0;
    for (std::size_t at = big.o.out.find("(Target shock of"); at != std::string::npos;
         at = big.o.out.find("(Target shock of", at + 1))
        ++echoed;
    EXPECT_EQ(echoed, 10u) << big.o.out;
    EXPECT_TRUE(contains(big.o.out, "[Will no longer echo target shock values for this shock statement.  Have "
                                    "already echoed 10 values.]"))
        << big.o.out;
}

TEST_F(ShockStatements, ValuesFromRateFilesCoefficientsAndSelect) {
    std::ofstream("pc.txt") << "2 ;\n0.5 -0.5\n";
    const result r = run(
        "shock tax = rate% 10 ;\n"
        "shock pc = file pc.txt ;\n"
        "shock qx(REG,\"food\") = coefficient V(REG,\"food\") ;\n"
        "shock dv = select from 7 8 9 ;\n");
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{3, 2, 3, 1}));
    EXPECT_EQ(r.shockl, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(r.shock.size(), 9u);
    // Rate% 10 on a 20 % rate: 22 %, power 1.22, 100 x (1.22 - 1.2) / 1.2.
    EXPECT_NEAR(r.shock[8], 100.0 * (1.22 - 1.2) / 1.2, 1e-4);
    EXPECT_EQ(std::vector<float>(r.shock.begin(), r.shock.begin() + 8),
              (std::vector<float>{100.0f, 200.0f, 50.0f, 0.5f, -0.5f, 7.0f, 8.0f, 9.0f}));
}

TEST_F(ShockStatements, SelectFromPicksTheExogenousComponentsOfAPartlyExogenousVariable) {
    const result r = run("shock qx = select from 1 2 3 4 5 6 ;\n");
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{4, 0, 0, 0}));
    EXPECT_EQ(r.shockl, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.shock, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST_F(ShockStatements, BadStatementsAreRefused) {
    struct refusal {
        std::string text;
        std::string message;
    };
    const std::vector<refusal> cases{
        {"shock qx 2 = 1 ;\npercent_change qx 2 = 1 ;\n", "E-Some components specified more than once in SHOCK statements."},
        {"ashock qx 2 = 1 ;\nachange qx 2 = 1 ;\n", "E-Some components specified more than once in ASHOCK statements."},
        {"ashock qx 2 = 1 ;\ntshock qx 2 = 1 ;\n",
         "E-Some components specified more than once in TSHOCK and or ASHOCK statements."},
        {"shock qx 5 = 1 ;\n", "is not exogenous"},
        {"shock nope = 1 ;\n", "' is not one of the variables."},
        {"shock pc = 50 -101 ;\n", "E-Percentage shock below -100%"},
        {"shock qx 1 = 50 ;\napercent_change qx 1 = -150 ;\n", "E-Percentage shock below -100%"},
        {"shock pc 1 = -60 ;\nashock pc 1 = -50 ;\nashock pc 2 = 1 ;\n", ""},
        {"final_level pc 1 = 3 ;\n", "E-Values of coeff not available"},
        {"shock dv = rate% 3 ;\n", "E-Change variables not allowed with Rate%"},
        {"shock qx 1 2 ;\n", " Expected '=' but found ';'."},
        {"shock qx(REG,\"food\") = coefficient V ;\n", "E-Var and coeff args do not match"},
        {"rest exogenous ;\n", "E-No shock statements"},
    };
    for (const auto& c : cases) {
        fresh();
        const result r = run(c.text);
        if (c.message.empty()) {
            // -60 % then -50 % more: 0.4 x 0.5 - 1 = -80 %, accepted.
            EXPECT_EQ(r.o.status, -1) << c.text << r.o.out;
            EXPECT_EQ(r.shock, (std::vector<float>{-80.0f, 1.0f})) << c.text;
            continue;
        }
        EXPECT_EQ(r.o.status, 1) << c.text << r.o.out;
        EXPECT_TRUE(contains(r.o.out, c.message)) << c.text << r.o.out;
    }
}

// Random sequences of shock, ashock and tshock statements against a map from column to value
// updated by the rules of each class, in the order the classes are taken.
TEST_F(ShockStatements, RandomStatementsAgreeWithAColumnMap) {
    struct variable {
        std::string name;
        int32_t first_column;
        std::vector<int32_t> exogenous;
        char type;
    };
    const std::vector<variable> variables{
        {"qx", 1, {1, 2, 3, 4}, 'p'}, {"pc", 7, {1, 2}, 'p'}, {"dv", 9, {1, 2, 3}, 'c'}, {"tax", 12, {1}, 'p'}};
    const std::vector<std::string> keywords{"shock", "ashock", "tshock"};
    std::mt19937 random(2026);
    for (int trial = 0; trial < 40; ++trial) {
        std::map<int32_t, float> expected;
        std::map<int32_t, std::string> used;  // the classes that named a column: "s", "a", "t"
        std::vector<std::pair<int, std::string>> statements;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int n = 0; n < count; ++n) {
            const int k = static_cast<int>(random() % 3);
            const variable& v = variables[random() % variables.size()];
            std::vector<int32_t> chosen;
            for (const int32_t c : v.exogenous) {
                if (random() % 2) chosen.push_back(c);
            }
            const bool whole = chosen.empty();
            if (whole) chosen = v.exogenous;
            const char mark = "sat"[k];
            bool clash = false;
            for (const int32_t c : chosen) {
                const std::string& u = used[v.first_column + c - 1];
                // A target and an additional statement may not share a column, in either file order.
                const char other = mark == 't' ? 'a' : mark == 'a' ? 't' : mark;
                clash = clash || u.find(mark) != std::string::npos || u.find(other) != std::string::npos;
            }
            if (clash) continue;
            std::ostringstream text;
            text << keywords[static_cast<std::size_t>(k)] << " " << v.name;
            if (!whole) {
                for (const int32_t c : chosen) text << " " << c;
            }
            text << " =";
            std::vector<float> values;
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                values.push_back(static_cast<float>(static_cast<int>(random() % 41) - 20) / 4.0f);
                text << " " << values.back();
            }
            text << " ;";
            for (const int32_t c : chosen) used[v.first_column + c - 1] += mark;
            statements.push_back({k, text.str()});
        }
        std::string file;
        for (const auto& st : statements) file += st.second + "\n";
        // The oracle: plain statements first, then additional, then target, each in file order.
        for (int k = 0; k < 3; ++k) {
            for (const auto& st : statements) {
                if (st.first != k) continue;
                std::istringstream words(st.second);
                std::string keyword, name, word;
                words >> keyword >> name;
                const variable& v = *std::find_if(variables.begin(), variables.end(),
                                                  [&](const variable& x) { return x.name == name; });
                std::vector<int32_t> chosen;
                while (words >> word && word != "=") chosen.push_back(std::stoi(word));
                if (chosen.empty()) chosen = v.exogenous;
                for (const int32_t c : chosen) {
                    words >> word;
                    const float x = std::stof(word);
                    const int32_t column = v.first_column + c - 1;
                    const auto earlier = expected.find(column);
                    if (k == 1 && earlier != expected.end()) {
                        const double s = earlier->second;
                        earlier->second = v.type == 'c' ? static_cast<float>(earlier->second + x)
                                                        : static_cast<float>(((1.0 + s / 100.0) * (1.0 + x / 100.0) - 1.0) * 100.0);
                    } else {
                        expected[column] = x;
                    }
                }
            }
        }
        fresh();
        // Every other trial merges a second way too and compares.
        const result r = run(file.empty() ? "rest exogenous ;\n" : file, ' ', false,
                             [&] { mgdebg::debg(257) = trial % 2; });
        if (statements.empty()) {
            EXPECT_EQ(r.o.status, 1);
            continue;
        }
        ASSERT_EQ(r.o.status, -1) << file << r.o.out;
        std::vector<float> values;
        std::vector<int32_t> shkcmp(4, 0), shockl;
        for (const auto& [column, value] : expected) {
            values.push_back(value);
            for (std::size_t v = 0; v < variables.size(); ++v) {
                const int32_t size = v + 1 < variables.size() ? variables[v + 1].first_column - variables[v].first_column : 1;
                if (column >= variables[v].first_column && column < variables[v].first_column + size) ++shkcmp[v];
            }
        }
        const std::vector<int32_t> sizes{6, 2, 3, 1};
        for (const auto& [column, value] : expected) {
            for (std::size_t v = 0; v < variables.size(); ++v) {
                const int32_t k = column - variables[v].first_column + 1;
                if (k >= 1 && k <= sizes[v] && shkcmp[v] < sizes[v]) shockl.push_back(k);
            }
        }
        EXPECT_EQ(r.shock, values) << file;
        EXPECT_EQ(r.shkcmp, shkcmp) << file;
        EXPECT_EQ(r.shockl, shockl) << file;
    }
}

TEST_F(ShockStatements, AnAdditionalShockNeedsAChangeOrPercentageVariableWhereItAdds) {
    const auto untyped = [] { pvinc1::vars().cvctp(4) = "x"; };
    const result fresh_column = run("ashock tax = 3 ;\n", ' ', false, untyped);
    EXPECT_EQ(fresh_column.o.status, -1) << fresh_column.o.out;
    EXPECT_EQ(fresh_column.shock, (std::vector<float>{3.0f}));
    fresh();
    const result r = run("shock tax = 2 ;\nashock tax = 3 ;\n", ' ', false, untyped);
    EXPECT_EQ(r.o.status, 1) << r.o.out;
    EXPECT_TRUE(contains(r.o.out, "Hence not allowed for variable 'tax'.")) << r.o.out;
    EXPECT_TRUE(contains(r.o.out, "E-Invalid ashock statement")) << r.o.out;
}

TEST_F(ShockStatements, ArgumentsNeedSetInformation) {
    ssinav = false;
    const result r = run("shock qx(REG,\"food\") = 1 2 3 ;\n");
    EXPECT_EQ(r.o.status, 1) << r.o.out;
    EXPECT_TRUE(contains(r.o.out, "Cannot process 'qx(REG,\"food\")'.")) << r.o.out;
    EXPECT_TRUE(contains(r.o.out, "E-Set or variable info not available")) << r.o.out;
}

TEST_F(ShockStatements, ACombinedAdditionalShockMayReachMinus100NotGoBelow) {
    // Each shock above -100 %, the two together -100 % once stored in single precision.
    const result r = run("shock pc 1 = -50 ;\nashock pc 1 = -99.9 ;\nashock pc 2 = -99 ;\n");
    EXPECT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shock, (std::vector<float>{-99.95f, -99.0f}));
    // The level falls to zero: the shock runs.
    fresh();
    const result zero = run("shock pc 1 = -99.999992 ;\nashock pc 1 = -99.999992 ;\nashock pc 2 = -100 ;\n");
    EXPECT_EQ(zero.o.status, -1) << zero.o.out;
    EXPECT_EQ(zero.shock, (std::vector<float>{-100.0f, -100.0f}));
    // An additional shock below -100 % is refused on its own.
    fresh();
    const result refused = run("shock pc 1 = -50 ;\nashock pc 1 = -100.5 ;\n");
    EXPECT_EQ(refused.o.status, 1) << refused.o.out;
    EXPECT_TRUE(contains(refused.o.out, "The shock to component 1 of the percentage-change variable 'pc'"))
        << refused.o.out;
    EXPECT_TRUE(contains(refused.o.out, "E-Percentage shock below -100%")) << refused.o.out;
}

TEST_F(ShockStatements, AutomaticShocks) {
    // Closure analysis without statements: one zero shock on the first exogenous component.
    mganalpolclosure::vars().analysepolclosure = true;
    result r = run("rest exogenous ;\n");
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(r.shockl, (std::vector<int32_t>{1}));
    EXPECT_EQ(r.shock, (std::vector<float>{0.0f}));
    EXPECT_TRUE(contains(r.o.out, "[No shock statements so put in one shock of zero.]")) << r.o.out;

    // A nominal homogeneity simulation: values (dv, a change variable: 1 % of 50) and prices
    // (pc), not quantities (qx) nor tax.
    fresh();
    r = run("rest exogenous ;\n", 'n');
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{0, 2, 3, 0}));
    EXPECT_EQ(r.shock, (std::vector<float>{1.0f, 1.0f, 0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(contains(r.o.out, "Next auto homo sim shock statement is")) << r.o.out;
    EXPECT_TRUE(contains(r.o.out, "percent_change dv = uniform 1.0 ;")) << r.o.out;
    EXPECT_EQ(kvcm::vars().store.ncm, 1) << "the user's statements again";

    // A real one shocks qx; a statement of the user's stops it.
    fresh();
    r = run("rest exogenous ;\n", 'r');
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{4, 0, 3, 0}));
    fresh();
    r = run("shock pc = uniform 1 ;\n", 'r');
    EXPECT_EQ(r.o.status, 1) << r.o.out;
    EXPECT_TRUE(contains(r.o.out, "E-Normal shocks not allowed with auto homo sim")) << r.o.out;
}

TEST_F(ShockStatements, TheComplementarityVariableKeepsItsColumnPlace) {
    // "$del_Comp" as a fifth variable: its shock of 1 comes after the shock of pc.
    const auto complementarity = [] { add_variable("$del_Comp", 1, "c"); };
    exocom.push_back(1);
    const result r = run("shock pc 2 = 4 ;\n", ' ', true, complementarity);
    ASSERT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(r.shkcmp, (std::vector<int32_t>{0, 1, 0, 0, 1}));
    EXPECT_EQ(r.shockl, (std::vector<int32_t>{2}));
    EXPECT_EQ(r.shock, (std::vector<float>{4.0f, 1.0f}));
    EXPECT_TRUE(contains(r.o.out, " (Complementarity variable $del_Comp automatically shocked by 1.)")) << r.o.out;

    // Its shock alone is no shock statement.
    fresh();
    const result none = run("rest exogenous ;\n", ' ', true, complementarity);
    EXPECT_EQ(none.o.status, 1) << none.o.out;
    EXPECT_TRUE(contains(none.o.out, "E-No shock statements")) << none.o.out;
}

}  // namespace
