// The servant's copy of the simulation work file: written from the master's own file and
// read back by the servant's reader of closure, shocks and pivot threshold (round trip),
// with the complementarity shocks when that run is in progress, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/installation_constants.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "multistep/servant_job_files.h"
#include "multistep/subinterval_results.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "work_unit.h"

namespace {

using run_state::contains;

// "mast" (2 components): 1 endogenous, 2 exogenous and shocked; "keel" (1): exogenous and
// shocked. The master's file holds the ordinary shocks and the complementarity ones.
class ServantWorkFile : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvscmp(errmes);
        kvseha("off", errmes);
        auto& c = pvinc1::vars();
        pvinc1::allcvc(2, errmes);
        c.numcvc = 2;
        c.cvcncp(1) = 2;
        c.cvcncp(2) = 1;
        pvinc5::allmli(4, errmes);
        pvinc5::allsh(2, errmes);
        master = open_test_work_file("master.swk", errmes);
        wrptr(master, "OREX", "4b", "x", 2, std::vector<int32_t>{1, 1}, 2, std::vector<int32_t>{2, 3}, errmes);
        int32_t mmrlr = 0;
        kvbnf1("mmrlr", mmrlr, errmes);
        const auto tag = [&](std::string_view t4) {
            EXPECT_EQ(units::write_record(master, std::as_bytes(std::span(t4.data(), t4.size()))), 0);
        };
        tag("SHOC");
        wr1r1b(master, std::vector<float>{0.75f, -2.5f}, 1, 2, mmrlr, "    ", errmes);
        tag("SHCI");
        wr1r1b(master, std::vector<float>{0.125f, 4.0f}, 1, 2, mmrlr, "    ", errmes);
        // The master's closure and shock lists in memory.
        c.excmp(1) = 1, c.excmp(2) = 1;
        c.endcmp(1) = 1, c.endcmp(2) = 0;
        c.shcomp(1) = 1, c.shcomp(2) = 1;
        auto& s = pvinc5::sol();
        s.texlst = 1, s.tndlst = 1, s.tshlst = 1;  // a variable all in a list is not listed
        s.exlst(1) = 2;
        s.endlst(1) = 1;
        s.shlst(1) = 2;
        s.tshock = 2;
    }
    // The servant's reads of its copy: lists, shocks and threshold into the tables.
    run_state::outcome servant_reads(float& ulu28) {
        auto& c = pvinc1::vars();
        auto& s = pvinc5::sol();
        c.excmp(1) = c.excmp(2) = c.endcmp(1) = c.shcomp(1) = c.shcomp(2) = -1;
        s.exlst(1) = s.exlst(2) = s.endlst(1) = s.shlst(1) = s.shlst(2) = -1;
        s.shock(1) = s.shock(2) = -1.0f;
        s.tshock = 0;
        pvinc1::run().totrow = 1;  // the condensed equations, one per endogenous component
        int32_t unit = 0;
        std::string desc = "READ";
        kvuni2("new", unit, desc, errmes);
        units::open_options o;
        o.status = units::file_status::old_file;
        o.form = units::file_form::unformatted;
        EXPECT_EQ(units::open(unit, "ms1/servant-output.swk", o), 0) << units::message();
        const auto out = run_state::run([&] { mgresl(unit, ulu28, errmes); });
        units::close(unit, units::close_mode::keep);
        kvuni2("end", unit, desc, errmes);
        return out;
    }
    int32_t master = 0;
    std::string errmes = std::string(70, ' ');
};

TEST_F(ServantWorkFile, round_trip_with_and_without_complementarity_shocks) {
    std::filesystem::create_directory("ms1");
    const struct {
        bool cpdoac;
        float first, second;
    } cases[] = {{false, 0.75f, -2.5f}, {true, 0.125f, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cpdoac ? "complementarity" : "plain");
        pvinc5::sol().tshock = 2;
        const auto w = run_state::run([&] {
            servant_job_files::write_servant_work_file(master, "ms1/servant-output.swk", c.cpdoac, 0.0625f, errmes);
        });
        ASSERT_EQ(w.status, -1) << w.out;
        EXPECT_FALSE(std::filesystem::exists("ms1/servant-output.swk.tmp"));
        float ulu28 = 0.0f;
        const auto r = servant_reads(ulu28);
        ASSERT_EQ(r.status, -1) << r.out;
        const auto& s = pvinc5::sol();
        const auto& v = pvinc1::vars();
        EXPECT_EQ(ulu28, 0.0625f);
        EXPECT_EQ(s.tshock, 2);
        EXPECT_EQ(s.shock(1), c.first);
        EXPECT_EQ(s.shock(2), c.second);
        EXPECT_EQ(v.excmp(1), 1);
        EXPECT_EQ(v.endcmp(2), 0);
        EXPECT_EQ(s.texlst, 1);
        EXPECT_EQ(s.endlst(1), 1);
        EXPECT_EQ(s.shlst(1), 2);
        // "SHCI" only with complementarity.
        units::flush();
        std::ifstream in("ms1/servant-output.swk", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.find("SHCI") != std::string::npos, c.cpdoac);
    }
}

// A shock count other than the master's own, or beyond its store, is refused; no copy is left.
TEST_F(ServantWorkFile, shock_counts_that_disagree_are_refused) {
    std::filesystem::create_directory("ms1");
    for (const int32_t tshock : {1, 3}) {
        SCOPED_TRACE(tshock);
        pvinc5::sol().tshock = tshock;
        const auto o = run_state::must_stop([&] {
            servant_job_files::write_servant_work_file(master, "ms1/servant-output.swk", false, 0.0625f, errmes);
        });
        EXPECT_TRUE(contains(o.out, "E-N1/TSHOCK problem")) << o.out;
        EXPECT_FALSE(std::filesystem::exists("ms1/servant-output.swk"));
        run_state::reset_exit_settings();
        kvscmp(errmes);
    }
}

// The servant of the accurate complementarity run takes its shocks from SHCI at each step: a
// copy whose SHCI holds fewer shocks than its shocked list counts is refused as SHOC is.
TEST_F(ServantWorkFile, a_copy_whose_complementarity_shocks_its_list_does_not_count_is_refused) {
    std::filesystem::create_directory("ms1");
    pvinc5::sol().tshock = 2;
    const auto w = run_state::run([&] {
        servant_job_files::write_servant_work_file(master, "ms1/servant-output.swk", true, 0.0625f, errmes);
    });
    ASSERT_EQ(w.status, -1) << w.out;
    units::flush();
    std::string bytes;
    {
        std::ifstream in("ms1/servant-output.swk", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // the run's tag, the records to come, then its total and its count: one of the two shocks
    const std::size_t at = test_support::body_after_record(bytes, "SHCI") + 8;
    const int32_t one = 1;
    std::memcpy(bytes.data() + at, &one, 4);
    std::memcpy(bytes.data() + at + 4, &one, 4);
    std::ofstream("ms1/servant-output.swk", std::ios::binary | std::ios::trunc) << bytes;
    float ulu28 = 0.0f;
    const auto r = servant_reads(ulu28);
    EXPECT_NE(r.status, -1) << r.out;
    EXPECT_TRUE(contains(r.out, "E-N1/TSHOCK problem")) << r.out;
    EXPECT_TRUE(contains(r.out, "ms1/servant-output.swk")) << r.out;
    run_state::reset_exit_settings();
}

}  // namespace
