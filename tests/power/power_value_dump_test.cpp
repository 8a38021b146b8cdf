// Debug switch 248: the power program run as a user runs it adds the values of every quantity
// at every step to <solution>-DumpCUV.har, read back with the independent reader: the
// coefficients after the reads and formulas of each pass, the variables' step solution at the
// start of each update, the updated coefficients at the end of each step, and in the
// post-simulation job its coefficients (the post-simulation ones in its third pass) and the
// variables' results.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_value_dump : public power_fixture {};

float value_of(const std::map<std::string, har_test::dumped>& h, const std::string& header) {
    EXPECT_TRUE(h.contains(header)) << header;
    if (!h.contains(header) || h.at(header).reals().size() != 1) return -1e30f;
    return h.at(header).reals()[0];
}

TEST_F(power_value_dump, every_step_and_pass_adds_its_values) {
    const auto r = run("dump", command_file("dump", "euler", "2", "debug options = 248 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_TRUE(fs::exists(dir.file("dump-DumpCUV.har")));
    // Coefficients 1 to 4 are U, V, X, Y; 5 is the post-simulation GAPV. Variables 1 to 4 are
    // c_u, c_v, p_x, p_y.
    std::vector<std::string> want;
    const auto four = [&want](const std::string& prefix) {
        for (int i = 1; i <= 4; ++i) want.push_back(prefix + std::to_string(i));
    };
    for (const char* step : {"I1M1S1", "I1M1S2"}) {
        four(std::string(step) + "C");
        four(std::string(step) + "V");
        four(std::string(step) + "U");
    }
    four("PSJS1C");
    four("PSJS2C");
    want.push_back("PSJS3C5");
    four("PSJS3V");
    EXPECT_EQ(order("dump-DumpCUV.har"), want);

    const auto h = headers("dump-DumpCUV.har");
    EXPECT_EQ(h.at("I1M1S1C1").details.at(0), "longname U");
    EXPECT_EQ(h.at("PSJS3V2").details.at(0), "longname c_v");
    // Euler's 2 steps: U = 1, 1.5, 2 and V = 1, 2.5, 5.875 (c_v = 3 U^2 c_u per step).
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S1C1"), 1.0f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S2C1"), 1.5f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S2C2"), 2.5f);
    // The updated coefficients: the values the step's update gives, which the next step starts from.
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S1U1"), 1.5f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S1U2"), 2.5f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S2U1"), 2.0f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S2U2"), 5.875f);
    // The step solutions: c_u 0.5 in each step, c_v 1.5 and then 3.375.
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S1V1"), 0.5f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S1V2"), 1.5f);
    EXPECT_FLOAT_EQ(value_of(h, "I1M1S2V2"), 3.375f);
    // The post-simulation values: from the updated data, the gap V - U^3 = 5.875 - 8.
    EXPECT_FLOAT_EQ(value_of(h, "PSJS1C1"), 2.0f);
    EXPECT_FLOAT_EQ(value_of(h, "PSJS1C2"), 5.875f);
    EXPECT_FLOAT_EQ(value_of(h, "PSJS3C5"), -2.125f);
    // The results of the simulation: c_v = 4.875 in all.
    EXPECT_FLOAT_EQ(value_of(h, "PSJS3V1"), 1.0f);
    EXPECT_FLOAT_EQ(value_of(h, "PSJS3V2"), 4.875f);

    // Without the switch there is no such file.
    const auto plain = run("plain", command_file("plain", "euler", "2"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_FALSE(fs::exists(dir.file("plain-DumpCUV.har")));
}

// Gragg's method with 2 and 4 steps: the first step of the second calculation reuses the
// first calculation's first step and reads no data, yet its coefficients are the start values
// (not the values the first calculation ended with), and in each calculation a step's updated
// coefficients are the values the next step starts from.
TEST_F(power_value_dump, every_calculation_starts_from_the_start_values_and_each_step_from_the_last_update) {
    const auto r = run("gragg", command_file("gragg", "gragg", "2 4", "debug options = 248 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("gragg-DumpCUV.har");
    const std::vector<std::pair<int, int>> calculations{{1, 3}, {2, 5}};  // Gragg's n steps take n + 1 passes
    for (const auto& [calculation, passes] : calculations) {
        const std::string at = "I1M" + std::to_string(calculation) + "S";
        for (int cs = 1; cs <= 4; ++cs) {
            SCOPED_TRACE(at + " coefficient " + std::to_string(cs));
            EXPECT_EQ(value_of(h, at + "1C" + std::to_string(cs)), 1.0f);
            for (int step = 1; step < passes; ++step) {
                EXPECT_EQ(value_of(h, at + std::to_string(step) + "U" + std::to_string(cs)),
                          value_of(h, at + std::to_string(step + 1) + "C" + std::to_string(cs)))
                    << "step " << step;
            }
        }
    }
    // The order within the first step of the second calculation stays C, V, U.
    const auto names = order("gragg-DumpCUV.har");
    const auto place = [&names](const std::string& header) {
        return std::find(names.begin(), names.end(), header) - names.begin();
    };
    EXPECT_LT(place("I1M2S1C4"), place("I1M2S1V1"));
    EXPECT_LT(place("I1M2S1V4"), place("I1M2S1U1"));
}

}  // namespace
