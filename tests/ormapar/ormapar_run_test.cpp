// The parameter program run as a user runs it: a Command file, a sets database written
// here by the independent header-array writer, the description files beside the binary.
// Every header the program writes is read back by the independent reader and compared
// with values worked out here from the sets and the model's formulas; bad inputs end the
// run with exit status 1, their message and no parameter file.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string joined(const strings& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

// The sets file SETS: one header of element names per set read by the model.
struct database {
    std::map<std::string, strings> sets = {
        {"H1", {"usa", "eu", "china", "row"}},                                    // REG
        {"H2", {"agri", "coal", "oil", "gas", "ely", "mnfcs", "svces"}},          // TRAD_COMM
        {"H9", {"cgds"}},                                                         // CGDS_COMM
        {"H6", {"land", "labor", "capital", "natres"}},                           // ENDW_COMM
        {"H7", {"land", "natres"}},                                               // ENDWS_COMM
        {"EGYC", {"coal", "oil", "gas", "ely"}},                                  // EGY_COMM
        {"H10", {"mobile", "sluggish", "fixed"}},                                 // ENDWTYPE
        {"H11", {"usa", "eu", "asia", "other"}},                                  // AREG
    };
    std::set<std::string> omit;

    std::string json() const {
        strings items;
        for (const auto& [name, values] : sets) {
            if (omit.contains(name)) continue;
            items.push_back(R"({"name":")" + name + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
                            R"(],"strlen":12,"values":)" + har_test::json_texts(values) + "}");
        }
        return har_test::json_list(items);
    }
    const strings& reg() const { return sets.at("H1"); }
    const strings& trad() const { return sets.at("H2"); }
    const strings& endw() const { return sets.at("H6"); }
    // PROD_COMM = TRAD_COMM union CGDS_COMM; DEMD_COMM = TRAD_COMM without EGY_COMM.
    strings prod() const {
        strings p = trad();
        for (const auto& c : sets.at("H9")) {
            if (std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
        }
        return p;
    }
    strings demd() const {
        strings d;
        const strings& egy = sets.at("EGYC");
        for (const auto& c : trad()) {
            if (std::find(egy.begin(), egy.end(), c) == egy.end()) d.push_back(c);
        }
        return d;
    }
};

using har_test::dumped;
using har_test::headers_of;

// What each written header must hold: its coefficient, its sets (name and elements, first
// index first) and its values, worked out from the sets and the formulas. Integer headers
// carry neither coefficient nor sets; their values are checked on their own.
struct expected_header {
    std::string coefficient;
    std::vector<std::pair<std::string, strings>> sets;
    std::vector<float> reals;  // empty for the integer and text headers
};

std::map<std::string, expected_header> expected(const database& d) {
    const strings reg = d.reg(), trad = d.trad(), prod = d.prod(), endw = d.endw(), demd = d.demd();
    const strings cgds = d.sets.at("H9");
    auto filled = [](std::size_t n, float v) { return std::vector<float>(n, v); };
    auto two = [&](const std::string& c, const std::string& s1, const strings& e1, float v) {
        return expected_header{c, {{s1, e1}, {"REG", reg}}, filled(e1.size() * reg.size(), v)};
    };
    auto one = [&](const std::string& c, const std::string& s1, const strings& e1, float v) {
        return expected_header{c, {{s1, e1}}, filled(e1.size(), v)};
    };
    // ENDOWFLAG: 1 in the first column (the first endowment type), 0 in the others.
    std::vector<float> flag(endw.size() * 3, 0.0f);
    for (std::size_t e = 0; e < endw.size(); ++e) flag[e] = 1.0f;
    return {
        {"ESBD", two("ESUBD", "TRAD_COMM", trad, 1)},   {"ESBM", two("ESUBM", "TRAD_COMM", trad, 1)},
        {"ESBV", two("ESUBVA", "PROD_COMM", prod, 1)},  {"ETRE", two("ETRAE", "ENDW_COMM", endw, -1)},
        {"RFLX", one("RORFLEX", "REG", reg, 10)},       {"RDLT", {"", {}, {}}},
        {"ESBC", two("ESUBC", "PROD_COMM", prod, 1)},   {"ESBT", two("ESUBT", "PROD_COMM", prod, 1)},
        {"ESBI", one("ESUBI", "REG", reg, 1)},          {"ESBS", one("ESUBS", "CGDS_COMM", cgds, 1)},
        {"ESBG", one("ESUBG", "REG", reg, 1)},          {"ETRQ", two("ETRAQ", "PROD_COMM", prod, -1)},
        {"ESBQ", two("ESUBQ", "TRAD_COMM", trad, 1)},   {"SUBP", two("SUBPAR", "DEMD_COMM", demd, 0)},
        {"INCP", two("INCPAR", "DEMD_COMM", demd, 1)},  {"SBP1", two("SUBPAR1", "TRAD_COMM", trad, 1)},
        {"INP1", two("INCPAR1", "TRAD_COMM", trad, 1)}, {"EGEN", one("ELGENY", "REG", reg, 1)},
        {"EGNE", one("ELGNENY", "REG", reg, 1)},        {"EGUG", one("ELGUG", "REG", reg, 1)},
        {"EPEN", one("ELPENY", "REG", reg, 1)},         {"EFEN", two("ELFENY", "PROD_COMM", prod, 1)},
        {"EFKE", two("ELFKEN", "PROD_COMM", prod, 1)},  {"EFNC", two("ELFNCOAL", "PROD_COMM", prod, 1)},
        {"EFNE", two("ELFNELY", "PROD_COMM", prod, 1)}, {"EFVE", two("ELFVAEN", "PROD_COMM", prod, 1)},
        {"EFLG", {"ENDOWFLAG", {{"ENDW_COMM", endw}, {"ENDWTYPE", d.sets.at("H10")}}, flag}},
        {"MAPB", {"", {}, {}}},
        {"DEMD", {"", {}, {}}},
    };
}

const std::string good_cmf = "file SETS = sets.har ;\nfile PARAM = par.har ;\nlog file = run.log ;\n";

class ormapar_run : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    test_support::child_result run(const database& d, const std::string& cmf = good_cmf) {
        har_test::oracle_write(dir.str(), "sets.har", d.json());
        std::ofstream(dir.file("run.cmf")) << cmf;
        fs::create_directories(dir.file("tmp"));
        return test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                       {"TEMP=" + dir.file("tmp")});
    }
    bool output_exists() { return fs::exists(dir.file("par.har")); }
};

TEST_F(ormapar_run, writes_every_parameter_as_the_formulas_give_it) {
    const database d;
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    auto h = headers_of(dir.str(), "par.har");
    const auto want = expected(d);

    // Exactly the headers of the WRITE statements, besides the file's bookkeeping (XX...).
    std::set<std::string> written;
    for (const auto& [name, header] : h) {
        if (name.rfind("XX", 0) != 0) written.insert(name);
    }
    std::set<std::string> wanted;
    for (const auto& [name, w] : want) wanted.insert(name);
    EXPECT_EQ(written, wanted);

    for (const auto& [name, w] : want) {
        SCOPED_TRACE(name);
        const dumped& got = h[name];
        if (!w.coefficient.empty()) {
            EXPECT_TRUE(got.has("coefficient " + w.coefficient)) << got.head;
        }
        for (const auto& [set, elements] : w.sets) {
            EXPECT_TRUE(got.has("set " + set + " k " + joined(elements))) << got.head;
        }
        if (w.reals.empty()) continue;
        const std::vector<float> values = got.reals();
        ASSERT_EQ(values.size(), w.reals.size()) << got.head;
        for (std::size_t k = 0; k < values.size(); ++k) EXPECT_EQ(values[k], w.reals[k]) << "value " << k + 1;
    }
    EXPECT_TRUE(h["ESBD"].has("longname Elasticity of substitution domestic/imported in firms' demand"));
    EXPECT_EQ(h["RDLT"].values, strings{"1"}) << h["RDLT"].head;
    EXPECT_EQ(h["MAPB"].values, (strings{"1", "2", "3", "4"})) << h["MAPB"].head;
    EXPECT_EQ(h["DEMD"].texts(), d.demd());

    // The formulas of the first pass run in the model's order (ENDOWFLAG has two), each
    // announced once.
    const strings order = {"ESUBD", "ESUBM", "ESUBVA", "ETRAE", "RORFLEX", "RORDELTA", "ESUBC", "ESUBT",
                           "ESUBI", "ESUBS", "ESUBG", "ETRAQ", "ESUBQ", "SUBPAR", "INCPAR", "SUBPAR1",
                           "INCPAR1", "ELGENY", "ELGNENY", "ELGUG", "ELPENY", "ELFENY", "ELFKEN", "ELFNCOAL",
                           "ELFNELY", "ELFVAEN", "ENDOWFLAG", "ENDOWFLAG", "MAPB"};
    strings announced;
    const std::string pass = r.out.substr(r.out.find("Beginning the reads, formulas"));
    for (const auto& line : test_support::lines_of(pass)) {
        const auto at = line.find("Formula for '");
        if (at != std::string::npos) announced.push_back(line.substr(at + 13, line.rfind('\'') - at - 13));
    }
    EXPECT_EQ(announced, order);
}

// The demo's run: the example Command file on the example database the build wrote.
TEST_F(ormapar_run, runs_the_example_of_the_demo) {
    for (const char* file : {"sets.har", "example.cmf"}) {
        fs::copy_file(fs::path(ORMAPAR_EXAMPLE_DIR) / file, dir.file(file));
    }
    const auto r = test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "example.cmf"}, dir.str());
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    auto h = headers_of(dir.str(), "par.har");
    EXPECT_EQ(h["MAPB"].values, (strings{"1", "2", "3", "4"}));
    EXPECT_EQ(h["EFLG"].reals(), (std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(h["DEMD"].texts(), (strings{"agri", "mnfcs", "svces"}));
}

// The identity mapping on the positions of REG, whatever the number of regions.
TEST_F(ormapar_run, maps_each_region_to_the_aggregate_at_its_position) {
    database d;
    d.sets["H1"] = {"r1", "r2", "r3", "r4", "r5", "r6"};
    d.sets["H11"] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7"};
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = headers_of(dir.str(), "par.har");
    const dumped& m = h["MAPB"];
    EXPECT_EQ(m.values, (strings{"1", "2", "3", "4", "5", "6"})) << m.head;
    EXPECT_EQ(h["RFLX"].reals(), std::vector<float>(6, 10.0f));
}

// Bad inputs: the run ends with status 1, the message, no parameter file and no empty
// Assert Fail file.
TEST_F(ormapar_run, refuses_bad_inputs_and_leaves_no_parameter_file) {
    struct bad_case {
        const char* what;
        std::string cmf;
        std::function<void(database&)> change;
        std::string message;
    };
    const std::vector<bad_case> cases = {
        {"missing sets file", "file SETS = nothing.har ;\nfile PARAM = par.har ;\n", {}, "UNABLE TO OPEN FILE 'nothing.har'"},
        {"missing header", good_cmf, [](database& d) { d.omit.insert("H6"); }, "E-Header H6 not on file"},
        {"energy commodity not traded", good_cmf,
         [](database& d) { d.sets["EGYC"] = {"coal", "petrol"}; }, "element 'petrol' of set 'EGY_COMM' is not"},
        {"malformed Command file", "file SETS = sets.har ;\nfile PARAM = par.har ;\nfrobnicate the data ;\n", {},
         "There is at least one error in your Command file."},
        {"endowment types the storage cannot hold", good_cmf,
         [](database& d) { d.sets["H10"] = {"mobile", "sluggish"}; }, "E-Set size does not fit the program's storage"},
        // ENDOWFLAG's second formula sets the first endowment type of every endowment.
        {"no endowment types", good_cmf, [](database& d) { d.sets["H10"] = {}; },
         "E-Set size does not fit the program's storage"},
        {"fewer aggregated regions than regions", good_cmf,
         [](database& d) { d.sets["H11"] = {"usa", "eu"}; }, "The value 3 in position 3 of set mapping 'MAPB'"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        database d;
        if (c.change) c.change(d);
        fs::remove(dir.file("par.har"));
        const auto r = run(d, c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_FALSE(output_exists());
        EXPECT_FALSE(fs::exists(dir.file("run-assert-arith-fail.har")));
    }
}

// A set of endowment types of another size is refused before ENDOWFLAG is allocated or
// computed: the run names the set and the coefficient.
TEST_F(ormapar_run, names_the_set_whose_size_the_storage_cannot_hold) {
    database d;
    d.sets["H10"] = {"mobile", "sluggish", "fixed", "extra"};
    const auto r = run(d);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Set \"ENDWTYPE\" has 4 elements")) << r.out;
    EXPECT_TRUE(contains(r.out, "\"ENDOWFLAG\" with exactly 3")) << r.out;
    EXPECT_FALSE(contains(r.out, "Formula for 'ENDOWFLAG'")) << r.out;
}

}  // namespace
