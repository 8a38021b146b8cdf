// The job file from master to servant: written by the master for each servant, read back
// by the servant part by part (round trip), and the refusals of damaged files, logicals
// other than 0 and 1, and sizes that do not fit the servant's own tables.
#include "multistep/servant_job_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using servant_job_files::job_values;

// Results store of 6 rows and 3 slots; calculations 1 to 3 of mstsol beside it.
class ServantJobFiles : public run_state::dir_test {
protected:
    // The base SetUp runs first, then the run settings, then the tables. Tests that don't call
    // shape() themselves get one subtotal, so two result columns are in use.
    void SetUp() override {
        run_state::dir_test::SetUp();
        settings();
        shape(1);
    }
    // Called again after each expected stop inside a test, so that the next case starts from the
    // same settings as the first.
    void settings() {
        run_state::reset_exit_settings();
        kvscmp(errmes);
        kvseha("off", errmes);
    }
    // mmsbt is 2 and the arrays have mmsbt + 1 = 3 columns, whatever nsubto says. Only nsubto + 1
    // of them count as results, which leaves columns that a read must not touch.
    static void shape(int32_t nsubto) {
        auto& s = pvinc5::sol();
        s.mmnrow = 6;
        s.dim1_mstsol = 6;
        s.mmsbt = 2;
        s.dmstsl = 3;
        s.nsubto = nsubto;
        s.cumcol.assign(6 * 3, 0.0f);
        s.mstsol.assign(6 * 3 * 3, 0.0f);
        // Calculation 1 goes into cumcol, calculations 2 and 3 into their own slices of mstsol.
        // The slice of mstsol for calculation 1 stays 0, so a writer that took servant 1's results
        // from there would fail the comparison.
        for (int32_t k = 1; k <= 3; ++k)
            for (int32_t i = 1; i <= 6; ++i) {
                // cumcol is one flat array filled column by column and counted from 1: row 2 of
                // column 3 is entry 2 + 2 * 6 = 14.
                s.cumcol(i + (k - 1) * 6) = value(i, k, 1);
                for (int32_t m = 2; m <= 3; ++m) s.mstsol_at(i, k, m) = value(i, k, m);
            }
    }
    // Different for each row, column and calculation in use, so a value in the wrong place shows:
    // value(4, 2, 3) = 300 + 20 + 4 + 0.5 = 324.5. A 4-byte real holds these numbers exactly,
    // which allows comparing with EXPECT_EQ.
    static float value(int32_t i, int32_t k, int32_t m) { return 100.0f * m + 10.0f * k + i + 0.5f; }
    // Fields of the same kind get different values where a swap could go unnoticed, such as ksint
    // 12 and ksinta 14, or the three entries of mmnz. The Command file name has a blank and shell
    // characters that must come back unchanged. The three fractions are sums of powers of two, so
    // they are exact in either real size.
    static job_values sample() {
        job_values v;
        fixed::assign(v.mastercmffile, "/runs/quay side/lantern;$(x).cmf");
        v.lhsnz1 = 4321;
        v.mmnz = {70000, 80000, 90000};
        v.use48 = true;
        v.ksint = 12;
        v.ksinta = 14;
        v.sidone = 0.375;
        v.silen = 0.125;
        v.sitot = 0.5;
        v.cpdoac = true;
        v.dopostsimpass1 = true;
        v.piv2lh2valid = true;
        v.cndwk_copied = true;
        v.tsxlst = 17;
        return v;
    }
    // The default of 5 rows is one less than the store's 6, so row 6 shows whether a read goes
    // past the rows it was given. Status -1 is what the tests expect when the call returns without
    // stopping the run.
    run_state::outcome read(const char* action, job_values& v, int32_t totrow = 5) {
        return run_state::run([&] { servant_job_files::mgrjsl(action, "job.ms0", totrow, v, errmes); });
    }
    std::string errmes = std::string(70, ' ');
};

// Every servant's job file read back gives the master's values; "MSTS" carries the
// cumulative results for servant 1 and the calculation's own results for 2 and 3, with one
// column when there are no subtotals.
TEST_F(ServantJobFiles, round_trip_of_every_part) {
    for (const int32_t nsubto : {1, 0}) {
        for (const int32_t k : {1, 2, 3}) {
            SCOPED_TRACE("servant " + std::to_string(k) + ", subtotals " + std::to_string(nsubto));
            // Has to be repeated in each pass: it sets nsubto and puts back the cumcol values that
            // the previous pass overwrote, which are the source for servant 1.
            shape(nsubto);
            const job_values w = sample();
            ASSERT_EQ(run_state::run([&] { servant_job_files::write_job_file("job.ms0", k, 5, w, true, errmes); }).status,
                      -1);
            // The finished file stands under its own name only; the temporary name must be gone
            // once the write returns.
            EXPECT_FALSE(std::filesystem::exists("job.ms0.tmp"));
            auto& s = pvinc5::sol();
            // Wipes the source of servant 1's results after the write. Without this, a read that
            // stored nothing would still find the right numbers in cumcol.
            s.cumcol.assign(6 * 3, -1.0f);
            job_values r;
            // All four actions fill the same r, so the checks below see the sum of the parts, and
            // a later action must not spoil what an earlier one read.
            for (const char* action : {"cmffile", "psp1", "ksint", "rest"}) {
                const auto o = read(action, r);
                ASSERT_EQ(o.status, -1) << action << o.out;
            }
            EXPECT_EQ(r.mastercmffile, w.mastercmffile);
            EXPECT_EQ(r.lhsnz1, 4321);
            EXPECT_EQ(r.mmnz, w.mmnz);
            EXPECT_TRUE(r.use48 && r.cpdoac && r.dopostsimpass1 && r.piv2lh2valid);
            EXPECT_EQ(r.ksint, 12);
            EXPECT_EQ(r.ksinta, 14);
            EXPECT_TRUE(r.cndwk_copied);
            EXPECT_EQ(r.tsxlst, 17);
            EXPECT_EQ(r.sidone, 0.375);
            EXPECT_EQ(r.silen, 0.125);
            EXPECT_EQ(r.sitot, 0.5);
            for (int32_t c = 1; c <= 3; ++c)
                for (int32_t i = 1; i <= 6; ++i) {
                    // The servant finds its results in cumcol whichever calculation it does. With
                    // nsubto 0 only rows 1 to 5 of column 1 change and 13 of the 18 entries keep
                    // -1; with nsubto 1 ten change. For servant 2, row 3 of column 1 must be
                    // value(3, 1, 2) = 213.5.
                    const bool in = i <= 5 && c <= nsubto + 1;
                    EXPECT_EQ(s.cumcol(i + (c - 1) * 6), in ? value(i, c, k) : -1.0f) << i << " " << c;
                }
        }
    }
}

// Each read touches only its own part; "LNZ1" is 0 unless both the solver and the reuse
// of pivots are on.
TEST_F(ServantJobFiles, parts_and_the_first_nonzero_count) {
    // All four combinations of the two switches; only the first lets the 4321 of sample() through
    // to the file.
    const struct {
        bool use48, rupiv;
        int32_t lnz1;
    } cases[] = {{true, true, 4321}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        job_values w = sample();
        w.use48 = c.use48;
        ASSERT_EQ(run_state::run([&] { servant_job_files::write_job_file("job.ms0", 1, 5, w, c.rupiv, errmes); }).status,
                  -1);
        job_values r;
        ASSERT_EQ(read("rest", r).status, -1);
        EXPECT_EQ(r.lhsnz1, c.lnz1);
        // The solver switch itself comes back as written, also in the cases where the count was
        // replaced by 0.
        EXPECT_EQ(r.use48, c.use48);
    }
    // Reads the file left by the last case into fresh values. It holds ksint 12 and a Command file
    // name, so the 0 and the blank name below prove that "psp1" left those fields alone.
    job_values r;
    ASSERT_EQ(read("psp1", r).status, -1);
    EXPECT_TRUE(r.dopostsimpass1);
    EXPECT_EQ(r.ksint, 0);
    EXPECT_TRUE(fixed::is_blank(r.mastercmffile));
}

// A job file made by hand with one header changed: logicals other than 0 or 1, results of
// another shape than the servant's tables, negative counts, a missing header.
TEST_F(ServantJobFiles, damaged_job_files_are_refused) {
    const struct {
        const char* header;
        // The size of the replacement header and the number that fills it. The proper MSTS here is
        // 5 by 2 (5 rows, 1 subtotal + 1), so 6 by 2 and 5 by 3 are each wrong in one dimension.
        // KSNT appears with its proper size but a bad value, and with a good value but 3 entries,
        // to reach both refusals.
        int32_t rows, cols, value;
        const char* action;
        const char* message;
    } cases[] = {
        {"PSP1", 1, 1, 2, "psp1", "E-Unexpected integer value for MasterDoPostsimPass1"},
        {"CPDA", 1, 1, -1, "rest", "E-Unexpected integer value for MasterCPDOAC"},
        {"US48", 1, 1, 7, "rest", "E-Unexpected value for USE48"},
        {"P2L2", 1, 1, 3, "rest", "E-Unexpected value for PIV2LH2Valid"},
        {"KSNT", 2, 1, 0, "ksint", "E-Unexpected KSINT on Slave Job file job.ms0"},
        {"KSNT", 3, 1, 1, "ksint", "E-Header KSNT of the wrong size on Slave Job file job.ms0"},
        {"NZBG", 3, 1, -5, "rest", "E-Negative store size on Slave Job file job.ms0"},
        {"MSTS", 6, 2, 1, "rest", "E-Header MSTS of the wrong size on Slave Job file job.ms0"},
        {"MSTS", 5, 3, 1, "rest", "E-Header MSTS of the wrong size on Slave Job file job.ms0"},
        {"CNDX", 2, 1, 2, "rest", "E-Unexpected values of CNDX on Slave Job file job.ms0"},
        {"CNDX", 1, 1, 1, "rest", "E-Header CNDX of the wrong size on Slave Job file job.ms0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.value));
        std::filesystem::remove("good.ms0");
        ASSERT_EQ(run_state::run([&] { servant_job_files::write_job_file("good.ms0", 1, 5, sample(), true, errmes); })
                      .status,
                  -1);
        // The same file with c.header replaced: every other header copied.
        const auto o0 = run_state::run([&] {
            int32_t in = 0, out = 0;
            std::string d1 = "IN", d2 = "OUT";
            kvuni2("new", in, d1, errmes);
            kvuni2("new", out, d2, errmes);
            bool ok = false;
            opflpn(in, "good.ms0", "old", "header", ok, errmes);
            // The copy is opened as "new", so the file of the previous case goes first.
            std::filesystem::remove("job.ms0");
            opflpn(out, "job.ms0", "new", "header", ok, errmes);
            // The changed header is written at its usual place in the sequence, so the case
            // differs from a good file in that header alone.
            for (const char* h : {"MCMF", "LNZ1", "NZBG", "US48", "KSNT", "SIDN", "CPDA", "PSP1", "MSTS", "P2L2", "CNDX"}) {
                if (std::string(h) != c.header) {
                    kvtrhd(h, in, out, errmes);
                } else if (std::string(h) == "MSTS") {
                    // MSTS holds reals, so it needs its own branch. It is filled with 1.0 and
                    // value is not used: these cases are about the shape.
                    std::vector<float> m(static_cast<std::size_t>(c.rows * c.cols), 1.0f);
                    putrm(out, h, m, c.rows, c.cols, c.rows, c.cols, "changed", errmes);
                } else {
                    // The integer headers are written as one column, which fits the table above:
                    // cols is 1 in each of their cases.
                    std::vector<int32_t> m(static_cast<std::size_t>(c.rows), c.value);
                    putiv(out, h, m, c.rows, 1, c.rows, 1, "changed", errmes);
                }
            }
            // Both files are closed before their units are given back, and the new one is complete
            // before mgrjsl opens it.
            clnwhf(out, "keep", errmes);
            clseq(in, "keep", errmes);
            kvuni2("end", in, d1, errmes);
            kvuni2("end", out, d2, errmes);
        });
        // Keeps a failure in building the damaged file apart from the refusal under test.
        ASSERT_EQ(o0.status, -1) << o0.out;
        job_values r;
        // The action is the one that reads the changed part; another action could pass over the
        // damage.
        const auto o = run_state::must_stop([&] { servant_job_files::mgrjsl(c.action, "job.ms0", 5, r, errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        settings();
    }
}

// A missing or truncated file and an unknown action stop the servant.
TEST_F(ServantJobFiles, missing_truncated_file_and_unknown_action) {
    job_values r;
    auto o = run_state::must_stop([&] { servant_job_files::mgrjsl("rest", "none.ms0", 5, r, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unable to open Slave Job file")) << o.out;
    settings();
    // This file does not exist either, so getting the ACTION message instead of the one about
    // opening shows that the action is checked first.
    o = run_state::must_stop([&] { servant_job_files::mgrjsl("everything", "none.ms0", 5, r, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION: everything")) << o.out;
    settings();
    ASSERT_EQ(run_state::run([&] { servant_job_files::write_job_file("job.ms0", 2, 5, sample(), true, errmes); }).status,
              -1);
    // Cuts 30 bytes off the end of a good file. The check below asks only for an error message,
    // not for a particular one, as the wording depends on where the cut falls.
    std::filesystem::resize_file("job.ms0", std::filesystem::file_size("job.ms0") - 30);
    o = run_state::must_stop([&] { servant_job_files::mgrjsl("rest", "job.ms0", 5, r, errmes); });
    EXPECT_TRUE(contains(o.out, "E-")) << o.out;
}

}  // namespace
