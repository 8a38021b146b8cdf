// The coefficient, change-array and variable tables of ormasim against transcriptions of
// their own: counts by type and rank, the rank of every row 601..753 from its view table,
// spot rows of every range with their exact extents, and the change arrays' shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "ormasim/storage.h"

namespace {

using coefficient_storage::element;
using coefficient_storage::index;

// Extents written as text: "S6" a set, "3" a fixed extent; "" no index.
std::string shape(const std::vector<index>& indices) {
    // Every piece appended is non-empty, so an empty s means the first index, and the comma goes
    // only between pieces. A set S6 followed by a fixed 3 gives "S6,3".
    std::string s;
    for (const index& i : indices) {
        if (!s.empty()) s += ",";
        // A set number above zero marks an extent taken from a set; otherwise the index is a fixed
        // extent and its own number is written.
        s += i.setno > 0 ? "S" + std::to_string(i.setno) : std::to_string(i.fixed);
    }
    return s;
}

// An empty index list still counts as rank 1, since such a coefficient is held as one element. So
// 272, which has no index, and 300, over S2 alone, both give 1.
int32_t rank(const coefficient_storage::coefficient& c) {
    return std::max<int32_t>(static_cast<int32_t>(c.indices.size()), 1);
}

// The table is built on the first call and kept for the rest of the program, so the references
// that row() hands out stay valid across tests.
const std::vector<coefficient_storage::coefficient>& table() {
    static const auto t = ormasim::coefficient_table();
    return t;
}

// Coefficient numbers start at 1 and positions at 0. A number outside the table, 0 included, makes
// at() throw instead of reading past the end.
const coefficient_storage::coefficient& row(int32_t csno) { return table().at(static_cast<std::size_t>(csno - 1)); }

TEST(ormasim_tables, every_coefficient_once_with_its_element_type) {
    // An assertion that ends the test, because the loop below reads all 753 rows.
    ASSERT_EQ(table().size(), 753u);
    // The runs must join end to end: each starts one past the last of the one before. After a
    // mismatch, next follows the run just read, so one gap is reported once and not again for each
    // later run.
    int32_t next = 1;
    for (const auto& r : ormasim::coefficient_runs()) {
        EXPECT_EQ(r.first, next);
        EXPECT_LE(r.first, r.last);
        next = r.last + 1;
    }
    // One past the last coefficient; this also fails when there are no runs at all, as next would
    // still be 1.
    EXPECT_EQ(next, 754);
    std::set<int32_t> integers;
    for (int32_t c = 1; c <= 753; ++c) {
        if (row(c).type == element::integer) integers.insert(c);
    }
    // Comparing whole sets catches an integer coefficient too many as well as one missing.
    EXPECT_EQ(integers, (std::set<int32_t>{3, 8, 272, 367, 368}));
    for (int32_t c : integers) EXPECT_EQ(rank(row(c)), 1) << c;
}

// Ranks per range as the allocation routines count them.
TEST(ormasim_tables, rank_counts_per_range) {
    struct range_counts {
        int32_t first, last;
        std::map<int32_t, int32_t> by_rank;
    };
    // The counts of a range add up to its length: 47 + 168 + 73 + 10 + 2 = 300 for 301..600, and
    // 45 + 101 + 7 = 153 for 601..753. Correcting one count therefore means correcting another.
    const std::vector<range_counts> cases = {
        {301, 600, {{1, 47}, {2, 168}, {3, 73}, {4, 10}, {5, 2}}},
        {601, 753, {{1, 45}, {2, 101}, {3, 7}}},
    };
    for (const auto& c : cases) {
        std::map<int32_t, int32_t> got;
        for (int32_t csno = c.first; csno <= c.last; ++csno) ++got[rank(row(csno))];
        EXPECT_EQ(got, c.by_rank) << c.first << ".." << c.last;
    }
    // Both lists fill in ascending order, so they compare directly with sorted literals. Rank 5 is
    // sought over the whole table, which shows that none lies outside 301..600; rank 4 is listed
    // for the first 300 only.
    std::vector<int32_t> rank5, rank4_low;
    for (int32_t csno = 1; csno <= 753; ++csno) {
        if (rank(row(csno)) == 5) rank5.push_back(csno);
        if (rank(row(csno)) == 4 && csno <= 300) rank4_low.push_back(csno);
    }
    EXPECT_EQ(rank5, (std::vector<int32_t>{377, 384}));
    EXPECT_EQ(rank4_low, (std::vector<int32_t>{235, 239, 243}));
    // Coefficients without arguments: one element.
    for (int32_t csno : {1, 9, 111, 237, 242, 272, 275, 282, 292, 294, 302}) {
        // The index list itself is checked, because rank() gives 1 both for no index and for one.
        EXPECT_TRUE(row(csno).indices.empty()) << csno;
    }
}

// The view table of 601..753 gives each coefficient's rank by runs; all are real.
TEST(ormasim_tables, ranks_of_the_condensation_coefficients_match_their_views) {
    struct run {
        int32_t first, last, rank;
    };
    // Runs are inclusive at both ends. Those of rank 3 (604..605, 610..611, 632..633 and 661) hold
    // 7 coefficients, the count given for this range in the test above.
    const std::vector<run> views = {
        {601, 603, 2}, {604, 605, 3}, {606, 609, 2}, {610, 611, 3}, {612, 618, 2}, {619, 619, 1}, {620, 621, 2},
        {622, 622, 1}, {623, 629, 2}, {630, 630, 1}, {631, 631, 2}, {632, 633, 3}, {634, 634, 2}, {635, 635, 1},
        {636, 639, 2}, {640, 640, 1}, {641, 642, 2}, {643, 643, 1}, {644, 644, 2}, {645, 646, 1}, {647, 652, 2},
        {653, 653, 1}, {654, 654, 2}, {655, 655, 1}, {656, 660, 2}, {661, 661, 3}, {662, 673, 2}, {674, 677, 1},
        {678, 678, 2}, {679, 680, 1}, {681, 681, 2}, {682, 682, 1}, {683, 685, 2}, {686, 686, 1}, {687, 687, 2},
        {688, 689, 1}, {690, 693, 2}, {694, 694, 1}, {695, 699, 2}, {700, 700, 1}, {701, 705, 2}, {706, 706, 1},
        {707, 709, 2}, {710, 710, 1}, {711, 715, 2}, {716, 716, 1}, {717, 719, 2}, {720, 720, 1}, {721, 723, 2},
        {724, 727, 1}, {728, 731, 2}, {732, 736, 1}, {737, 741, 2}, {742, 742, 1}, {743, 744, 2}, {745, 753, 1},
    };
    int32_t next = 601;
    for (const run& v : views) {
        // A gap or overlap in the transcription itself stops the test here, before ranks are
        // compared against a faulty list.
        ASSERT_EQ(v.first, next);
        for (int32_t csno = v.first; csno <= v.last; ++csno) {
            EXPECT_EQ(rank(row(csno)), v.rank) << csno;
            EXPECT_EQ(row(csno).type, element::real) << csno;
        }
        next = v.last + 1;
    }
    EXPECT_EQ(next, 754);
}

// The sets each range names, and the highest set number the allocation must reach.
TEST(ormasim_tables, set_numbers_per_range) {
    struct range_sets {
        int32_t first, last, highest;
    };
    // Spot rows below show where these maxima are met: 78 in coefficient 64, 124 in 409 and 17 in
    // 657.
    for (const auto& c : std::vector<range_sets>{{1, 300, 78}, {301, 600, 124}, {601, 753, 17}}) {
        int32_t highest = 0;
        for (int32_t csno = c.first; csno <= c.last; ++csno) {
            for (const index& i : row(csno).indices) highest = std::max(highest, i.setno);
        }
        EXPECT_EQ(highest, c.highest) << c.first;
    }
    std::set<int32_t> condensation_sets;
    for (int32_t csno = 601; csno <= 753; ++csno) {
        for (const index& i : row(csno).indices) {
            // Fixed extents are left out, such as the 2 in "2,S1" of coefficient 647; they name no
            // set.
            if (i.setno > 0) condensation_sets.insert(i.setno);
        }
    }
    EXPECT_EQ(condensation_sets, (std::set<int32_t>{1, 2, 3, 16, 17}));
}

// Spot rows of every range, the fixed extents among them, written out by hand.
TEST(ormasim_tables, spot_rows_have_their_exact_extents) {
    // The order of the indices counts, as 739 is "S1,S16" and 740 "S16,S1". A fixed extent may
    // stand first, last or between sets, as in 374, "S2,4,S1,2".
    const std::vector<std::pair<int32_t, std::string>> rows = {
        {1, ""}, {2, "S6,3"}, {3, "S18"}, {7, "S18"}, {8, "S1"}, {10, "S2,S5,S1"}, {46, "S77,S5,S1"},
        {62, "S1,S2"}, {64, "S78"}, {113, "1,S1"}, {119, "8,S5,S1"}, {126, "2,S5,S1"}, {128, "2,S5,S1"},
        {139, "2,S5,S1"}, {141, "2,S5,S1"}, {170, "S56,S56,S1"}, {186, "2,S1"}, {208, "2,S1"},
        {235, "S3,S2,S1,S1"}, {272, ""}, {290, "S1,6"}, {300, "S2"},
        {301, "S1"}, {302, ""}, {366, "S1,8"}, {367, "S112"}, {368, "S111"}, {370, "S1,9"},
        {373, "S2,S5,S1,4"}, {374, "S2,4,S1,2"}, {377, "S2,S5,S1,2,4"}, {384, "S2,S1,S1,4,2"},
        {392, "S1,7"}, {393, "S2,S1,3,2"}, {394, "S1,3"}, {406, "S1,S1"}, {408, "S5,S1,S123"},
        {409, "S1,S124"}, {410, "S2,S1,6"}, {416, "2,S1"}, {417, "9,S1"}, {421, "9,S1"}, {424, "2,S1"},
        {465, "S5,2,S1"}, {552, "2,S1"}, {553, "2,S1"}, {558, "S3,S3"}, {559, "S3,S3"}, {600, "S3,S2,S1"},
        {601, "S2,S1"}, {604, "S3,S2,S1"}, {619, "S1"}, {643, "S2"}, {647, "2,S1"}, {657, "S17,S1"},
        {678, "2,S1"}, {739, "S1,S16"}, {740, "S16,S1"}, {744, "S16,S1"}, {753, "S1"},
    };
    for (const auto& [csno, extents] : rows) EXPECT_EQ(shape(row(csno).indices), extents) << csno;
}

// The change arrays: 56 + 9 coefficients, each exactly its coefficient's shape, checked
// against the change-array table written out by rows of one shape.
TEST(ormasim_tables, change_arrays_have_their_coefficients_shapes) {
    struct shape_row {
        std::vector<int32_t> csnos;
        std::string extents;
    };
    // Rows follow ascending coefficient numbers, so one shape can need several rows: 10..15 and
    // 19..20 share theirs but 16..18 come between. Merging them would break the order compared
    // below.
    const std::vector<shape_row> rows = {
        {{1}, ""},
        {{10, 11, 12, 13, 14, 15}, "S2,S5,S1"},
        {{16, 17, 18}, "S6,S5,S1"},
        {{19, 20}, "S2,S5,S1"},
        {{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}, "S2,S1"},
        {{39, 40}, "S1"},
        {{41, 42, 43, 44}, "S2,S1,S1"},
        {{45}, "S3,S1"},
        {{46, 48}, "S77,S5,S1"},
        {{50, 52, 54, 56, 58, 60}, "S77,S1"},
        {{65, 156, 160, 165, 166, 167}, "S1"},
        {{235}, "S3,S2,S1,S1"},
        {{267, 276}, "S1"},
        {{278}, "S78"},
        {{280}, "S1"},
        {{311, 312, 313, 314}, "S1"},
        {{315}, "S56,S1"},
        {{321, 322, 323, 327}, "S1"},
    };
    std::vector<int32_t> expected;
    for (const auto& r : rows) {
        for (int32_t csno : r.csnos) {
            expected.push_back(csno);
            // The shape comes from the coefficient table, as the list of updated coefficients
            // holds numbers only.
            EXPECT_EQ(shape(row(csno).indices), r.extents) << csno;
        }
    }
    const auto& updated = ormasim::updated_coefficients();
    // Order matters here as well as membership, since both are sequences.
    EXPECT_EQ(updated, expected);
    EXPECT_EQ(std::count_if(updated.begin(), updated.end(), [](int32_t c) { return c <= 300; }), 56);
    EXPECT_EQ(std::count_if(updated.begin(), updated.end(), [](int32_t c) { return c > 300; }), 9);
    std::map<int32_t, int32_t> by_rank;
    for (int32_t csno : updated) ++by_rank[rank(row(csno))];
    // The ranks sum to 21 + 26 + 17 + 1 = 65, the 56 and 9 above; coefficient 1, without indices,
    // is among the 21.
    EXPECT_EQ(by_rank, (std::map<int32_t, int32_t>{{1, 21}, {2, 26}, {3, 17}, {4, 1}}));
    EXPECT_EQ(ormasim::coefficient_name(235), "VTMFSD");
    EXPECT_EQ(ormasim::coefficient_name(327), "UTILELASEV");
    EXPECT_EQ(ormasim::coefficient_name(2), "");
}

// Variables without an array are gathered by number and kept out of the rank counts, so the two
// expectations together account for all 291.
TEST(ormasim_tables, variables_by_shape) {
    const auto variables = ormasim::variable_table();
    // The reads below use unchecked indexing, so a shorter table has to end the test here.
    ASSERT_EQ(variables.size(), 291u);
    std::set<int32_t> without;
    std::map<int32_t, int32_t> by_rank;
    for (int32_t v = 1; v <= 291; ++v) {
        const auto& r = variables[static_cast<std::size_t>(v - 1)];
        if (!r.stored) {
            without.insert(v);
            continue;
        }
        ++by_rank[std::max<int32_t>(static_cast<int32_t>(r.indices.size()), 1)];
    }
    EXPECT_EQ(without, (std::set<int32_t>{7, 8, 21, 22, 33, 34, 131, 139, 140, 145, 220}));
    // These add up to 145 + 88 + 44 + 3 = 280, which is 291 less the 11 numbers without an array.
    EXPECT_EQ(by_rank, (std::map<int32_t, int32_t>{{1, 145}, {2, 88}, {3, 44}, {4, 3}}));
    // Each entry is the variable's number, its name with exact letter case, and its extents in the
    // notation of shape().
    const std::vector<std::tuple<int32_t, std::string, std::string>> spots = {
        {1, "pds", "S2,S1"},       {2, "qfd", "S2,S5,S1"},   {35, "psave", "S1"},     {36, "", "S1"},
        {54, "del_nctaxb", "S78"}, {68, "globalcgds", ""},   {83, "afcom", "S36"},    {88, "afecom", "S6"},
        {123, "qtmfsd", "S3,S2,S1,S1"}, {144, "", "S12,S5,S1"}, {152, "expand", "1,S1"}, {169, "gco2", "S1,S16"},
        {205, "pxwwld", ""},       {261, "CNTqfr", "S1,2"},  {285, "CNTalleffr", "S1,9"}, {287, "CNTtechr", "7,S1"},
        {289, "vdem", "S17,S1"},   {291, "apen", "S17,S1"},
    };
    for (const auto& [v, name, extents] : spots) {
        const auto& r = variables[static_cast<std::size_t>(v - 1)];
        EXPECT_EQ(r.name, name) << v;
        EXPECT_EQ(shape(r.indices), extents) << v;
    }
}

}  // namespace
