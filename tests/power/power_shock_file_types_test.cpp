// A shock read from a header-array file whose header holds data of a type no shock can take
// (logicals, 8-byte integers, or a type letter of a damaged file) ends the run as the user's
// error, naming the header and the file, instead of the internal-error banner; so does a shock
// from a coefficient of strings, naming the coefficient.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_shock_file_types : public power_fixture {};

TEST_F(power_shock_file_types, a_header_of_another_type_is_the_users_error) {
    har_test::oracle_write(dir.str(), "shk.har",
                           R"([{"name":"LOGS","layout":"V3","type":"l","dims":[1],"values":["1"]},)"
                           R"({"name":"WIDE","layout":"V3","type":"q","dims":[1],"values":["1"]}])");
    // The same file with the type letter of WIDE's values damaged.
    std::string bytes = test_support::read_file(dir.file("shk.har"));
    const std::size_t type = bytes.find("        qtFULLDATA");
    ASSERT_NE(type, std::string::npos);
    bytes[type + 8] = 'x';
    std::ofstream(dir.file("bad.har"), std::ios::binary) << bytes;

    struct type_case {
        std::string file, header;
        char letter;
    };
    const std::vector<type_case> cases = {{"shk.har", "LOGS", 'l'}, {"shk.har", "WIDE", 'q'}, {"bad.har", "WIDE", 'x'}};
    for (const type_case& c : cases) {
        SCOPED_TRACE(c.header + " " + c.letter);
        command_options o;
        o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock p_x = 100 ;\nshock c_u = file " + c.file +
                    " header \"" + c.header + "\" ;\n";
        const auto r = run("typed", command_file("typed", "euler", "1", "", o));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Header '" + c.header + "' of file '" + c.file + "' holds data of type '" +
                                        std::string(1, c.letter) + "', which cannot be read here."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Unexpected NEWTP: " + std::string(1, c.letter) + ")")) << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    }
}

// A text shock file may begin with the creation lines the programs write before a text
// file's arrays: the values after them are read, and the run ends as one with the same
// values given in the Command file.
TEST_F(power_shock_file_types, a_text_file_is_read_past_its_creation_lines) {
    std::ofstream(dir.file("plain.txt")) << "1 real ;\n100\n";
    std::ofstream(dir.file("made.txt")) << "CREI\nlinkprog\nrelease 7\n1 real ;\n100\n";
    std::vector<float> updated;
    for (const std::string file : {"plain.txt", "made.txt"}) {
        SCOPED_TRACE(file);
        command_options o;
        o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = file " + file + " ;\n";
        const std::string name = file.substr(0, file.find('.'));
        const auto r = run(name, command_file(name, "euler", "1", "", o));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::vector<float> x = headers(name + "-upd.har").at("XVAL").reals();
        if (updated.empty()) updated = x;
        EXPECT_EQ(x, updated);
    }
    EXPECT_EQ(updated, std::vector<float>{2.0f});
}

// A shock file's value that is not a number, read under debug switch 257 (each merge of a
// statement's shocks into the list checked by a second merge): the check compares what the
// two merges placed, so the value is its own match there and the run is not taken for a
// program fault; the run ends at the solution's arithmetic problem as one without the switch.
TEST_F(power_shock_file_types, a_value_that_is_not_a_number_passes_the_check_of_the_merge) {
    har_test::oracle_write(dir.str(), "nan.har", R"([{"name":"NANS","layout":"2R","type":"r","dims":[1],)"
                                                 R"("values":["7fc00000"]}])");
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock p_x = 1 ;\nshock c_u = file nan.har header \"NANS\" ;\n";
    const auto r = run("nan", command_file("nan", "euler", "1", "debug options = 257 ;\n", o));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  Component 1,  value NaN")) << r.out;
    EXPECT_FALSE(contains(r.out, "E-Shock values problem")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    // The solution meets the value, as a run without the switch does.
    EXPECT_TRUE(contains(r.out, "(E-Arithmetic problem - invalid operation)")) << r.out;
}

// A shock taken from a coefficient of strings, in description files the description writer
// makes from the transfer model's source with such a coefficient added: the user's error, with
// a line that names the coefficient, instead of the internal-error banner.
TEST_F(power_shock_file_types, a_shock_from_a_coefficient_of_strings_is_the_users_error) {
    std::string source = test_support::read_file(TRANSFER_MODEL_SOURCE);
    const std::string last = R"("post_sim": true})";
    ASSERT_NE(source.find(last), std::string::npos);
    source.insert(source.find(last) + last.size(),
                  R"(,
    {"name": "NOTE", "type": "string", "string_length": 8, "label": "A note"})");
    std::ofstream(dir.file("noted.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"noted.json", "noted"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    fs::copy_file(test_support::test_program("transfer_test_model"), dir.file("noted"));
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock p_x = 1 ;\nshock c_u = coefficient NOTE ;\n";
    const auto r = run("noted", command_file("noted", "euler", "1", "", o), {}, dir.file("noted"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Coefficient \"NOTE\" holds strings, which cannot be taken here: the values "
                                "must come from a real or integer coefficient."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Cannot copy to out array in integer case here)")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("noted.sl4")));
}

}  // namespace
