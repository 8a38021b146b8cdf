// The end of a run: the post-simulation job's end removes the temporary file of updated
// values unless it is wanted, and the end-of-run reports in their order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/release_info.h"
#include "driver/run_end.h"
#include "driver/run_setup.h"
#include "files/unit_pool.h"
#include "har/oracle_files.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;
using run_state::contains;

class run_end_steps : public run_state::dir_test {
protected:
    run_startup::program_run r;
    run_order::state s;

    void SetUp() override {
        run_state::dir_test::SetUp();
        std::string errmes(70, ' ');
        int32_t unit = 0;
        std::string desc = "begin";
        kvuni2("begin", unit, desc, errmes);
        kvscmp(errmes);  // the compiler code the start-up records; opening an old file reads it
    }
};

TEST_F(run_end_steps, temporary_file_of_updated_values) {
    struct row {
        const char* name;
        bool suvfi;
        bool asked;
        bool debug167;
        bool deleted;
    };
    const row rows[] = {
        {"written, not asked for", true, false, false, true},
        {"asked for by the user", true, true, false, false},
        {"kept by debug switch 167", true, false, true, false},
        {"not written", false, false, false, false},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        har_test::oracle_write(fs::current_path().string(), "upd.har",
                               R"([{"name":"ABCD","layout":"2I","dims":[1,1],"type":"i","values":[1]}])");
        auto& v = run_setup::vars().data;
        v.suvfi = w.suvfi;
        v.suvfiaskedbyuser = w.asked;
        v.suifil = fixed::make("upd.har", 512);
        mgdebg::debg(167) = w.debug167 ? 1 : 0;
        const auto o = run_state::run([&] { run_end::postsim_job_end(r, s); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "[Finished the Post-sim Job.]")) << o.out;
        EXPECT_EQ(fs::exists("upd.har"), !w.deleted);
        EXPECT_EQ(contains(o.out, " [Deleted temporary SUIFIL \"upd.har\".]"), w.deleted) << o.out;
    }
}

// A missing file of updated values is left alone and ends nothing.
TEST_F(run_end_steps, missing_temporary_file_is_no_error) {
    auto& v = run_setup::vars().data;
    v.suvfi = true;
    v.suifil = fixed::make("gone.har", 512);
    const auto o = run_state::run([&] { run_end::postsim_job_end(r, s); });
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(contains(o.out, "Deleted temporary SUIFIL")) << o.out;
}

TEST_F(run_end_steps, reports_at_the_end_of_a_run) {
    struct row {
        const char* name;
        bool rcpu;
        bool knows_cpu;
        float compressions;
        bool total_cpu_line;
        bool compression_line;
    };
    const row rows[] = {
        {"CPU reported", true, false, 0.0f, true, false},
        {"CPU not reported", false, false, 0.0f, false, false},
        {"compressions of exactly 150 seconds", true, true, 150.0f, true, false},
        {"compressions above 150 seconds", true, true, 150.1f, true, true},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        r.model.options.rcpu = w.rcpu;
        auto& kv = kvbas1_variables::vars();
        kv.pgknowscputimes = w.knows_cpu;
        kv.totalcpuforcompressionslu48a = w.compressions;
        const auto o = run_state::run([&] { run_end::end_of_run(r, s); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(contains(o.out, " [Total CPU is "), w.total_cpu_line) << o.out;
        EXPECT_EQ(contains(o.out, "Total CPU time for compressions in LU48A was about"), w.compression_line)
            << o.out;
        EXPECT_EQ(contains(o.out, "[See section 5.2.1 of KVD-5.]") || contains(o.out, "kvd5.5.2.1"),
                  w.compression_line)
            << o.out;
    }
}

// The total is the processor time since the start-up's reading (taken once the options and the
// Command file are read), not the process's: a long Command file does not count in it. Both
// readings are fixed here, since no run's processor time can be.
TEST_F(run_end_steps, total_cpu_counts_from_the_start_up_reading) {
    r.model.options.rcpu = true;
    r.model.startup_cpu = 5.0f;
    kv_clock::settings().fixed_cpu_seconds = 7.25;
    const auto o = run_state::run([&] { run_end::end_of_run(r, s); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, " [Total CPU is         2.25 seconds.]")) << o.out;
}

}  // namespace
