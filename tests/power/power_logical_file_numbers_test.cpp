// Models of more logical files than the default names of intermediate updated files can number,
// a default name ending in the file's row in at most four digits. The power program without its
// post-simulation part runs descriptions that the description writer makes here from
// models/test_cubes: POWDATA, then data files PF2, PF3, ... up to the count asked, each power.har
// by the name the description fixes, the last one marked as updated. The final updates are
// skipped (NUD), so no updated file needs a name, and the last file's intermediate versions take
// the default name. At 9999 files the run completes; at 10000 it ends as the user's error (exit
// status 1, never the banner that asks for a report) with a line naming the file, the limit and
// the statement that names its intermediate files, and with that statement it completes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;
using nlohmann::json;

json many_files(int count) {
    json source = json::parse(test_support::read_file(CUBES_MODEL_SOURCE));
    for (int fl = 2; fl <= count; ++fl) {
        json file = {{"name", "PF" + std::to_string(fl)}, {"kind", "old"}, {"format", "h"}, {"actual", "power.har"}};
        if (fl == count) file["updated_data"] = true;
        source["files"].push_back(file);
    }
    return source;
}

class power_logical_file_numbers : public power_fixture {
protected:
    // The program under `name`, its description files written from `source` beside it.
    std::string program(const std::string& name, const json& source) {
        const auto written =
            test_support::described_program(DESCRIBE_PROGRAM, dir.str(), name, source.dump(), "cubes_test_model");
        EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
        return dir.file(name);
    }

    std::string cmf(const std::string& name, const std::string& extra = "") {
        command_options o;
        o.gap_file = false;
        return command_file(name, "gragg", "2 4 6", "NUD = yes ;\n" + extra, o);
    }
};

TEST_F(power_logical_file_numbers, default_intermediate_names_number_at_most_9999_files) {
    const auto fits = run("fits", cmf("fits"), {}, program("fits", many_files(9999)));
    EXPECT_EQ(fits.exit_status, 0) << fits.out << fits.err;
    EXPECT_TRUE(fs::exists(dir.file("fits.sl4")));
    const std::string past = program("past", many_files(10000));
    const auto r = run("past", cmf("past"), {}, past);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out,
                         "  %% The default names of intermediate updated files number at most 9999 files,\n"
                         "   and the data file with logical name 'PF10000' is number 10000:\n"
                         "   name its intermediate files in a statement \"intermediate file PF10000 = <name> ;\".\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-LCHINT too large)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("past.sl4")));
    const auto named = run("named", cmf("named", "intermediate file PF10000 = pfmid ;\n"), {}, past);
    EXPECT_EQ(named.exit_status, 0) << named.out << named.err;
    EXPECT_TRUE(fs::exists(dir.file("named.sl4")));
}

}  // namespace
