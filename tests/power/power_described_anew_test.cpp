// The power program (and tests/power/twice, power with a second term of c_v in E_v, and
// tests/power/draws, power whose post-simulation formula draws random numbers) run on
// description files the description writer makes anew from power's source with a part
// changed, the binary copied beside them, as a user's own model would have them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;
using nlohmann::json;

class power_described_anew : public power_fixture {
protected:
    // `program` copied into the folder as `name`, its description files written beside it from
    // power's source after `edit`.
    std::string described(const std::string& name, const std::string& program,
                          const std::function<void(json&)>& edit) {
        json source = json::parse(test_support::read_file(POWER_MODEL_SOURCE));
        edit(source);
        std::ofstream(dir.file(name + ".json")) << source.dump(2);
        const auto written = test_support::run_child(DESCRIBE_PROGRAM, {name + ".json", name}, dir.str());
        EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
        fs::copy_file(program, dir.file(name), fs::copy_options::overwrite_existing);
        return dir.file(name);
    }

    void expect_refused(const test_support::child_result& r, const std::string& name,
                        const std::vector<std::string>& shown) {
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& line : shown) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
        EXPECT_FALSE(fs::exists(dir.file(name + "-upd.har")));
    }
};

json& equation(json& source, const std::string& name) {
    for (json& s : source["statements"]) {
        if (s.contains("equation") && s["equation"]["name"] == name) return s["equation"];
    }
    throw std::runtime_error("no equation " + name);
}

json& coefficient(json& source, const std::string& name) {
    for (json& c : source["coefficients"]) {
        if (c["name"] == name) return c;
    }
    throw std::runtime_error("no coefficient " + name);
}

std::string renamed(json source, const std::string& from, const std::string& to) {
    std::string text = source.dump();
    const std::string old_name = "\"" + from + "\"", new_name = "\"" + to + "\"";
    for (std::size_t at = text.find(old_name); at != std::string::npos; at = text.find(old_name, at + new_name.size())) {
        text.replace(at, old_name.size(), new_name);
    }
    return text;
}

// Description files that disagree with the program they are given to: each is refused as the
// program starts, naming the file and the header, before any file of results is opened. On the
// files with a term more the run formed three of the four terms and completed with Y = 110.74;
// on the files of 8-byte coefficient values it completed with c_v = 0 and the data not updated.
TEST_F(power_described_anew, description_files_that_disagree_with_the_program_are_refused_at_start) {
    const struct {
        std::string name;
        std::function<void(json&)> edit;
        std::string line;  // after the file's name
        std::string error;
    } cases[] = {
        {"term",
         [](json& s) {
             equation(s, "E_y")["terms"].push_back({{"variable", "p_y"}, {"args", json::array()}, {"constant", "2"}});
         },
         " %% Section 'BEQS' of auxiliary statement file 'DIR/term.axs': it describes 4 library-written submatrices, "
         "where the program forms 3: library-written submatrix 4 (variable 'p_y' in equation 'E_y') would never be "
         "formed.",
         "(E-Bad auxiliary statement file)"},
        {"wide", [](json& s) { s["double_precision"] = true; },
         " %% Header 'COPR' of auxiliary table file 'DIR/wide.axt': 8 bytes a coefficient value, where the program "
         "stores 4 (single precision).",
         "(E-Bad auxiliary table file)"},
        {"sets",
         [](json& s) {
             s["statements"].push_back({{"set", {{"name", "PLACE"}, {"elements", {"near", "far"}}}}});
             coefficient(s, "X")["args"] = {"PLACE"};
             for (json& st : s["statements"]) {
                 if (st.contains("read") && st["read"] == "X") st["select"] = {"PLACE"};
             }
         },
         " %% Header 'CNIN' of auxiliary table file 'DIR/sets.axt': entry 3 gives coefficient 'X' 1 argument set, "
         "where the program stores it over 0 argument sets.",
         "(E-Bad auxiliary table file)"},
        {"named",
         [](json& s) { s = json::parse(renamed(s, "GAPV", "GAPW")); },
         " %% Header 'CSNM' of auxiliary table file 'DIR/named.axt': entry 5 is 'GAPW', where the program's "
         "coefficient 5 is 'GAPV'.",
         "(E-Bad auxiliary table file)"},
        {"variable",
         [](json& s) { s = json::parse(renamed(s, "p_y", "p_z")); },
         " %% Header 'VCNM' of auxiliary table file 'DIR/variable.axt': entry 4 is 'p_z', where the program's "
         "variable 4 is 'p_y'.",
         "(E-Bad auxiliary table file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = described(c.name, POWER_PROGRAM, c.edit);
        const auto r = run(c.name, command_file(c.name, "gragg", "2 4 6"), {}, program);
        std::string line = c.line;
        line.replace(line.find("DIR"), 3, dir.str());
        expect_refused(r, c.name, {line, c.error});
    }
}

// E_v given a second term in c_v, V c_v, over power's data with V = 0 at the start: the step
// of that first matrix has one entry in the column of c_v; every later step two in one row and
// column. Every road refuses them with the same line at the second step (the classic road with
// reused pivots completed with V = -0.552 where the two terms give 4.49, its kept-copy check
// under debug options 38 and 54 ended as an internal error, and the other roads each said it
// in their own words).
TEST_F(power_described_anew, two_entries_in_one_row_and_column_are_refused_alike_on_every_road) {
    database = database_json({{"UVAL", 1.0f}, {"VVAL", 0.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}});
    const std::string program = described("twice", test_support::test_program("twice_test_model"), [](json& s) {
        equation(s, "E_v")["terms"].push_back(
            {{"variable", "c_v"}, {"args", json::array()}, {"coefficient", "V"}, {"coefficient_args", json::array()}});
    });
    const struct {
        std::string name, extra;
    } roads[] = {
        {"default", ""},
        {"reusing", "KorvineLU = no ;\n"},
        {"checked", "KorvineLU = no ;\ndebug options = 38 54 ;\n"},
        {"fresh", "KorvineLU = no ;\nNRP = yes ;\n"},
        {"older", "KorvineLU = no ;\nM28 = yes ;\n"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const auto r = run(road.name, command_file(road.name, "euler", "3", road.extra), {}, program);
        expect_refused(r, road.name,
                       {" %% Entries 1 and 2 of the LHS stand in the same row 1 and column 1 (c_v): the model's "
                        "description files give a variable more than one submatrix in an equation, or the Equations "
                        "file in use holds an entry twice. Mend the description or the Equations file.",
                        "(E-Duplicate entry)"});
        EXPECT_EQ(count_of(r.out, "Duplicate entry"), 1) << r.out;
    }
}

// A run without simulation that saves an Equations file or writes the SVI file builds the
// closure tables, and writes the Set/Variable and Condensation Information files where a
// simulation does: the same files as the simulation's. A Condensation Information file alone
// in a run that builds no equations is refused, saying what to add (the SVI file was refused
// in every run without equations, or left unwritten).
TEST_F(power_described_anew, information_files_of_a_run_without_simulation) {
    const std::string files = "file POWDATA = power.har ;\nfile POWGAP = gap.har ;\n";
    const auto sim = run("sim", command_file("sim", "johansen", "1", "SVI file = simsvi ;\n"
                                             "condensation information file = simcdi ;\n"));
    ASSERT_EQ(sim.exit_status, 0) << sim.out;
    for (const auto& [name, statements] :
         {std::pair{"ns", "equations file = nseq ;\nSVI file = nssvi ;\ncondensation information file = nscdi ;\n"},
          std::pair{"so", "SVI file = sosvi ;\ncondensation information file = socdi ;\n"}}) {
        SCOPED_TRACE(name);
        fs::remove(dir.file("gap.har"));
        const std::string root(name);
        const auto nosim = run(root, files + "simulation = no ;\n" + statements + "log file = " + root + ".log ;\n");
        ASSERT_EQ(nosim.exit_status, 0) << nosim.out;
        EXPECT_FALSE(contains(nosim.out, "not available")) << nosim.out;
        for (const auto& [made, simulated] : {std::pair{root + "svi", "simsvi"}, std::pair{root + "cdi", "simcdi"}}) {
            SCOPED_TRACE(made);
            EXPECT_EQ(test_support::read_file(dir.file(made)), test_support::read_file(dir.file(simulated)));
            EXPECT_FALSE(test_support::read_file(dir.file(made)).empty());
        }
    }
    fs::remove(dir.file("gap.har"));
    const auto r = run("nocdi", files + "simulation = no ;\ncondensation information file = nocdi ;\n"
                                        "log file = nocdi.log ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Condensation Information file not available without equations)")) << r.out;
    EXPECT_TRUE(contains(r.out, "write the SVI file (\"SVI file = ... ;\") too")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("nocdi")));
}


// A post-simulation formula that draws random numbers, run in the job's second and third
// passes (debug option 14 has every statement carried out, so the second pass runs it too):
// both start from the same seed and draw the same number, which the file of the WRITE holds.
// With a seed the Command file gives, that is the run's own seed; a run that draws its seed
// draws a fresh one for the job.
TEST_F(power_described_anew, a_post_simulation_formula_draws_the_same_numbers_in_its_passes) {
    const std::string program = described("draws", test_support::test_program("draws_test_model"), [](json& s) {
        for (json& st : s["statements"]) {
            if (st.contains("formula") && st["formula"] == "GAPV") st["random"] = true;
        }
    });
    for (const auto& [name, seed, own_seed] :
         {std::tuple{"given", "randomize = 4321 ;\n", true}, std::tuple{"drawn", "randomize = yes ;\n", false}}) {
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "euler", "2", std::string(seed) + "debug options = 14 ;\n"), {},
                           program);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        std::istringstream lines(r.err);
        std::string start;
        std::vector<std::string> draws;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("start seed ", 0) == 0) start = line.substr(11);
            if (line.rfind("draw ", 0) == 0) draws.push_back(line.substr(5));
        }
        ASSERT_EQ(draws.size(), 2u) << r.err;
        EXPECT_EQ(draws[0], draws[1]);
        const std::string state = draws[0].substr(0, draws[0].rfind(' '));
        EXPECT_EQ(state == start, own_seed) << start << " / " << state;
        const float written = headers(std::string(name) + "-gap.har").at("GAPV").reals().at(0);
        char bits[16];
        std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<uint32_t>(written));
        EXPECT_EQ(draws[1].substr(draws[1].rfind(' ') + 1), bits);
    }
}

}  // namespace
