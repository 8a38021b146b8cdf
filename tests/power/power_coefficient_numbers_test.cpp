// Models of more coefficients than the files of coefficient values can name, the header of a
// value there being its coefficient's number in four digits. The power program whose storage
// holds coefficients up to number 10001 (tests/power/many_coefficients) runs descriptions that
// the description writer makes here: the power model without its post-simulation part
// (models/test_cubes), or a data job of its own, with scalar coefficients PAD5, PAD6, ... after
// power's four, up to the count asked (PAD10001 over a set of the data job's own). At 9999
// coefficients each run completes; at 10000 it ends as the user's error (exit status 1, never
// the banner that asks for a report) with a line naming the coefficient and the limit, and leaves
// none of its new files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/framed_records.h"

namespace {

using namespace power_test;
using nlohmann::json;

json padded(json source, int count) {
    for (int csno = 5; csno <= count; ++csno) source["coefficients"].push_back({{"name", "PAD" + std::to_string(csno)}});
    return source;
}

json cubes(int count) { return padded(json::parse(test_support::read_file(CUBES_MODEL_SOURCE)), count); }

// The last coefficient read from POWDATA and written to a new file, then U written there too.
json data_job(int count) {
    const std::string last = "PAD" + std::to_string(count);
    const json source = {
        {"model", "padded"},
        {"version", 62},
        {"created", "at 08:30:00 on 19-DEC-2026"},
        {"mir_file", "padded.tab"},
        {"files", json::array({{{"name", "POWDATA"}, {"kind", "old"}, {"format", "h"}},
                               {{"name", "PADOUT"}, {"kind", "new"}, {"format", "h"}}})},
        {"coefficients", json::array({{{"name", "U"}}, {{"name", "V"}}, {{"name", "X"}}, {{"name", "Y"}}})},
        {"statements", json::array({{{"read", "U"}, {"file", "POWDATA"}, {"header", "UVAL"}},
                                    {{"read", last}, {"file", "POWDATA"}, {"header", "VVAL"}},
                                    {{"write", last}, {"file", "PADOUT"}, {"header", "PADV"}},
                                    {{"write", "U"}, {"file", "PADOUT"}, {"header", "UVAL"}}})}};
    return padded(source, count);
}

class power_coefficient_numbers : public power_fixture {
protected:
    // The program under `name`, its description files written from `source` beside it.
    std::string program(const std::string& name, const json& source) {
        const auto written = test_support::described_program(DESCRIBE_PROGRAM, dir.str(), name, source.dump(),
                                                              "many_coefficients_test_model");
        EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
        return dir.file(name);
    }
};

// The minimum-memory data job (debug option 236) keeps a scratch copy of every coefficient of a
// statement after it, under a header of the coefficient's number.
TEST_F(power_coefficient_numbers, a_scratch_copy_of_the_minimum_memory_data_job_names_at_most_9999) {
    const std::string files = "file POWDATA = power.har ;\nfile PADOUT = padout.har ;\n";
    const std::string cmf = files + "debug options = 236 ;\n";
    const auto fits = run("fits", cmf, {}, program("fits", data_job(9999)));
    EXPECT_EQ(fits.exit_status, 0) << fits.out << fits.err;
    EXPECT_TRUE(fs::exists(dir.file("padout.har")));
    fs::remove(dir.file("padout.har"));
    const auto r = run("past", cmf, {}, program("past", data_job(10000)));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out,
                         "  %% Coefficient \"PAD10000\" is number 10000 of the model: the scratch copies\n"
                         "   of the minimum-memory data job (debug option 236) name at most 9999 coefficients: "
                         "run without debug option 236.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-THISCSNO too large for a scratch header)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("padout.har")));
    // without the option the same job completes
    const auto plain = run("plain", files, {}, dir.file("past"));
    EXPECT_EQ(plain.exit_status, 0) << plain.out << plain.err;
}

// The strings header `header` (1C, strings of one character) of a file with its last string
// given once more: its type record's count, its one data record's counts and length words.
void repeat_last_string(const std::string& path, const std::string& header) {
    std::string bytes = test_support::read_file(path);
    const std::size_t type = test_support::body_after_record(bytes, header);
    ASSERT_EQ(bytes.compare(type + 4, 2, "1C"), 0);
    const auto word = [&](std::size_t at) {
        int32_t w = 0;
        std::memcpy(&w, bytes.data() + at, 4);
        return w;
    };
    const std::size_t count_at = type + 4 + 2 + 4 + 70 + 4;
    ASSERT_EQ(word(count_at + 4), 1) << "strings of one character";
    const int32_t count = word(count_at);
    test_support::set_word(bytes, count_at, count + 1);
    const std::size_t data = test_support::body_after_record(bytes, header, 2);
    ASSERT_EQ(word(data + 4), 1) << "one data record";
    const int32_t length = word(data - 4);
    test_support::set_word(bytes, data + 8, count + 1);
    test_support::set_word(bytes, data + 12, count + 1);
    bytes.insert(data + static_cast<std::size_t>(length), 1, bytes[data + static_cast<std::size_t>(length) - 1]);
    test_support::set_word(bytes, data - 4, length + 1);
    test_support::set_word(bytes, data + static_cast<std::size_t>(length) + 1, length + 1);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A model of 10000 coefficients saves its Equations file in a run without a simulation, but
// cannot write the values of its coefficients: a start from that file with the SLC file of the
// model of 9999 (taken as the BCV file, its letter of the last coefficient calculated given
// to the 10000th too) stops at the first value past the limit.
TEST_F(power_coefficient_numbers, a_simulation_s_files_of_coefficient_values_name_at_most_9999) {
    command_options o;
    o.gap_file = false;
    const auto fits = run("fits", command_file("fits", "gragg", "2 4 6", "", o), {}, program("fits", cubes(9999)));
    ASSERT_EQ(fits.exit_status, 0) << fits.out << fits.err;
    repeat_last_string(dir.file("fits.slc"), "CSCL");
    const std::string past = program("past", cubes(10000));
    const auto saved = run("saved", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = past ;\n", {}, past);
    ASSERT_EQ(saved.exit_status, 0) << saved.out << saved.err;
    o.start = "file POWDATA = power.har ;\nuse equations file past ;\nuse slc file fits ;\n";
    const auto r = run("from", command_file("from", "gragg", "2 4 6", "", o), {}, past);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out,
                         "  %% Coefficient \"PAD10000\" is number 10000 of the model: a simulation's files\n"
                         "   of coefficient values (Update Work, Interval Work, UC5/6/7, SLC and BCV files) name at\n"
                         "   most 9999 coefficients: this model cannot be simulated.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-CSNO too large for the work files)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("from-upd.har")));
}

// A simulation from the model's own description of 10000 coefficients writes its SLC file
// before the work files of coefficient values: the header of the first value past the limit.
TEST_F(power_coefficient_numbers, a_simulation_s_slc_file_names_at_most_9999) {
    command_options o;
    o.gap_file = false;
    const auto r = run("past", command_file("past", "gragg", "2 4 6", "", o), {}, program("past", cubes(10000)));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out,
                         "  %% Coefficient \"PAD10000\" is number 10000 of the model: the files of\n"
                         "   coefficient values (SLC, CVL, UDC and AVC files) name at most 9999 coefficients:\n"
                         "   this model cannot be simulated.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-INTERNAL WRITE ERROR)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("past.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("past.slc")));
}

// A data job in low memory writes a coefficient's values to its CVL file as it frees them, after
// their last use: past number 9999 (PAD10001, over a set of two) the header of four digits is
// wanted there too, as at the end of the job (the job once wrote a header "10001").
TEST_F(power_coefficient_numbers, a_data_job_s_cvl_file_names_at_most_9999) {
    json source = data_job(10001);
    source["statements"] = json::array({{{"set", {{"name", "PAIRS"}, {"label", "Two"}, {"elements", {"q1", "q2"}}}}},
                                        {{"read", "PAD10001"}, {"file", "POWDATA"}, {"header", "PAIR"}},
                                        {{"write", "PAD10001"}, {"file", "PADOUT"}, {"header", "PADV"}},
                                        {{"read", "U"}, {"file", "POWDATA"}, {"header", "UVAL"}}});
    source["coefficients"].back()["args"] = {"PAIRS"};
    har_test::oracle_write(dir.str(), "pairs.har",
                           R"([{"name":"UVAL","layout":"RE","type":"r","dims":[1],"values":)" +
                               har_test::json_reals({1.0f}) + R"(},{"name":"PAIR","layout":"RE","type":"r","dims":[2],)" +
                               R"("values":)" + har_test::json_reals({1.0f, 2.0f}) + "}]");
    const auto r = run("cvl", "file POWDATA = pairs.har ;\nfile PADOUT = padout.har ;\nCVL file = made ;\n", {},
                       program("cvl", source));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " (Written real array, size 2, header \"PADV\".)\n")) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "  %% Coefficient \"PAD10001\" is number 10001 of the model: the files of\n"
                         "   coefficient values (SLC, CVL, UDC and AVC files) name at most 9999 coefficients:\n"
                         "   this model cannot be simulated.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:MGChMemAftIG)\n (E-INTERNAL WRITE ERROR)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("padout.har")));
}

}  // namespace
