// The files of coefficient values of the main model: every coefficient whose pre-simulation
// values the SLC file holds has its post-simulation values on the UDC file and its average on
// the AVC file, the integer set mapping FUELMAP (not updated) among them.
#include <string>

#include "simulation_fixture.h"

namespace ormasim_run {
namespace {

bool numbered(const std::string& header) {
    return header.size() == 4 && header.find_first_not_of("0123456789") == std::string::npos;
}

bool integer(const har_test::dumped& h) { return contains(h.head, " type=i "); }

TEST_F(simulation, the_udc_and_avc_files_hold_every_coefficient_of_the_slc_file) {
    const auto r = run("avc", command_file("avc", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                           "slc file = yes ;\nudc file = yes ;\navc file = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto slc = headers("avc.slc"), udc = headers("avc.udc"), avc = headers("avc.avc");

    int coefficients = 0, integers = 0;
    for (const auto& [header, before] : slc) {
        if (!numbered(header)) continue;
        ++coefficients;
        ASSERT_TRUE(udc.contains(header)) << header;
        ASSERT_TRUE(avc.contains(header)) << header;
        if (!integer(before)) continue;
        ++integers;
        // An integer coefficient is not averaged: the AVC file holds its values before.
        EXPECT_EQ(avc.at(header).values, before.values) << header;
    }
    EXPECT_GT(coefficients, 700);
    EXPECT_GT(integers, 0);

    // FUELMAP is coefficient 3, the good of each fuel kind; its values do not change.
    ASSERT_TRUE(slc.contains("0003"));
    EXPECT_TRUE(contains(slc.at("0003").head, " type=i ")) << slc.at("0003").head;
    EXPECT_EQ(udc.at("0003").values, slc.at("0003").values);
    EXPECT_EQ(avc.at("0003").values, slc.at("0003").values);
    EXPECT_TRUE(avc.at("0003").has("longname FUELMAP       (Average values)")) << avc.at("0003").details.front();
}

}  // namespace
}  // namespace ormasim_run
