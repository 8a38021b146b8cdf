// WRITE as a table: columns of coefficients side by side, rows over the WRITE's sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "rwd/table_writes.h"
#include "rwd_text_fixture.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

// One fixed unit serves all the tables, so it must be free again before the next one is opened.
constexpr int32_t table_unit = 41;

class TableWrites : public rwd_text_fixture::test {
protected:
    void SetUp() override {
        rwd_text_fixture::test::SetUp();
        rwd_text_fixture::add_sets({{"REG", {"usa", "eu", "row"}}, {"COM", {"food", "mfg"}}, {"EUR", {"eu"}}});
        rwd_text_fixture::complete_sets();
        // The long names need one slot per stored element, so they can be sized only once the sets
        // are complete and mmel is known. Each is the short name with "Long " in front, which lets
        // a test tell from a row label which store it came from.
        pvinc3::vars().longstel.assign(pvinc3::vars().mmel, std::string(40, ' '));
        for (int32_t k = 1; k <= pvinc3::vars().mmel; ++k)
            pvinc3::vars().longstel(k) = fixed::make("Long " + std::string(fixed::trim(pvinc3::vars().stel(k))), 40);
        // EUR is a subset of REG, and the map {2} says that its first element, eu, is the second
        // of REG.
        rwd_text_fixture::add_subsets({{3, 1, {2}}});
        rwd_text_fixture::add_coefficients({{"POP", {1}}, {"GDP", {1}}, {"TRADE", {1, 2}}, {"NFIRMS", {1}, "i"}});
        // The index is the coefficient number in the order added above: 1 POP, 2 GDP, 3 TRADE, 4
        // NFIRMS. TRADE is stored with REG running fastest, so TRADE(eu,mfg) is value 2 + 3*(2-1)
        // = 5.
        values.reals[1] = {3.0f, 4.5f, 8.0f};
        values.reals[2] = {21.0f, 17.0f, 40.0f};
        values.reals[3] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
        values.integers[4] = {10, 20, 30};
        values.install();
        auto& m = mrmgcom1::vars();
        m.numig = 1;
        m.igpostsim.assign(1, "n");
    }
    // WRITEs 1..n: the table type, columns (coefficient numbers) and arguments of each.
    struct write_entry {
        std::string type;
        std::vector<int32_t> columns;
        mrmgcom1::per_argument arg{};
        mrmgcom1::per_argument eltin{};
    };
    // Replaces all WRITEs. Their columns share one list, cvwritetable, in WRITE order, and a
    // WRITE's own part is found by adding up the counts of those before it. The index therefore
    // runs on across WRITEs: with 2, 0 and 1 columns, the third WRITE's column lands at index 2.
    // Older entries beyond the new ones are not cleared; the counts keep them out.
    void add_writes(const std::vector<write_entry>& list) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(list.size());
        m.numwr = m.mmnwr = n;
        m.wrtabletype.assign(n, "n");
        m.numcvwritetable.assign(n, 0);
        m.wrarg.assign(n, {});
        m.wrseteltisin.assign(n, {});
        std::size_t at = 0;
        for (int32_t w = 1; w <= n; ++w) {
            const auto& entry = list[static_cast<std::size_t>(w - 1)];
            m.wrtabletype(w) = entry.type;
            m.numcvwritetable(w) = static_cast<int32_t>(entry.columns.size());
            m.wrarg(w) = entry.arg;
            m.wrseteltisin(w) = entry.eltin;
            for (int32_t c : entry.columns) m.cvwritetable.at(at++) = c;
        }
    }
    // The lines written by WRITE w.
    std::vector<std::string> table(int32_t w) {
        // A write that stopped left its unit open.
        if (units::is_open(table_unit)) units::close(table_unit, units::close_mode::keep);
        // The file is opened as new, so each call needs a name not used before in this scratch
        // directory.
        const std::string file = scratch.file("table" + std::to_string(++tables) + ".txt");
        units::open_options o;
        o.status = units::file_status::new_file;
        EXPECT_EQ(units::open(table_unit, file, o), 0);
        mgwrtbl(1, w, table_unit, errmes);
        // Closing comes before reading, so that all the lines are in the file.
        units::close(table_unit, units::close_mode::keep);
        return test_support::lines_of(test_support::read_file(file));
    }
    test_support::scratch_dir scratch;
    int32_t tables = 0;
};

TEST_F(TableWrites, ShortNamesOneSet) {
    add_writes({{"S", {1, 2}, {1}}});
    EXPECT_EQ(table(1), (std::vector<std::string>{
                            "  ", "  ", "  ", "   ! Table with 2 columns of values",
                            "   ! Table has 3 rows which range over REG", "  ", "     REG  , POP,  GDP, ",
                            "     usa ,    3.0000000,    21.000000,", "     eu ,    4.5000000,    17.000000,",
                            "     row ,    8.0000000,    40.000000,"}));
}

// The middle entry has type n and no columns; it shows that a WRITE with a zero count does not
// shift the place of the next one's columns.
TEST_F(TableWrites, NoLabelsAfterAnEarlierTableAndIntegers) {
    // The second WRITE's columns follow the first's in the column list.
    add_writes({{"S", {1, 2}, {1}}, {"n", {}, {1}}, {"N", {4}, {1}}});
    const auto lines = table(3);
    // Seven lines come before the values, the last of them the column titles, so three rows make
    // 10 lines and the first row is at index 7.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[6], "       NFIRMS, ");
    EXPECT_EQ(lines[7], "        10,");
    EXPECT_EQ(lines[9], "        30,");
}

TEST_F(TableWrites, TwoArgumentsLongNamesAndSupersetColumns) {
    // TRADE over (EUR, COM): the row element eu of EUR is element 2 of REG in every column.
    add_writes({{"L", {3}, {3, 2}}});
    auto lines = table(1);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], "   ! Table has 2 rows which range over (EUR:COM)");
    EXPECT_EQ(lines[7], "     (Long eu:Long food) ,    2.0000000,");
    EXPECT_EQ(lines[8], "     (Long eu:Long mfg) ,    5.0000000,");
    add_writes({{"S", {3}, {1, 2}}});
    lines = table(1);
    // 3 regions by 2 commodities give 6 rows after the 7 opening lines. The first set runs
    // fastest, so (usa:mfg) is the fourth row, at index 10.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[7], "     (usa:food) ,    1.0000000,");
    EXPECT_EQ(lines[8], "     (eu:food) ,    2.0000000,");
    EXPECT_EQ(lines[10], "     (usa:mfg) ,    4.0000000,");
}

TEST_F(TableWrites, RefusedTables) {
    // This stop leaves the table's unit open; the second call of table closes it before opening
    // its own file.
    add_writes({{"x", {1}, {1}}});
    EXPECT_TRUE(rwd_text_fixture::contains(rwd_text_fixture::must_stop([&] { table(1); }).out,
                                           "E-Unexpected wrTableType: x"));
    // A WRITE over COM cannot reach POP's set REG.
    add_writes({{"S", {1}, {2}}});
    EXPECT_TRUE(rwd_text_fixture::contains(rwd_text_fixture::must_stop([&] { table(1); }).out, "E-Not a subset"));
}

}  // namespace
