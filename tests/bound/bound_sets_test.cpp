// The complementarity over sets: bound_model with its complementarity's coefficients and
// variables declared over six or seven sets of one element each (tests/bound/sets_model), run
// on descriptions that the description writer makes here from the model's source. Over six
// sets the run completes and its SLC file holds the complementarity's state table, one
// dimension more; over seven that table does not fit a header, so the run ends at the end of
// the simulation as the user's error (exit status 1, never the banner that asks for a report),
// with a line naming the complementarity and the limit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bound/bound_levels_oracle.h"
#include "support/child.h"

namespace bound_test {
namespace {

using nlohmann::json;

// The model's source with PSTD, PFLR, GSUP, CSTA, p_std and the complementarity's expression
// and dummy variables over sets S1 to Sn, each of one element, their SET statements after the
// model's eleven; its equations keep no terms (the program computes every entry).
json over_sets(int n) {
    json source = json::parse(test_support::read_file(BOUND_MODEL_SOURCE));
    json sets = json::array();
    for (int k = 1; k <= n; ++k) sets.push_back("S" + std::to_string(k));
    for (json& c : source["coefficients"]) {
        if (c["name"] != "PMRK") c["args"] = sets;
    }
    for (json& v : source["variables"]) {
        if (v["name"] == "p_std" || v["name"] == "$sup_StdFloor" || v["name"] == "$dum_StdFloor") v["args"] = sets;
    }
    for (json& s : source["statements"]) {
        if (!s.contains("equation")) continue;
        s["equation"].erase("terms");
        s["equation"]["args"] = sets;
    }
    for (int k = 1; k <= n; ++k) {
        source["statements"].push_back(
            {{"set", {{"name", sets[k - 1]}, {"label", "One element"}, {"elements", {"e" + std::to_string(k)}}}}});
    }
    return source;
}

class BoundSets : public bound_run {
protected:
    // The program over n sets under `name`, its description files written beside it.
    test_support::child_result run_over(int n, const std::string& name) {
        std::ofstream(dir.file(name + ".json")) << over_sets(n).dump();
        const auto written = test_support::run_child(DESCRIBE_PROGRAM, {name + ".json", name}, dir.str());
        EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
        fs::copy_file(test_support::test_program("bound_sets" + std::to_string(n) + "_test_model"), dir.file(name));
        // The committed Command file, its files named after this run.
        std::string cmf = model_file("fall.cmf");
        for (std::size_t at = cmf.find("= fall"); at != std::string::npos; at = cmf.find("= fall", at)) {
            cmf.replace(at + 2, 4, name);
        }
        std::ofstream(dir.file(name + ".cmf")) << cmf;
        return test_support::run_child(dir.file(name), {"-cmf", name + ".cmf"}, dir.str(), "",
                                       {"TEMP=" + dir.file("tmp")});
    }
};

TEST_F(BoundSets, AComplementarityOverSixSetsRunsAndOverSevenIsTheUsersError) {
    const auto six = run_over(6, "six");
    ASSERT_EQ(six.exit_status, 0) << six.out << six.err;
    EXPECT_TRUE(fs::exists(dir.file("six.sl4")));
    EXPECT_TRUE(fs::exists(dir.file("six-upd.har")));
    const auto slc = headers("six.slc");
    ASSERT_TRUE(slc.contains("C001"));
    // the six sets, then the eight rows of states and values (the lower bound's two among them)
    EXPECT_TRUE(contains(slc.at("C001").head, "dims=1,1,1,1,1,1,8")) << slc.at("C001").head;

    const auto seven = run_over(7, "seven");
    EXPECT_EQ(seven.exit_status, 1) << seven.out << seven.err;
    EXPECT_TRUE(contains(seven.out,
                         "  %% Complementarity \"StdFloor\" ranges over 7 sets: its state table, one dimension more,\n"
                         "     does not fit the 7 dimensions of a header of the SLC file. Declare it over at most 6 "
                         "sets.\n"))
        << seven.out;
    EXPECT_TRUE(contains(seven.out, "(E-ACDIM=7 so cannot write CPINFO to SLC file)")) << seven.out;
    EXPECT_FALSE(contains(seven.out + seven.err, "send email")) << seven.out << seven.err;
    EXPECT_FALSE(fs::exists(dir.file("seven.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("seven-upd.har")));
}

}  // namespace
}  // namespace bound_test
