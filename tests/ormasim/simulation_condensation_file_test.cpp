// The Condensation Information file of the main model: every equation's status is one the
// file knows, and the condensed rows it counts are the sizes its own table lists. The
// submatrix nonzeros file: a figure per block and variable of the condensed system, the blocks'
// rows taking every endogenous variable's row.
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>

#include "simulation_fixture.h"

namespace ormasim_run {
namespace {

TEST_F(simulation, the_condensation_information_file_lists_every_equation) {
    const auto r = run("cdi", command_file("cdi", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                           "condensation information file = cdi.cdi ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Condensation Information file is 'cdi.cdi'.)")) << r.out;

    const std::string cdi = test_support::read_file(in("cdi.cdi"));
    // The model's unused equation number stands outside the system with no rows.
    EXPECT_TRUE(contains(cdi, "\n E_unused232          |[         0]|ELIMINATED from system\n")) << cdi;

    // The equation table's condensed sizes add up to the count under it.
    std::istringstream lines(cdi);
    std::string line;
    long long rows = 0;
    while (std::getline(lines, line) && !line.starts_with(" Number of equations")) {
        const std::string tail = "|In condensed system";
        if (line.size() > tail.size() && line.ends_with(tail)) {
            rows += std::stoll(line.substr(line.find('|') + 1));
        }
    }
    EXPECT_EQ(line, " Number of equations in condensed system is " + std::to_string(rows));
    EXPECT_GT(rows, 0);
}

// "submatrix nonzeros information file = <name> ;": <name>-CEQNZ.har holds the nonzeros of
// every submatrix of the condensed system, labelled by its blocks and variables, and the
// blocks' sizes; a run without the statement writes no such file.
TEST_F(simulation, the_submatrix_nonzeros_file_describes_the_condensed_system) {
    const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";
    const auto r = run("ceqnz", command_file("ceqnz", "johansen", "1", shock,
                                             "submatrix nonzeros information file = blocks ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("blocks-CEQNZ.har");
    for (const char* header : {"CNZ", "CENM", "CVNM", "NCQB", "NCVB"}) ASSERT_TRUE(h.contains(header)) << header;
    const std::size_t blocks = h.at("CENM").values.size(), variables = h.at("CVNM").values.size();
    EXPECT_EQ(h.at("CNZ").reals().size(), blocks * variables);
    EXPECT_TRUE(h.at("CNZ").has("longname Number of nonzeros in each submatrix in condensed system"));
    ASSERT_EQ(h.at("NCQB").values.size(), blocks);
    EXPECT_EQ(h.at("NCVB").values.size(), variables);
    long rows = 0;
    for (const std::string& v : h.at("NCQB").values) rows += std::stol(v);
    EXPECT_TRUE(contains(r.out, "(Total number of endogenous variables is " + std::to_string(rows) + ".)")) << r.out;
    const std::vector<float> figures = h.at("CNZ").reals();
    EXPECT_GT(std::accumulate(figures.begin(), figures.end(), 0.0), static_cast<double>(rows));

    fs::remove(dir_->file("blocks-CEQNZ.har"));
    const auto plain = run("noceqnz", command_file("noceqnz", "johansen", "1", shock));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    for (const auto& f : fs::directory_iterator(dir_->path())) {
        EXPECT_FALSE(f.path().filename().string().ends_with("-CEQNZ.har")) << f.path();
    }
}

}  // namespace
}  // namespace ormasim_run
