// A servant's results back to its master: the output file written by the servant side and
// read by the master side into its own store (round trip), the residual maxima, the copy of
// the updated-data work file, and the refusals of damaged, missized or missing files.
#include "multistep/servant_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "model/solution_storage.h"
#include "multistep/mslave.h"
#include "support/run_state.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

std::string file_text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// Store of 5 rows for 3 calculations of 3 slots each; 4 components in use, 1 subtotal.
class ServantResults : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        settings();
        shape(4, 1);
        std::filesystem::create_directory("ms2");
        write_text("ms2/servant-cmf-12-2.uc6", "updated data of calculation two");
    }
    // The run's settings again after a fatal path has reset them.
    void settings() {
        run_state::reset_exit_settings();
        kvscmp(errmes);
        kvseha("off", errmes);
        fixed::assign(kvbas1_variables::vars().cmdfil, "harbour.cmf");
    }
    static void shape(int32_t tbcol, int32_t nsubto) {
        auto& s = pvinc5::sol();
        s.dim1_mstsol = 5;
        s.mbncol = 5;
        s.mmsbt = 2;
        s.dmstsl = 3;
        s.tbcol = tbcol;
        s.nsubto = nsubto;
        s.mstsol.assign(5 * 3 * 3, 0.0f);
    }
    // Value of row i, slot k of calculation m as the servant computed it.
    static float value(int32_t i, int32_t k, int32_t m) { return 100.0f * m + 10.0f * k + i + 0.25f; }
    void servant_writes(int32_t kmstsl, float r1, float r2, float r3) {
        auto& ms = mslave::vars();
        ms.isslave = true;
        ms.thisslavekmstsl = kmstsl;
        fixed::assign(ms.thisslaveoutputfile, "ms2/servant-output");
        auto& s = pvinc5::sol();
        for (int32_t k = 1; k <= s.nsubto + 1; ++k)
            for (int32_t i = 1; i <= s.tbcol; ++i) s.mstsol_at(i, k, kmstsl) = value(i, k, kmstsl);
        auto& o = mgbas1::vars();
        o.maxresidrat1wholesim = r1;
        o.maxresidrat2wholesim = r2;
        o.maxresidrat3wholesim = r3;
        const auto out = run_state::run([&] { servant_results::mgwslo(0, errmes); });
        ASSERT_EQ(out.status, -1) << out.out;
    }
    // The master's store before the read: every entry -1.
    static void master_store() {
        auto& s = pvinc5::sol();
        s.mstsol.assign(5 * 3 * 3, -1.0f);
    }
    run_state::outcome master_reads(int32_t kmstsl = 2, int32_t ksint = 12) {
        return run_state::run(
            [&] { servant_results::mgrslo(kmstsl, ksint, 0, "ms2/servant-output", "ms2", errmes); });
    }
    std::string errmes = std::string(70, ' ');
};

// Written by the servant, read by the master: the calculation's slots equal, the other
// calculations and the rows past tbcol untouched, no temporary file left, the updated-data
// file copied onto the master's name.
TEST_F(ServantResults, round_trip_puts_the_servant_results_into_the_master_store) {
    const struct {
        int32_t tbcol, nsubto;
    } shapes[] = {{4, 1}, {4, 0}, {1, 2}};
    for (const auto& c : shapes) {
        SCOPED_TRACE(std::to_string(c.tbcol) + " rows, " + std::to_string(c.nsubto) + " subtotals");
        shape(c.tbcol, c.nsubto);
        servant_writes(2, 0.5f, 0.5f, 0.5f);
        EXPECT_TRUE(std::filesystem::exists("ms2/servant-output"));
        EXPECT_FALSE(std::filesystem::exists("ms2/servant-output.tmp"));
        master_store();
        const auto o = master_reads();
        ASSERT_EQ(o.status, -1) << o.out;
        auto& s = pvinc5::sol();
        for (int32_t m = 1; m <= 3; ++m)
            for (int32_t k = 1; k <= 3; ++k)
                for (int32_t i = 1; i <= 5; ++i) {
                    const bool in = m == 2 && k <= c.nsubto + 1 && i <= c.tbcol;
                    EXPECT_EQ(s.mstsol_at(i, k, m), in ? value(i, k, m) : -1.0f) << i << " " << k << " " << m;
                }
        EXPECT_EQ(file_text("harbour-12-2.uc6"), "updated data of calculation two");
    }
}

// Each of the master's maxima is replaced only by a strictly larger servant value.
TEST_F(ServantResults, residual_maxima_are_raised_only_by_larger_servant_values) {
    servant_writes(2, 3.0f, 1.0f, 2.0f);
    auto& o = mgbas1::vars();
    o.maxresidrat1wholesim = 2.0f;
    o.maxresidrat2wholesim = 4.0f;
    o.maxresidrat3wholesim = 2.0f;
    ASSERT_EQ(master_reads().status, -1);
    EXPECT_EQ(o.maxresidrat1wholesim, 3.0f);
    EXPECT_EQ(o.maxresidrat2wholesim, 4.0f);
    EXPECT_EQ(o.maxresidrat3wholesim, 2.0f);
}

// A stale temporary file from a killed servant does not stop the write; a second write
// replaces the output.
TEST_F(ServantResults, a_stale_temporary_file_is_replaced) {
    write_text("ms2/servant-output.tmp", "half a file");
    servant_writes(2, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(std::filesystem::exists("ms2/servant-output.tmp"));
    master_store();
    ASSERT_EQ(master_reads().status, -1);
    EXPECT_EQ(pvinc5::sol().mstsol_at(1, 1, 2), value(1, 1, 2));
}

// Files the master must refuse: results of another shape than its own tables, a truncated
// or missing output file, and a missing updated-data file (the failed copy).
TEST_F(ServantResults, damaged_missized_and_missing_files_are_refused) {
    const struct {
        const char* what;
        int32_t servant_rows, servant_subtotals;
        bool truncate, drop_output, drop_ucx;
        const char* message;
    } cases[] = {
        {"more rows", 5, 1, false, false, false, "E-Header MSTS of the wrong size on Slave Output file"},
        {"fewer slots", 4, 0, false, false, false, "E-Header MSTS of the wrong size on Slave Output file"},
        {"truncated", 4, 1, true, false, false, "E-"},
        {"no output", 4, 1, false, true, false, "E-Unable to open Slave Output file"},
        {"no updated data", 4, 1, false, false, true, "E-Unable to copy file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_text("ms2/servant-cmf-12-2.uc6", "updated data of calculation two");
        shape(c.servant_rows, c.servant_subtotals);
        servant_writes(2, 0.0f, 0.0f, 0.0f);
        if (c.truncate) {
            std::filesystem::resize_file("ms2/servant-output", std::filesystem::file_size("ms2/servant-output") - 20);
        }
        if (c.drop_output) std::filesystem::remove("ms2/servant-output");
        if (c.drop_ucx) std::filesystem::remove("ms2/servant-cmf-12-2.uc6");
        shape(4, 1);
        master_store();
        const auto o = run_state::must_stop(
            [&] { servant_results::mgrslo(2, 12, 0, "ms2/servant-output", "ms2", errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        if (c.drop_ucx) {
            EXPECT_TRUE(contains(o.out, "servant-cmf-12-2.uc6")) << o.out;  // the copy names its file
        }
        EXPECT_NE(o.status, 0);
        settings();
    }
}

// The servant's updated-data names: subinterval numbers in full, one suffix per
// calculation, inside the servant's work directory; any other calculation stops.
TEST_F(ServantResults, servant_updated_data_names) {
    const struct {
        int32_t kmstsl, ksint;
        const char* name;
    } cases[] = {{1, 1, "ms1/servant-cmf-1-1.uc5"},
                 {2, 12, "ms2/servant-cmf-12-2.uc6"},
                 {3, 10, "ms3/servant-cmf-10-3.uc7"},
                 {3, 1, "ms3/servant-cmf-1-3.uc7"}};
    for (const auto& c : cases) {
        std::string name(512, ' ');
        const std::string dir = "ms" + std::to_string(c.kmstsl);
        mslave_methods::getservantucxfilename(c.kmstsl, c.ksint, dir, name, errmes);
        EXPECT_EQ(name.size(), 512u);
        EXPECT_EQ(std::string(fixed::trim(name)), c.name);
    }
    for (const int32_t bad : {0, 4}) {
        std::string name(512, ' ');
        const auto o = run_state::must_stop([&] { mslave_methods::getservantucxfilename(bad, 1, "ms1", name, errmes); });
        EXPECT_TRUE(contains(o.out, "E-Unexpected KMSTSL")) << o.out;
        settings();
    }
}

}  // namespace
