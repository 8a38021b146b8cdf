// The set file from master to servant: the master's set sizes, element names, subset maps
// and READ options read back into the servant's tables (round trip), and the refusals of
// counts and positions that do not fit the servant's own tables.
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
#include "model/subset_maps.h"
#include "multistep/servant_job_files.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// Sets "cove" (3 elements) and "reef" (2, a subset of cove: its 1st and 3rd), two READs.
class ServantSetFile : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        settings();
        tables();
    }
    // Needed again after each expected stop, because the damaged-file cases run one after another
    // in a single test.
    void settings() {
        run_state::reset_exit_settings();
        kvscmp(errmes);
        kvseha("off", errmes);
    }
    // Fills the master's tables with one consistent example. It also serves as a reset: the
    // damaged-file test calls it before each case.
    void tables() {
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.ssz = {3, 2};
        // Position of each set's first element in the common list of names: cove takes 1 to 3, so
        // reef starts at 1 + 3 = 4 and ends at 5, the total passed to the writer.
        m.stadd = {1, 4};
        m.numss = 1;
        m.ssios = {0};
        // One entry more than there are subsets: where each map starts, then one past the end of
        // the last. Here the only map has 3 - 1 = 2 entries.
        m.ssmpst = {1, 3};
        m.numrd = 2;
        m.rdtxor = {"r", "s"};
        m.rdlnm = {fixed::make("first read", 70), fixed::make("second read", 70)};
        auto& e = pvinc3::vars();
        // The store may already exist when tables() runs again, so the first allocation and a
        // later one take different action letters. The subset map below follows the same pattern.
        if (e.stel.allocated()) pvinc3::allel("d", 5, errmes);
        else pvinc3::allel("p", 5, errmes);
        // Names 4 and 5 are reef's and repeat cove's 1st and 3rd, which is what the map entries 1
        // and 3 say.
        const char* names[] = {"shoal", "spit", "bar", "shoal", "bar"};
        for (int i = 0; i < 5; ++i) fixed::assign(e.stel(i + 1), names[i]);
        auto& p6 = pvinc6::vars();
        if (p6.ssmp.allocated()) pvinc6::allssm("d", 2, errmes);
        else pvinc6::allssm("p", 2, errmes);
        p6.ssmp(1) = 1;
        p6.ssmp(2) = 3;
        p6.nssmp = 2;
    }
    // Plays the servant before its read. Values that the file does not hold replace the master's,
    // and both stores shrink to one entry, so the reader has to make room for 5 names and 2 map
    // entries itself. The counts numst, numss and numrd stay, since the servant knows them from
    // its own tables.
    void scramble() {
        auto& m = mrmgcom1::vars();
        m.ssz = {-1, -1};
        m.stadd = {0, 0};
        m.ssios = {-9};
        m.ssmpst = {-9, -9};
        m.rdtxor = {" ", " "};
        pvinc3::allel("d", 1, errmes);
        pvinc6::allssm("d", 1, errmes);
        pvinc6::vars().nssmp = 0;
    }
    std::string errmes = std::string(70, ' ');
};

// Master and servant share one process and one set of tables here: write, scramble, then read
// back. Without the scramble the checks would find the master's own values still in place.
TEST_F(ServantSetFile, round_trip_into_the_servant_tables) {
    ASSERT_EQ(run_state::run([&] { servant_job_files::write_set_file("set.ms0", 5, errmes); }).status, -1);
    EXPECT_FALSE(std::filesystem::exists("set.ms0.tmp"));
    scramble();
    int32_t tpstel = 0;
    const auto o = run_state::run([&] { servant_job_files::mgrssl("set.ms0", tpstel, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    auto& m = mrmgcom1::vars();
    // The reader hands back the total number of elements, 3 + 2.
    EXPECT_EQ(tpstel, 5);
    EXPECT_EQ(m.ssz(1), 3);
    EXPECT_EQ(m.ssz(2), 2);
    EXPECT_EQ(m.stadd(2), 4);
    EXPECT_EQ(m.ssios(1), 0);
    EXPECT_EQ(m.ssmpst(1), 1);
    EXPECT_EQ(m.ssmpst(2), 3);
    EXPECT_EQ(m.rdtxor(1), "r");
    EXPECT_EQ(m.rdtxor(2), "s");
    const auto& p6 = pvinc6::vars();
    EXPECT_EQ(p6.nssmp, 2);
    EXPECT_EQ(p6.ssmp(1), 1);
    EXPECT_EQ(p6.ssmp(2), 3);
    const char* names[] = {"shoal", "spit", "bar", "shoal", "bar"};
    // Stored names are padded with blanks, so they are trimmed before the comparison; the store
    // counts from 1, the array from 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(fixed::trim(pvinc3::vars().stel(i + 1))), names[i]);
}

// Sets that are all empty (read from headers of no elements) leave the master no element
// names and no subset map to write: the servant reads the sizes and map starts without them.
TEST_F(ServantSetFile, sets_that_are_all_empty_round_trip_without_names) {
    // Both sets start at 1 because no element comes before the second, and the equal map starts
    // give 1 - 1 = 0 entries.
    auto& m = mrmgcom1::vars();
    m.ssz = {0, 0};
    m.stadd = {1, 1};
    m.ssmpst = {1, 1};
    pvinc6::vars().nssmp = 0;
    // The element store still holds the five names from SetUp. The total of 0 passed here and
    // nssmp = 0 are what say that none is in use.
    ASSERT_EQ(run_state::run([&] { servant_job_files::write_set_file("empty.ms0", 0, errmes); }).status, -1);
    scramble();
    // Starts at a value that no total can have, so the 0 expected below must come from the read.
    int32_t tpstel = -7;
    const auto o = run_state::run([&] { servant_job_files::mgrssl("empty.ms0", tpstel, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(tpstel, 0);
    EXPECT_EQ(m.ssz(1), 0);
    EXPECT_EQ(m.ssz(2), 0);
    EXPECT_EQ(m.stadd(2), 1);
    EXPECT_EQ(m.ssmpst(2), 1);
    EXPECT_EQ(pvinc6::vars().nssmp, 0);
}

// A set file with one header changed (or left out, when the case gives no values) is
// refused before the tables change.
TEST_F(ServantSetFile, damaged_set_files_are_refused) {
    const struct {
        // Header names are four characters long, so SSZ carries a blank. That is why its message
        // has two blanks before "of".
        const char* header;
        // Integers for the replacement header; empty means it is left out. ELAD {1, 5} would put
        // reef's two elements at 5 and 6, past the 5 names. SSMS {1, 4} claims 3 map entries where
        // there are 2. SSMP {1, 0} names a position below 1. Leaving out STEL or SSMP makes the
        // sizes or starts point at entries that are not there, so those cases expect the range
        // messages.
        std::vector<int32_t> values;
        const char* message;
    } cases[] = {
        {"SSZ ", {3, 2, 1}, "E-Header SSZ  of the wrong size on Slave Set file set.ms0"},
        {"SSZ ", {3, -2}, "E-Set size or element position out of range on Slave Set file set.ms0"},
        {"ELAD", {1, 5}, "E-Set size or element position out of range on Slave Set file set.ms0"},
        {"SSMS", {1, 4}, "E-Subset map start out of range on Slave Set file set.ms0"},
        {"SSMS", {1}, "E-Header SSMS of the wrong size on Slave Set file set.ms0"},
        {"SSMP", {1, 0}, "E-Subset map entry out of range on Slave Set file set.ms0"},
        {"STEL", {}, "E-Set size or element position out of range on Slave Set file set.ms0"},
        {"SSMP", {}, "E-Subset map start out of range on Slave Set file set.ms0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // The good file is written from these tables, and they then stand as the servant's own
        // during the refused read, which lets the test see that they did not change.
        tables();
        std::filesystem::remove("good.ms0");
        ASSERT_EQ(run_state::run([&] { servant_job_files::write_set_file("good.ms0", 5, errmes); }).status, -1);
        const auto o0 = run_state::run([&] {
            int32_t in = 0, out = 0;
            std::string d1 = "IN", d2 = "OUT";
            kvuni2("new", in, d1, errmes);
            kvuni2("new", out, d2, errmes);
            bool ok = false;
            opflpn(in, "good.ms0", "old", "header", ok, errmes);
            std::filesystem::remove("set.ms0");
            opflpn(out, "set.ms0", "new", "header", ok, errmes);
            for (const char* h : {"SSZ ", "ELAD", "STEL", "SSMP", "SSIO", "SSMS", "RDTX", "RDLN"}) {
                if (std::string(h) != c.header) {
                    kvtrhd(h, in, out, errmes);
                } else if (!c.values.empty()) {
                    const auto n = static_cast<int32_t>(c.values.size());
                    // Written as a single column with as many rows as the case has values, so a
                    // list of another length also gives a header of the wrong size.
                    putiv(out, h, c.values, n, 1, n, 1, "changed", errmes);
                }
            }
            clnwhf(out, "keep", errmes);
            clseq(in, "keep", errmes);
            kvuni2("end", in, d1, errmes);
            kvuni2("end", out, d2, errmes);
        });
        ASSERT_EQ(o0.status, -1) << o0.out;
        int32_t tpstel = -7;
        const auto o = run_state::must_stop([&] { servant_job_files::mgrssl("set.ms0", tpstel, errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        // The total is handed back only by a read that succeeds; after a refusal the caller's
        // value is as it was.
        EXPECT_EQ(tpstel, -7);
        EXPECT_EQ(mrmgcom1::vars().ssz(2), 2);  // tables untouched
        settings();
    }
}

// The reader stops the run itself when the file cannot be opened, so the caller has no status to
// test.
TEST_F(ServantSetFile, a_missing_file_is_refused) {
    int32_t tpstel = 0;
    const auto o = run_state::must_stop([&] { servant_job_files::mgrssl("none.ms0", tpstel, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unable to open Slave Set file")) << o.out;
}

}  // namespace
