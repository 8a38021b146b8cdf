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

#include "base/units.h"
#include "har/oracle_files.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"
#include "textdata/hmd_lines.h"

namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string joined(const strings& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

// The sets file SETDATA: one header of element names per set read by the model.
struct database {
    std::map<std::string, strings> sets = {
        {"LNDS", {"amber", "basalt", "cedar", "dune"}},                               // LANDS
        {"GOOD", {"grain", "peat", "tallow", "naphtha", "spark", "cloth", "advice"}}, // GOODS
        {"CAPG", {"plant"}},                                                          // CAPGOODS
        {"FACT", {"soil", "hands", "tools", "ore"}},                                  // FACTORS
        {"SLOW", {"soil", "ore"}},                                                    // SLOWFACT
        {"FUEL", {"peat", "tallow", "naphtha", "spark"}},                             // FUELS
        {"FKND", {"roving", "slow", "stuck"}},                                        // FACTKIND
        {"BLOC", {"amber", "basalt", "far", "rest"}},                                 // BLOCS
    };
    std::set<std::string> omit;

    std::string json() const {
        strings items;
        for (const auto& [name, values] : sets) {
            if (omit.contains(name)) continue;
            items.push_back(har_test::json_text_header(name, 12, values));
        }
        return har_test::json_list(items);
    }
    const strings& lands() const { return sets.at("LNDS"); }
    const strings& goods() const { return sets.at("GOOD"); }
    const strings& factors() const { return sets.at("FACT"); }
    // MADEGOODS = GOODS union CAPGOODS; NONFUELS = GOODS without FUELS.
    strings made_goods() const {
        strings p = goods();
        for (const auto& c : sets.at("CAPG")) {
            if (std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
        }
        return p;
    }
    strings nonfuels() const {
        strings d;
        const strings& fuels = sets.at("FUEL");
        for (const auto& c : goods()) {
            if (std::find(fuels.begin(), fuels.end(), c) == fuels.end()) d.push_back(c);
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
    const strings lands = d.lands(), goods = d.goods(), made_goods = d.made_goods(), factors = d.factors();
    const strings nonfuels = d.nonfuels();
    const strings capital_goods = d.sets.at("CAPG");
    auto filled = [](std::size_t n, float v) { return std::vector<float>(n, v); };
    auto two = [&](const std::string& c, const std::string& s1, const strings& e1, float v) {
        return expected_header{c, {{s1, e1}, {"LANDS", lands}}, filled(e1.size() * lands.size(), v)};
    };
    auto one = [&](const std::string& c, const std::string& s1, const strings& e1, float v) {
        return expected_header{c, {{s1, e1}}, filled(e1.size(), v)};
    };
    // ENDOWFLAG: 1 in the first column (the first kind of mobility), 0 in the others.
    std::vector<float> flag(factors.size() * 3, 0.0f);
    for (std::size_t e = 0; e < factors.size(); ++e) flag[e] = 1.0f;
    return {
        {"P01", two("ESUBD", "GOODS", goods, 1)},               {"P02", two("ESUBM", "GOODS", goods, 1)},
        {"P03", two("ESUBVA", "MADEGOODS", made_goods, 1)},     {"P04", two("ETRAE", "FACTORS", factors, -1)},
        {"P05", one("RORFLEX", "LANDS", lands, 10)},            {"P06", {"", {}, {}}},
        {"P07", two("ESUBC", "MADEGOODS", made_goods, 1)},      {"P08", two("ESUBT", "MADEGOODS", made_goods, 1)},
        {"P09", one("ESUBI", "LANDS", lands, 1)},               {"P10", one("ESUBS", "CAPGOODS", capital_goods, 1)},
        {"P11", one("ESUBG", "LANDS", lands, 1)},               {"P12", two("ETRAQ", "MADEGOODS", made_goods, -1)},
        {"P13", two("ESUBQ", "GOODS", goods, 1)},               {"P14", two("SUBPAR", "NONFUELS", nonfuels, 0)},
        {"P15", two("INCPAR", "NONFUELS", nonfuels, 1)},        {"P16", two("SUBPAR1", "GOODS", goods, 1)},
        {"P17", two("INCPAR1", "GOODS", goods, 1)},             {"P18", one("ELGENY", "LANDS", lands, 1)},
        {"P19", one("ELGNENY", "LANDS", lands, 1)},             {"P20", one("ELGUG", "LANDS", lands, 1)},
        {"P21", one("ELPENY", "LANDS", lands, 1)},              {"P22", two("ELFENY", "MADEGOODS", made_goods, 1)},
        {"P23", two("ELFKEN", "MADEGOODS", made_goods, 1)},     {"P24", two("ELFNCOAL", "MADEGOODS", made_goods, 1)},
        {"P25", two("ELFNELY", "MADEGOODS", made_goods, 1)},    {"P26", two("ELFVAEN", "MADEGOODS", made_goods, 1)},
        {"P27", {"ENDOWFLAG", {{"FACTORS", factors}, {"FACTKIND", d.sets.at("FKND")}}, flag}},
        {"P28", {"", {}, {}}},
        {"NFUL", {"", {}, {}}},
    };
}

const std::string good_cmf = "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\nlog file = run.log ;\n";

class ormapar_run : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    test_support::child_result run(const database& d, const std::string& cmf = good_cmf,
                                   std::vector<std::string> words = {}) {
        har_test::oracle_write(dir.str(), "sets.har", d.json());
        std::ofstream(dir.file("run.cmf")) << cmf;
        fs::create_directories(dir.file("tmp"));
        words.insert(words.begin(), {"-cmf", "run.cmf"});
        return test_support::run_child(ORMAPAR_PROGRAM, words, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    }
    bool output_exists() { return fs::exists(dir.file("par.har")); }
    void expect_usual_parameters_with(const std::string& line);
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
    EXPECT_TRUE(h["P01"].has("longname Elasticity of substitution domestic/imported in firms' demand"));
    EXPECT_EQ(h["P06"].values, strings{"1"}) << h["P06"].head;
    EXPECT_EQ(h["P28"].values, (strings{"1", "2", "3", "4"})) << h["P28"].head;
    EXPECT_EQ(h["NFUL"].texts(), d.nonfuels());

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

// Extra WRITEs and DISPLAYs over one and two indices, under index names the model does not
// use, write the values the formulas give; the model has no coefficient over three sets, so a
// third quantifier is a semantic error of the statement (status 1), not a stop of the run.
TEST_F(ormapar_run, extra_writes_and_displays_run_over_several_indices) {
    const database d;
    const std::string extras = good_cmf +
                               "file XOUT = extra.har ;\nxfile (new) XOUT ;\n"
                               "xwrite (all,q,LANDS) RORFLEX(q) to file XOUT header \"XP01\" ;\n"
                               "xwrite (all,g,GOODS) (all,w,LANDS) ESUBD(g,w) to file XOUT header \"XP02\" ;\n"
                               "xdisplay (all,f,FACTORS) (all,k,FACTKIND) ENDOWFLAG(f,k) ;\n";
    const auto r = run(d, extras);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = headers_of(dir.str(), "extra.har");
    const auto want = expected(d);
    EXPECT_EQ(h["XP01"].reals(), want.at("P05").reals) << h["XP01"].head;
    EXPECT_EQ(h["XP02"].reals(), want.at("P01").reals) << h["XP02"].head;
    const std::string dis = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(dis, "Display of (all of) 'ENDOWFLAG(FACTORS,FACTKIND)'")) << dis;
    EXPECT_TRUE(contains(dis, "1 soil            1.000000  0.0000*      0.0000*")) << dis;

    const auto three = run(d, good_cmf + "xwrite (all,g,GOODS) (all,w,LANDS) (all,v,LANDS) ESUBD(g,w) to "
                                         "terminal ;\n");
    EXPECT_EQ(three.exit_status, 1) << three.out << three.err;
    EXPECT_TRUE(contains(three.out, "ALL index 'v' expected in one argument.")) << three.out;
    EXPECT_TRUE(contains(three.out, "(E-Errors found in \"extra\" statements on Command file)")) << three.out;
}

// An integer parameter written to a text file: its "how much data" line says integer and its
// value stands as an integer after two blanks, not in the real fields.
TEST_F(ormapar_run, an_integer_parameter_is_written_to_a_text_file_as_an_integer) {
    const database d;
    const auto r = run(d, good_cmf + "file XTXT = extra.txt ;\nxfile (new, text) XTXT ;\nxwrite RORDELTA to file XTXT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::vector<std::string> lines = test_support::lines_of(test_support::read_file(dir.file("extra.txt")));
    const auto at = std::find(lines.begin(), lines.end(), " 1  integer ;");
    ASSERT_NE(at, lines.end()) << test_support::read_file(dir.file("extra.txt"));
    const auto value = std::find_if(at + 1, lines.end(), [](const std::string& l) { return !l.empty() && l != " "; });
    ASSERT_NE(value, lines.end());
    EXPECT_EQ(value->find_first_not_of(" 0123456789"), std::string::npos) << *value;
    EXPECT_EQ(value->find_first_not_of(' '), 2u) << *value;
}

// A parameter over an empty set written to a text file: its "how much data" line with the
// size 0, then the note that there is no data, and the run goes on; displayed, the same note
// in the Display file's words.
TEST_F(ormapar_run, a_text_write_and_a_display_over_an_empty_set_say_there_is_no_data) {
    database d;
    d.sets["LNDS"] = {};
    d.sets["BLOC"] = {"far"};
    const auto r = run(d, good_cmf + "file XTXT = extra.txt ;\nxfile (new, text) XTXT ;\nxwrite RORFLEX to file XTXT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string text = test_support::read_file(dir.file("extra.txt"));
    EXPECT_TRUE(contains(text, "\n 0  real ;\n")) << text;
    EXPECT_TRUE(contains(text, "\n ! (Is no data to show.)\n")) << text;

    const auto shown = run(d, good_cmf + "xdisplay RORFLEX ;\n");
    ASSERT_EQ(shown.exit_status, 0) << shown.out << shown.err;
    const std::string dis = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(dis, "Display of (all of) 'RORFLEX(LANDS)'.\n This coefficient is of size 0.")) << dis;
    EXPECT_TRUE(contains(dis, "\n  (There is no data to show since one of the sets is empty.)\n")) << dis;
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
    EXPECT_EQ(h["P28"].values, (strings{"1", "2", "3", "4"}));
    EXPECT_EQ(h["P27"].reals(), (std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(h["NFUL"].texts(), (strings{"grain", "cloth", "advice"}));
}

// Every parameter of the usual run, kept as all.har, is in par.har as it was.
void expect_same_parameters(const std::string& dir, const database& d) {
    auto all = headers_of(dir, "all.har");
    auto other = headers_of(dir, "par.har");
    std::size_t compared = 0;
    for (const auto& [name, h] : all) {
        if (name.rfind("XX", 0) == 0) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(other.contains(name));
        EXPECT_EQ(h.head, other[name].head);
        EXPECT_EQ(h.values, other[name].values);
        ++compared;
    }
    EXPECT_EQ(compared, expected(d).size());
}

// A run with the Command file's line added completes and writes the usual run's parameters.
void ormapar_run::expect_usual_parameters_with(const std::string& line) {
    const database d;
    ASSERT_EQ(run(d).exit_status, 0);
    fs::rename(dir.file("par.har"), dir.file("all.har"));
    const auto r = run(d, good_cmf + line);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    expect_same_parameters(dir.str(), d);
}

// Debug option 236, the minimum-memory mode of a data run: the set mapping stays in memory
// for the check of its values right after its formula, and the parameters are the same; the
// scratch copies are gone when the run ends.
TEST_F(ormapar_run, writes_the_same_parameters_in_minimum_memory) {
    const database d;
    ASSERT_EQ(run(d).exit_status, 0);
    fs::rename(dir.file("par.har"), dir.file("all.har"));
    const auto r = run(d, good_cmf, {"-deb=236"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("run-xxkvxxx")));
    expect_same_parameters(dir.str(), d);
}

// Debug option 165 gives the model tables no room beyond the model's statements: the last
// one, a WRITE of a set, has no coefficient, and the plan of each pass looks for none past
// its empty list (it ended the run as an internal error).
TEST_F(ormapar_run, writes_the_same_parameters_with_tables_of_the_model_size) {
    expect_usual_parameters_with("debug options = 165 ;\n");
}

// Debug option 14 carries out every statement of the ordinary pass, needed or not; the
// preliminary pass keeps its own plan, and the parameters are the usual ones.
TEST_F(ormapar_run, debug_option_14_carries_out_every_statement_and_writes_the_same_parameters) {
    expect_usual_parameters_with("debug options = 14 ;\n");
}

// "CVL file = yes ;" in the minimum-memory mode: the values file holds every header of the
// usual run's, in the same order and with the same values, the scalars that wait in their
// scratch copies when the pass ends among them, and none twice.
TEST_F(ormapar_run, writes_the_same_values_file_in_minimum_memory) {
    const database d;
    const std::string cmf = good_cmf + "CVL file = yes ;\n";
    const auto usual = run(d, cmf);
    ASSERT_EQ(usual.exit_status, 0) << usual.out << usual.err;
    const std::string want = har_test::dump_without_creation(dir.str(), "run.cvl");
    for (const char* scalar : {"longname RORDELTA ", "longname ESUBS "}) {
        EXPECT_TRUE(contains(want, scalar)) << scalar;
    }
    fs::remove(dir.file("run.cvl"));
    fs::remove(dir.file("par.har"));
    const auto r = run(d, cmf, {"-deb=236"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("run-xxkvxxx")));
    EXPECT_EQ(har_test::dump_without_creation(dir.str(), "run.cvl"), want);
}

// The same in the Command file's WRITEs and DISPLAYs: the set mapping, the scalar, a
// coefficient over a subset and the range-restricted coefficients that wait in scratch
// copies when the range check of the pass and these statements come to them, as text, GAMS
// and table writes and a display. Each file holds what the usual run writes, but the line
// that tells the time of the run.
TEST_F(ormapar_run, extra_writes_and_displays_are_the_same_in_minimum_memory) {
    const database d;
    const std::string extras = good_cmf +
                               "file XT = x.txt ;\nxfile (new, text) XT ;\nxwrite MAPB to file XT ;\n"
                               "xwrite RORDELTA to file XT ;\nxwrite SUBPAR to file XT ;\n"
                               "file XG = x.gms ;\nxfile (new, gams) XG ;\nxwrite RORDELTA to file XG ;\n"
                               "xwrite INCPAR to file XG ;\nxwrite ETRAE to file XG ;\n"
                               "file XB = t.txt ;\nxfile (new, text, sse) XB ;\n"
                               "xwrite (table) ESUBD : ESUBM : SUBPAR1 to file XB ;\n"
                               "xwrite (table) RORFLEX : MAPB to file XB ;\n"
                               "xdisplay ENDOWFLAG ;\nxdisplay ESUBVA ;\n";
    const strings files = {"x.txt", "x.gms", "t.txt", "run.dis"};
    auto without_time = [&](const std::string& file) {
        std::string text;
        for (const std::string& line : test_support::lines_of(test_support::read_file(dir.file(file)))) {
            if (!contains(line, "This file was created at")) text += line + "\n";
        }
        return text;
    };
    const auto usual = run(d, extras);
    ASSERT_EQ(usual.exit_status, 0) << usual.out << usual.err;
    std::map<std::string, std::string> written;
    for (const std::string& file : files) {
        written[file] = without_time(file);
        fs::remove(dir.file(file));
    }
    fs::remove(dir.file("par.har"));
    const auto r = run(d, extras, {"-deb=236"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("run-xxkvxxx")));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(written[file].empty());
        EXPECT_EQ(without_time(file), written[file]);
    }
}

// The identity mapping on the positions of LANDS, whatever the number of lands.
TEST_F(ormapar_run, maps_each_land_to_the_bloc_at_its_position) {
    database d;
    d.sets["LNDS"] = {"r1", "r2", "r3", "r4", "r5", "r6"};
    d.sets["BLOC"] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7"};
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = headers_of(dir.str(), "par.har");
    const dumped& m = h["P28"];
    EXPECT_EQ(m.values, (strings{"1", "2", "3", "4", "5", "6"})) << m.head;
    EXPECT_EQ(h["P05"].reals(), std::vector<float>(6, 10.0f));
}

// Element names holding "!" written by name to a text file read back whole through the text
// data reader's line layer (where "!" opens a comment and "!!" stands for one "!"): the
// whole mapping, a part of it and the set itself.
TEST_F(ormapar_run, mapping_names_holding_comment_marks_read_back_whole) {
    database d;
    d.sets["LNDS"] = {"amber", "basalt", "cedar", "dune"};
    d.sets["BLOC"] = {"no!rth", "mid!!way", "f!a!r!!!!!!!", "rest"};
    const auto r = run(d, good_cmf + "set elements read style = flexible ;\n"
                                     "xfile (new, text) QTX \"q.txt\" ;\n"
                                     "xwrite (by_elements) MAPB to file QTX ;\n"
                                     "xwrite (by_elements) MAPB(\"basalt\") to file QTX ;\n"
                                     "xwrite (set) BLOCS to file QTX ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_EQ(units::open(91, dir.file("q.txt"), {}), 0);
    strings read;  // the significant text of every line that is not blank once comments are gone
    hmd_lines::text_line line;
    int32_t iostat = 0;
    while (hmd_lines::read_text_line(91, line, iostat) == hmd_lines::line_status::ok) {
        const std::string_view t = line.significant();
        const std::size_t b = t.find_first_not_of(' ');
        if (b != std::string_view::npos) read.emplace_back(t.substr(b, t.find_last_not_of(' ') - b + 1));
    }
    units::close(91, units::close_mode::keep);
    const strings& blocs = d.sets.at("BLOC");
    const strings expected = {"4 strings length 12 longname", "\"Mapping MAPB from LANDS(4) to BLOCS(4)\" ;",
                              blocs[0], blocs[1], blocs[2], blocs[3],
                              "1 strings length 12 ;", blocs[1],
                              "4 strings length 12 ;", blocs[0], blocs[1], blocs[2], blocs[3]};
    EXPECT_EQ(read, expected) << test_support::read_file(dir.file("q.txt"));
}

// Empty sets: a coefficient over an empty set is written with no values, and the
// coefficients over the other sets are whole (an empty set of lands leaves only the scalar and those over capital goods and factors).
TEST_F(ormapar_run, writes_coefficients_over_empty_sets_with_no_values) {
    struct empty_case {
        const char* set;
        strings emptied;
        strings whole;
    };
    const std::vector<empty_case> cases = {
        {"CAPG", {"P10"}, {"P03", "P09", "P22"}},
        {"LNDS", {"P01", "P04", "P05", "P09", "P14", "P22", "P28"}, {"P06", "P10", "P27"}},
    };
    for (const empty_case& c : cases) {
        SCOPED_TRACE(c.set);
        database d;
        d.sets[c.set] = {};
        if (std::string(c.set) == "LNDS") d.sets["BLOC"] = {"far"};
        const auto r = run(d);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        auto h = headers_of(dir.str(), "par.har");
        for (const auto& name : c.emptied) EXPECT_TRUE(h[name].values.empty()) << name << " " << h[name].head;
        for (const auto& name : c.whole) EXPECT_FALSE(h[name].values.empty()) << name << " " << h[name].head;
    }
}

// "CPU = yes ;" ends the run's one calculation with its CPU and elapsed time, once.
TEST_F(ormapar_run, reports_the_time_of_its_one_calculation) {
    const auto r = run(database{}, good_cmf + "CPU = yes ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const std::string line : {" [CPU for all of this 1-step calculation is ",
                                   " Elapsed time for all this 1-step calculation is:"}) {
        const std::size_t at = r.out.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.out;
        EXPECT_EQ(r.out.find(line, at + 1), std::string::npos) << line;
    }
}

// The Command file's extra statements run after the range check of the coefficients'
// values and before the check of the mapping MAPB. The range check runs in the first step
// only, so an extra header is written after it; the mapping check runs already in the
// preliminary pass, so with fewer blocs than lands an extra set is announced before it
// ends the run.
TEST_F(ormapar_run, runs_the_extra_statements_between_the_range_check_and_the_mapping_check) {
    const auto good = run(database{}, good_cmf + "file XOUT = extra.har ;\nxfile (new) XOUT ;\n"
                                                 "xwrite RORFLEX to file XOUT header \"XP01\" ;\n");
    ASSERT_EQ(good.exit_status, 0) << good.out << good.err;
    const std::size_t checked = good.out.rfind("(Checking that values of '");
    const std::size_t extra = good.out.find("(Written real array, size 4, header \"XP01\".)");
    ASSERT_NE(checked, std::string::npos) << good.out;
    ASSERT_NE(extra, std::string::npos) << good.out;
    EXPECT_LT(checked, extra);

    database d;
    d.sets["BLOC"] = {"amber", "basalt"};
    const auto bad = run(d, good_cmf + "xset EVERYPLACE = LANDS UNION BLOCS ;\n");
    EXPECT_EQ(bad.exit_status, 1) << bad.out << bad.err;
    const std::size_t set = bad.out.find("Set 'EVERYPLACE'");
    const std::size_t mapping = bad.out.find("The value 3 in position 3 of set mapping 'MAPB'");
    ASSERT_NE(set, std::string::npos) << bad.out;
    ASSERT_NE(mapping, std::string::npos) << bad.out;
    EXPECT_LT(set, mapping);
}

// "CPU = each-action ;": each formula's time follows its announcement, and each pass that
// computes formulas lists its longest ones once (the preliminary pass computes MAPB only).
TEST_F(ormapar_run, times_each_formula_under_cpu_each_action) {
    const auto r = run(database{}, good_cmf + "CPU = each-action ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const strings lines = test_support::lines_of(r.out);
    int timed = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto at = lines[i].find("Formula for '");
        if (at == std::string::npos || lines[i].find("CPU") != std::string::npos) continue;
        const std::string name = lines[i].substr(at + 13, lines[i].rfind('\'') - at - 13);
        EXPECT_TRUE(contains(lines[i + 1], "Formula for \"" + name + "\" at line number ")) << lines[i + 1];
        ++timed;
    }
    EXPECT_EQ(timed, 1 + 29);
    EXPECT_TRUE(contains(r.out, "Longest 1 Formula CPU times follow.")) << r.out;
    EXPECT_TRUE(contains(r.out, "Longest 10 Formula CPU times follow.")) << r.out;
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
        {"missing sets file", "file SETDATA = nothing.har ;\nfile PAROUT = par.har ;\n", {},
         "UNABLE TO OPEN FILE 'nothing.har'"},
        {"missing header", good_cmf, [](database& d) { d.omit.insert("FACT"); }, "E-Header FACT not on file"},
        {"fuel not traded", good_cmf,
         [](database& d) { d.sets["FUEL"] = {"peat", "petrol"}; }, "element 'petrol' of set 'FUELS' is not"},
        {"malformed Command file", "file SETDATA = sets.har ;\nfile PAROUT = par.har ;\nfrobnicate the data ;\n", {},
         "There is at least one error in your Command file."},
        {"kinds of factor mobility the storage cannot hold", good_cmf,
         [](database& d) { d.sets["FKND"] = {"roving", "slow"}; }, "E-Set size does not fit the program's storage"},
        // ENDOWFLAG's second formula sets the first kind of every factor.
        {"no kinds of factor mobility", good_cmf, [](database& d) { d.sets["FKND"] = {}; },
         "E-Set size does not fit the program's storage"},
        {"fewer blocs than lands", good_cmf,
         [](database& d) { d.sets["BLOC"] = {"amber", "basalt"}; }, "The value 3 in position 3 of set mapping 'MAPB'"},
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

// A run that fails after the parameter file is opened leaves the earlier parameter file byte
// for byte and no part of its own; a complete run replaces it.
TEST_F(ormapar_run, a_failed_rerun_leaves_the_earlier_parameter_file_and_a_complete_one_replaces_it) {
    const auto names = [&] {
        std::set<std::string> s;
        for (const auto& [name, file] : test_support::listing(dir.path())) s.insert(name);
        return s;
    };
    ASSERT_EQ(run(database{}).exit_status, 0);
    const std::string earlier = test_support::read_file(dir.file("par.har"));
    const std::set<std::string> files = names();

    database bad;
    bad.sets["BLOC"] = {"amber", "basalt"};
    const auto failed = run(bad);
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_TRUE(contains(failed.out, "Opened new header file 'par.har'")) << failed.out;
    EXPECT_EQ(test_support::read_file(dir.file("par.har")), earlier);
    EXPECT_EQ(names(), files) << "no part of the failed run's parameter file";

    database other;
    other.sets["LNDS"].back() = "delta";
    ASSERT_EQ(run(other).exit_status, 0);
    EXPECT_NE(test_support::read_file(dir.file("par.har")), earlier) << "replaced by the complete run";
    EXPECT_EQ(names(), files) << "no temporary left";
}

// A set of kinds of factor mobility of another size is refused before ENDOWFLAG is allocated or
// computed: the run names the set and the coefficient.
TEST_F(ormapar_run, names_the_set_whose_size_the_storage_cannot_hold) {
    database d;
    d.sets["FKND"] = {"roving", "slow", "stuck", "extra"};
    const auto r = run(d);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Set \"FACTKIND\" has 4 elements")) << r.out;
    EXPECT_TRUE(contains(r.out, "\"ENDOWFLAG\" with exactly 3")) << r.out;
    EXPECT_FALSE(contains(r.out, "Formula for 'ENDOWFLAG'")) << r.out;
}

}  // namespace
