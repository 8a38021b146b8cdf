// The compiler's element names from a table file written here, through the scratch element
// file into the element-name store, and the sets with names marked known.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/release_info.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "sets/element_store_startup.h"
#include "sets/set_statement_state.h"
#include "support/run_state.h"
#include "tables/element_store.h"

namespace {

using run_state::contains;

class element_store_startup_test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        // The order matters: the unit numbering is begun before "new" puts into axtun the number
        // that the table file is opened on.
        kvscmp(errmes);
        kvunit("begin", axtun, errmes);
        kvunit("new", axtun, errmes);
    }
    // The table file with ELAD, STEL and LSTL, opened for reading on axtun.
    void table_file(const std::vector<int32_t>& elad, const std::vector<std::string>& stel,
                    const std::vector<std::string>& lstl) {
        // Writes the three headers, then closes the file and opens it again as old, because the
        // routines under test read it. ELAD has one entry per set; STEL and LSTL have one string
        // per element, 12 and 40 characters wide. A failed ASSERT here leaves only this helper,
        // and the calling test goes on.
        bool ok = false;
        opflpn(axtun, "model.axt", "new", "header", ok, errmes);
        ASSERT_TRUE(ok);
        const auto n = static_cast<int32_t>(elad.size());
        putiv(axtun, "ELAD", elad, n, 1, n, 1, "", errmes);
        putcv(axtun, "STEL", stel, static_cast<int32_t>(stel.size()), 1, static_cast<int32_t>(stel.size()), 12, "",
              errmes);
        putcv(axtun, "LSTL", lstl, static_cast<int32_t>(lstl.size()), 1, static_cast<int32_t>(lstl.size()), 40, "",
              errmes);
        clnwhf(axtun, "keep", errmes);
        opflpn(axtun, "model.axt", "old", "header", ok, errmes);
        ASSERT_TRUE(ok);
    }
    // s must not be longer than n: the subtraction is unsigned and would wrap round to a huge
    // count.
    static std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

    std::string errmes = std::string(70, ' ');
    int32_t axtun = 0;
    // Sets 1 and 3 have listed names (f), 2 and 1 of them, so STEL holds 3. Set 2 (r) has a size
    // but no block in STEL, and set 4 (u) has neither.
    mrmgcom1::column<std::string> stelst{"f", "r", "f", "u"};
    mrmgcom1::column<int32_t> szub{2, 3, 1, 0};
    mrmgcom1::column<int32_t> elad{0, 0, 0, 0};
};

TEST_F(element_store_startup_test, WrittenNamesReachTheStore) {
    for (bool before_prelim : {false, true}) {
        SCOPED_TRACE(before_prelim);
        // Both passes go through the same global store, so the names of the first must be cleared
        // or the second would prove nothing.
        pvinc3::vars().reset();
        set_statement::vars().dopre = before_prelim;
        set_statement::vars().runtel = before_prelim;
        table_file({1, 0, 3, 0}, {pad("a1", 12), pad("a2", 12), pad("c1", 12)},
                   {pad("long a1", 40), pad("", 40), pad("long c1", 40)});
        int32_t el2un = 0;
        // mgrfe fills elad from the file and puts the names on a scratch file, whose unit it
        // returns in el2un; mgtem then needs that same unit to load the store. Set 1's block
        // covers positions 1 and 2, set 3's position 3.
        mgrfe(axtun, 4, 4, stelst, elad, szub, el2un, errmes);
        ASSERT_TRUE(errmes.find_first_not_of(' ') == std::string::npos) << errmes;
        EXPECT_EQ(set_statement::vars().tpstel, 3);
        EXPECT_EQ((std::vector<int32_t>{elad(1), elad(2), elad(3), elad(4)}), (std::vector<int32_t>{1, 0, 3, 0}));
        mgtem(4, 4, stelst, elad, szub, el2un, errmes);
        // mgtem has to finish with the scratch file, both closing its unit and removing it.
        EXPECT_FALSE(units::is_open(el2un));
        for (const auto& f : std::filesystem::directory_iterator(scratch.path()))
            EXPECT_NE(f.path().extension(), ".el2") << "the scratch element file is left behind";
        const auto& el = pvinc3::vars();
        EXPECT_EQ(el.mmel, 3);
        EXPECT_EQ(el.stel(1), pad("a1", 12));
        EXPECT_EQ(el.stel(3), pad("c1", 12));
        EXPECT_EQ(el.longstel(1), pad("long a1", 40));
        EXPECT_EQ(el.longstel(2), pad("", 40));
        // The next pass creates model.axt as a new file, so this one must be deleted first.
        clfile(axtun, "delete", errmes);
    }
}

TEST_F(element_store_startup_test, BlockBeyondTheNamesStops) {
    // Set 3 has one name, so its block at position 5 would end at 5, beyond the 3 names of STEL.
    // mgrfe has to stop here instead of passing the position on.
    table_file({1, 0, 5, 0}, {pad("a1", 12), pad("a2", 12), pad("c1", 12)}, {pad("", 40), pad("", 40), pad("", 40)});
    int32_t el2un = 0;
    const auto o = run_state::must_stop([&] { mgrfe(axtun, 4, 4, stelst, elad, szub, el2un, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " %% Header 'ELAD' of auxiliary table file '")) << o.out;
    EXPECT_TRUE(contains(o.out, "model.axt': entry 3 starts set 3's block of 1 at position 5, past the 3 names of STEL."))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Element names on table file do not match their sets")) << o.out;
}

// Counts (SZUB) of the sets with listed names that add up to other than the names of STEL or
// LSTL end the run naming the file and the header; counts of many sets are summed past 4 bytes.
TEST_F(element_store_startup_test, CountsOtherThanTheNamesStop) {
    struct row {
        // Replaces set 1's count. The counts of the f sets are added, so set 3's 1 joins it while
        // set 2's 3 does not: 1 + 1 = 2 misses STEL's 3 names, and 2 + 1 = 3 fits STEL but not an
        // LSTL of 2. 2147483647 + 1 needs a sum wider than 4 bytes.
        int32_t first;
        std::vector<std::string> long_names;
        std::string complaint;
    };
    const std::vector<std::string> three(3, pad("", 40));
    const row rows[] = {
        {1, three, "add up to 2; STEL holds 3 names."},
        {2, {pad("", 40), pad("", 40)}, "add up to 3; LSTL holds 2 names."},
        {2147483647, three, "add up to 2147483648; STEL holds 3 names."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.complaint);
        table_file({1, 0, 3, 0}, {pad("a1", 12), pad("a2", 12), pad("c1", 12)}, r.long_names);
        szub(1) = r.first;
        int32_t el2un = 0;
        const auto o = run_state::must_stop([&] { mgrfe(axtun, 4, 4, stelst, elad, szub, el2un, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, " %% Header 'SZUB' of auxiliary table file '")) << o.out;
        EXPECT_TRUE(contains(o.out, "model.axt': the counts of the sets with listed names " + r.complaint)) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Element names on table file do not match their sets")) << o.out;
        // The table file is created as new for every row, so the old one has to go.
        std::filesystem::remove("model.axt");  // the stop has closed it
    }
}

TEST_F(element_store_startup_test, SetsWithNamesBecomeKnown) {
    mrmgcom1::column<std::string> codes{"f", "u", "r", "E", "u"};
    // The codes are changed in place: f, r and E, the sets that have names, become k, while u
    // stays as it is.
    mgmels(5, 5, codes, errmes);
    EXPECT_EQ((std::vector<std::string>{codes(1), codes(2), codes(3), codes(4), codes(5)}),
              (std::vector<std::string>{"k", "u", "k", "k", "u"}));
}

}  // namespace
