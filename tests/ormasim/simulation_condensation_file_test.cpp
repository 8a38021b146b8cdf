// The Condensation Information file of the main model: every equation's status is one the
// file knows, and the condensed rows it counts are the sizes its own table lists.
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

}  // namespace
}  // namespace ormasim_run
