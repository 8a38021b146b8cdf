// The tear case of the main model (debug option 259 with "tear-case = <case> ;"): the first
// step's condensed LHS in bordered block form, one block per element of the case's tear set,
// written beside the Solution file; the run itself goes on unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";

std::vector<long> numbers_of_line(const std::string& line) {
    std::istringstream in(line);
    std::vector<long> out;
    for (long v = 0; in >> v;) out.push_back(v);
    return out;
}

std::vector<int> one_to(std::size_t n) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

TEST_F(simulation, the_tear_case_writes_the_bordered_form_and_changes_no_result) {
    const auto plain = run("untorn", command_file("untorn", "euler", "2", shock));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const std::vector<float> want = headers("untorn.sl4").at("CUMS").reals();

    const auto r = run("torn", command_file("torn", "euler", "2", shock, "debug options = 259 ;\ntear-case = blocs ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
    EXPECT_EQ(headers("torn.sl4").at("CUMS").reals(), want);

    // Only the first step is torn, one block per bloc.
    const std::size_t blocks = headers("sets.har").at("BLOC").texts().size();
    EXPECT_EQ(count_of(r.out, " Sizes of " + std::to_string(blocks) + " diagonal blocks are as follows:"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "NETCUT (number of cols in RH border) is "), 1u) << r.out;
    EXPECT_FALSE(contains(r.out, " has EqBlock ")) << r.out;

    const auto lhs = headers("torn.LHS");
    ASSERT_TRUE(lhs.contains("CVCP") && lhs.contains("RHSP") && lhs.contains("EQCF")) << r.out;
    std::vector<int> perm;
    for (const std::string& v : lhs.at("CVCP").values) perm.push_back(std::stoi(v));
    const std::size_t order = perm.size();
    std::sort(perm.begin(), perm.end());
    EXPECT_EQ(perm, one_to(order));
    EXPECT_EQ(lhs.at("RHSP").reals().size(), order);
    EXPECT_TRUE(contains(r.out, "LHS Matrix is of size " + std::to_string(order) + " by " + std::to_string(order)))
        << r.out;

    // The text file: order, blocks and entries, then the rows of each block, which take every
    // row.
    std::ifstream sbbd(dir_->file("torn.SBBD"));
    std::string head, rows;
    ASSERT_TRUE(std::getline(sbbd, head) && std::getline(sbbd, rows));
    const std::vector<long> sizes = numbers_of_line(head);
    ASSERT_EQ(sizes.size(), 3u) << head;
    EXPECT_EQ(sizes[0], static_cast<long>(order));
    EXPECT_EQ(sizes[1], static_cast<long>(blocks));
    EXPECT_EQ(sizes[2], static_cast<long>(lhs.at("EQCF").reals().size()));
    const std::vector<long> per_block = numbers_of_line(rows);
    ASSERT_EQ(per_block.size(), blocks) << rows;
    EXPECT_EQ(std::accumulate(per_block.begin(), per_block.end(), 0L), static_cast<long>(order));
}

// Without the statement, with a case the program does not know, or with a case whose blocks
// the model's entries join (the lands trade with each other), the run stops at the first step
// without results; the entries outside the form are listed first.
TEST_F(simulation, the_tear_case_stops_without_a_case_that_fits) {
    struct stop_case {
        const char* statements;
        const char* message;
        const char* listed;  // "" where nothing is listed
        int status;
    };
    for (const stop_case& c : {
             stop_case{"debug options = 259 ;\n", "E-Expect \"tear-case = <TearCase> ;\" in Command file", "", 1},
             stop_case{"debug options = 259 ;\ntear-case = isles ;\n", "E-Unexpected Tear-Case: isles", "", 1},
             stop_case{"debug options = 259 ;\ntear-case = lands ;\n", "(E-Not SBBD form)",
                       " Entry E_pms(\"peat\",\"amber\") pds(\"peat\",\"basalt\") has EqBlock 1, ColBlock 2\n"
                       " EqRowCopy=",
                       1},
         }) {
        SCOPED_TRACE(c.message);
        const auto r = run("tearless", command_file("tearless", "euler", "2", shock, c.statements));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, c.listed)) << r.out;
        EXPECT_FALSE(fs::exists(dir_->file("tearless.sl4")));
    }
}

// The tear case's files are named after the Solution file, which is named after the Command
// file: a Command file at a path of 512 characters (the longest a name may have) gives the LHS
// file a name of 512 and the SBBD file one of 513, and the run ends as the user's error naming
// the file and the limit.
TEST_F(simulation, a_tear_case_file_named_past_the_longest_name_ends_the_run) {
    const std::string deep = std::string(250, 'd') + "/" + std::string(200, 'e') + "/" + std::string(54, 'f');
    fs::create_directories(in(deep));
    std::string cmf = command_file("deep", "euler", "2", shock, "debug options = 259 ;\ntear-case = blocs ;\n");
    const std::string named = "solution file = deep ;\n";
    cmf.erase(cmf.find(named), named.size());
    const std::string path = deep + "/x.cmf";
    ASSERT_EQ(path.size(), 512U);
    std::ofstream(in(path)) << cmf;
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", path}, dir_->str(), "",
                                           {"TEMP=" + dir_->file("tmp")});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "x.SBBD' has 513 characters, more than the 512 a file name may have:\n"
                                "   give a shorter name to the file, or to the Command or Solution file it is "
                                "named after.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-CONVNM not long enough)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
}

}  // namespace
