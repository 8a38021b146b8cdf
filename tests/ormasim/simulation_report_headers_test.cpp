// The numbered headers of the reports a run writes beside its Solution file: one per variable
// or equation block, numbered without a gap, an empty one for a variable or block over an
// empty set. The example's qesstuck (a variable) and E_qes2, E_pe2 and E_qes3 (blocks) are
// over sets with no elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"

namespace {

using namespace ormasim_run;
using header_map = std::map<std::string, har_test::dumped>;

// The headers named by four digits, in name order (the map's), from "0001".
std::vector<std::string> numbered(const header_map& h) {
    std::vector<std::string> out;
    for (const auto& [name, d] : h) {
        if (name != "0000" && name.size() == 4 && name.find_first_not_of("0123456789") == std::string::npos) {
            out.push_back(name);
        }
    }
    return out;
}

void expect_numbered_without_gap(const std::vector<std::string>& names) {
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        ASSERT_EQ(names[k], std::string(4 - std::min<std::size_t>(number.size(), 4), '0') + number)
            << "header " << k + 1 << " of " << names.size();
    }
}

// The header whose coefficient is `coefficient`, blank when there is none.
std::string header_of(const header_map& h, const std::string& coefficient) {
    for (const auto& [name, d] : h) {
        if (d.has("coefficient " + coefficient)) return name;
    }
    return "";
}

TEST_F(simulation, the_runge_kutta_accuracy_file_has_a_header_for_every_variable_in_the_system) {
    const auto r = run("rkempty", command_file("rkempty", "RungeKutta", "2", "shock pxwwld = 1 ;\n",
                                               "RK flavor = DoPri54 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const header_map acc = headers("rkempty.acc");
    const std::vector<std::string> names = numbered(acc);
    ASSERT_GT(names.size(), 200u);
    expect_numbered_without_gap(names);
    const std::string empty = header_of(acc, "qesstuck");
    ASSERT_FALSE(empty.empty());
    EXPECT_TRUE(acc.at(empty).values.empty()) << acc.at(empty).head;
    // The variables before and after it keep their places.
    EXPECT_EQ(header_of(acc, "qe"), names.at(std::stoul(empty) - 2));
    EXPECT_EQ(header_of(acc, "capnext"), names.at(std::stoul(empty)));
}

TEST_F(simulation, the_homogeneity_check_report_has_a_header_for_every_condensed_block) {
    const auto r = run("hnempty", command_file("hnempty", "euler", "1", "shock pxwwld = 1 ;\n",
                                               "homogeneity check = nominal ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const header_map report = headers("hnempty-nhomo-check.har");
    ASSERT_TRUE(report.contains("0000"));
    // The summary: one row per condensed block, by 5 columns.
    const std::size_t blocks = report.at("0000").values.size() / 5;
    const std::vector<std::string> names = numbered(report);
    EXPECT_EQ(names.size(), blocks);
    expect_numbered_without_gap(names);
    for (const std::string block : {"E_qes2", "E_pe2", "E_qes3"}) {
        const std::string h = header_of(report, block);
        ASSERT_FALSE(h.empty()) << block;
        EXPECT_TRUE(report.at(h).values.empty()) << report.at(h).head;
    }
}

TEST_F(simulation, the_homogeneity_simulation_report_has_a_header_for_a_variable_without_components) {
    const auto r = run("hsempty", command_file("hsempty", "johansen", "1", "", "homogeneity simulation = nominal ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const header_map report = headers("hsempty-nhomo-sim.har");
    ASSERT_TRUE(report.contains("0000"));
    const std::string empty = header_of(report, "qesstuck");
    ASSERT_FALSE(empty.empty());
    EXPECT_TRUE(report.at(empty).values.empty()) << report.at(empty).head;
}

}  // namespace
