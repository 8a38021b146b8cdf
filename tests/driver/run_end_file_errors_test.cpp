// The end of a run whose Solution file fails its close: two arrays under one header (letter
// case aside) under a fatal duplicate-header policy. The file report hands the error back and
// the run ends as failed, with the error shown; under the warning policy it stays a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "base/termination.h"
#include "driver/run_end.h"
#include "driver/run_setup.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/duplicate_headers.h"
#include "har/put_routines.h"
#include "runfiles/run_files.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;
using run_state::contains;

class run_end_file_errors : public run_state::dir_test {
protected:
    run_startup::program_run r;
    run_order::state s;
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        run_state::dir_test::SetUp();
        int32_t unit = 0;
        kvscmp(errmes);
        kvunit("begin", unit, errmes);
        termination::kvwrn("st", 0);
    }

    int32_t open_new(const std::string& name, const char* type) {
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        bool ok = false;
        opflpn(unit, name, "new", type, ok, errmes);
        EXPECT_TRUE(ok) << name;
        return unit;
    }

    // The Solution file as a run leaves it for the file report: open, marked for keeping,
    // holding QRST, WXYZ and qrst.
    void solution_file_with_duplicates() {
        const std::vector<int32_t> one{1, 2};
        const std::vector<int32_t> two{3, 4};
        const int32_t unit = open_new("dup.sl4", "header");
        putiv(unit, "QRST", one, 2, 1, 2, 1, "first", errmes);
        putiv(unit, "WXYZ", one, 2, 1, 2, 1, "between", errmes);
        putiv(unit, "qrst", two, 2, 1, 2, 1, "second", errmes);
        auto& f = run_files::vars();
        f.mgun1.slnun = unit;
        f.mglg1.slnop = f.mglg1.kpsln = true;
        // A work file closed after the Solution file: the failed close does not stop the report.
        f.mgun1.swkun = open_new("dup.swk", "unformatted");
        f.mglg1.swkop = true;
        kvbas1_variables::vars().programslfilewritetype = "ha";
        run_setup::vars().doud = true;  // the file report handles the Solution file
    }
};

TEST_F(run_end_file_errors, solution_file_close_error_reaches_the_end_of_the_run) {
    struct row {
        const char* name;
        char policy;
        const char* incoming;  // the run's error text when the end of the run begins
        const char* outgoing;  // the text the end of the run leaves for the final stop
        bool kept;
    };
    const row rows[] = {
        {"fatal policy, deleted", 'd', "", "E-Duplicate headers", false},
        {"fatal policy, kept", 'k', "", "E-Duplicate headers", true},
        {"warning policy", 'w', "", "", true},
        {"an earlier error stays the run's error", 'd', "E-Earlier failure", "E-Earlier failure", false},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        char policy = w.policy;
        char occurrence = 'n';
        kvdphs("s", policy, occurrence, 0, errmes);
        solution_file_with_duplicates();
        r.errmes = fixed::make(w.incoming, 70);
        const auto o = run_state::run([&] { run_end::end_of_run(r, s); });
        ASSERT_EQ(o.status, -1) << o.out;
        const bool fails = *w.outgoing == 'E';
        EXPECT_EQ(fixed::begins_with(r.errmes, 'E'), fails) << r.errmes;
        if (fails) {
            EXPECT_EQ(fixed::trim(r.errmes), w.outgoing);
        }
        EXPECT_TRUE(contains(o.out, "This Header Array file contains two or more")) << o.out;
        EXPECT_EQ(contains(o.out, "(ERROR RETURN FROM ROUTINE: CLNW4BH4)"), w.policy != 'w') << o.out;
        EXPECT_EQ(contains(o.out, "(ERROR RETURN FROM ROUTINE:REVERI)\n (" + std::string(w.outgoing) + ")"), fails)
            << o.out;
        EXPECT_EQ(fs::exists("dup.sl4"), w.kept);
        EXPECT_FALSE(run_files::vars().mglg1.slnop);
        EXPECT_FALSE(fs::exists("dup.swk"));
        EXPECT_FALSE(run_files::vars().mglg1.swkop);
        std::error_code ec;
        fs::remove("dup.sl4", ec);
    }
}

}  // namespace
