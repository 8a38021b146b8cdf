// The fractions of a subinterval in the job file from master to servant: the servant reads
// back the very doubles the master holds, also when no 4-byte real holds them, and the run's
// header-array option is what it was after the write.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "files/open_file.h"
#include "model/solution_storage.h"
#include "multistep/servant_job_files.h"
#include "support/run_state.h"

namespace {

using servant_job_files::job_values;

class ServantJobFractions : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        run_state::reset_exit_settings();
        kvscmp(errmes);
        kvseha("off", errmes);
        auto& s = pvinc5::sol();
        s.mmnrow = 4;
        s.dim1_mstsol = 4;
        s.mmsbt = 1;
        s.dmstsl = 3;
        s.nsubto = 0;
        s.cumcol.assign(4 * 2, 1.5f);
        s.mstsol.assign(4 * 2 * 3, 2.5f);
    }
    std::string errmes = std::string(70, ' ');
};

TEST_F(ServantJobFractions, fractions_come_back_bit_for_bit) {
    const double third = 1.0 / 3.0, five_twelfths = 5.0 / 12.0;
    const struct {
        const char* label;
        std::array<double, 3> si;  // done before, length, reached at the end
        const char* option;        // the run's header-array option character
    } cases[] = {
        {"first of three", {0.0, third, third}, "y"},
        {"second, lengthened", {third, five_twelfths, third + five_twelfths}, "y"},
        {"last, what is left", {1.0 - third, third, 1.0}, "y"},
        {"tenths", {0.1, 0.2, 0.1 + 0.2}, "n"},
        {"every header new-style", {0.7, 0.3 / 7.0, 0.7 + 0.3 / 7.0}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A 4-byte real would not do (the oracle of the fault), but the doubles must.
        EXPECT_TRUE(static_cast<double>(static_cast<float>(c.si[1])) != c.si[1] ||
                    static_cast<double>(static_cast<float>(c.si[0])) != c.si[0]);
        kvbas1_variables::vars().writehav3char = c.option;
        for (const int32_t k : {1, 2, 3}) {
            job_values w;
            fixed::assign(w.mastercmffile, "harbour.cmf");
            w.ksint = 2;
            w.ksinta = 3;
            w.sidone = c.si[0];
            w.silen = c.si[1];
            w.sitot = c.si[2];
            ASSERT_EQ(run_state::run([&] { servant_job_files::write_job_file("job.ms0", k, 4, w, false, errmes); })
                          .status,
                      -1);
            EXPECT_EQ(kvbas1_variables::vars().writehav3char, c.option);
            for (const char* action : {"ksint", "rest"}) {
                job_values r;
                const auto o = run_state::run([&] { servant_job_files::mgrjsl(action, "job.ms0", 4, r, errmes); });
                ASSERT_EQ(o.status, -1) << action << o.out;
                EXPECT_EQ(r.sidone, c.si[0]) << action;
                EXPECT_EQ(r.silen, c.si[1]) << action;
                EXPECT_EQ(r.sitot, c.si[2]) << action;
                EXPECT_EQ(r.ksint, 2);
            }
        }
    }
    kvbas1_variables::vars().writehav3char = "y";
}

}  // namespace
