// Coefficient values as text through subset maps: the selected entries written and read back
// to their own places, doubles kept in double precision, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "tables/element_store.h"
#include "model/subset_maps.h"
#include "rwd/coefficient_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using text_array_transfer::sizes15;

constexpr int32_t unit = 42;

// Sizes not listed stay 1, so {3, 2} becomes 3, 2, 1, 1 and so on, and a product over the whole
// array still gives 6. At most 15 values fit.
sizes15 sizes_of(std::initializer_list<int64_t> given) {
    sizes15 s = text_array_transfer::ones15();
    std::copy(given.begin(), given.end(), s.begin());
    return s;
}

class CoefficientText : public run_state::dir_test {
protected:
    std::string errmes = std::string(80, ' ');
    // One subset map: a set of 2 elements in a set of 3, taking its elements 1 and 3.
    std::vector<int64_t> ssmpsk{0};

    void SetUp() override {
        dir_test::SetUp();
        // The element list is reached through pvinc6::vars() and not through the arguments, so it
        // has to be in place before a call that names map 1.
        pvinc6::vars().ssmp = {1, 3};
    }

    // A 3 x 2 coefficient over the subset in its first argument.
    coefficient_text::coefficient_args over_subset(std::string_view acttp) {
        coefficient_text::coefficient_args a;
        auto& t = a.text;
        t.acttp = acttp;
        t.actun = unit;
        t.csdim = 2;
        t.dimarray = sizes_of({3, 2});
        // Counts of selected entries, not sizes of the array: 2 mapped rows by 2 columns, so 4 of
        // the 6 values travel.
        t.hmtoreadorwritearray = sizes_of({2, 2});
        // Map 1 is given for the first argument alone; the second argument runs over both its
        // columns.
        a.nssmap[0] = 1;
        a.ssmpsk = ssmpsk;
        return a;
    }
    // A failed ASSERT_EQ returns from this helper only: the test is marked as failed but carries
    // on with its next line.
    static void open_unit(units::file_status status) {
        units::open_options o;
        o.status = status;
        ASSERT_EQ(units::open(unit, "c.txt", o), 0);
    }
};

TEST_F(CoefficientText, SelectedEntriesGoOutAndComeBackToTheirPlaces) {
    // The first index runs fastest. The tens digit is the row and the units digit the column, so
    // 31 is row 3 of column 1.
    std::vector<float> values{11, 21, 31, 12, 22, 32};
    auto w = over_subset("w");
    w.text.values.usesinglearray = true;
    w.text.values.singlearray = values;
    bool doneok = false;
    open_unit(units::file_status::new_file);
    rwrictxss(w, doneok, errmes);
    ASSERT_TRUE(doneok);
    // The file must survive the close, because the read below opens it again on the same unit.
    units::close(unit, units::close_mode::keep);

    // -1 is not among the values written, so a place that the read must leave alone can be told
    // from one it filled.
    std::vector<float> got(6, -1.0f);
    auto r = over_subset("r");
    r.text.values.usesinglearray = true;
    r.text.values.singlearray = got;
    open_unit(units::file_status::old_file);
    rwrictxss(r, doneok, errmes);
    ASSERT_TRUE(doneok);
    // Row 2 is not in the subset, so flat positions 2 and 5 keep their -1.
    EXPECT_EQ(got, (std::vector<float>{11, -1, 31, 12, -1, 32}));
    EXPECT_EQ(r.text.dftopt, "row");
}

TEST_F(CoefficientText, DoublesKeepTheirPrecision) {
    // None of these except 0.5 is exact in a float. A trip through single precision would turn 0.1
    // into about 0.1000000015, and the exact comparison at the end would fail.
    std::vector<double> values{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    auto w = over_subset("w");
    w.text.values.usedoublearray = true;
    w.text.values.doublearray = values;
    bool doneok = false;
    open_unit(units::file_status::new_file);
    rwrictxss(w, doneok, errmes);
    units::close(unit, units::close_mode::keep);
    std::vector<double> got(6, 0.0);
    auto r = over_subset("r");
    r.text.values.usedoublearray = true;
    r.text.values.doublearray = got;
    open_unit(units::file_status::old_file);
    rwrictxss(r, doneok, errmes);
    ASSERT_TRUE(doneok);
    EXPECT_EQ(got, (std::vector<double>{0.1, 0.0, 0.3, 0.4, 0.0, 0.6}));
}

TEST_F(CoefficientText, WithoutMapsAPartIsWrittenWhereItLies) {
    // Columns 2..3 of a 3 x 4 array (not one run) and column 4 (one run) in turn.
    std::vector<int32_t> values(12);
    // Values equal their flat positions from 1, so column 2 holds 4, 5, 6 and column 4 holds 10,
    // 11, 12.
    for (int32_t i = 0; i < 12; ++i) values[static_cast<std::size_t>(i)] = i + 1;
    for (const auto& [start, size, line] : std::vector<std::tuple<sizes15, sizes15, std::string>>{
             {sizes_of({1, 2}), sizes_of({3, 2}), "   4  7\n   5  8\n   6  9\n"},
             {sizes_of({1, 4}), sizes_of({3, 1}), "  10  11  12\n"}}) {
        // No map number is set here, and no unit either: the lines are looked for in the captured
        // output. The 3 x 1 part comes out as one line of three values, not as three lines.
        coefficient_text::coefficient_args w;
        w.text.acttp = "w";
        w.text.csdim = 2;
        w.text.dimarray = sizes_of({3, 4});
        w.text.stposarray = start;
        w.text.hmtoreadorwritearray = size;
        w.text.values.useintarray = true;
        w.text.values.intarray = values;
        bool doneok = false;
        const auto r = run_state::run([&] { rwrictxss(w, doneok, errmes); });
        EXPECT_TRUE(doneok);
        EXPECT_TRUE(contains(r.out, line)) << r.out;
    }
}

TEST_F(CoefficientText, Refusals) {
    std::vector<char> chars(12, 'a');
    std::vector<float> reals(6);
    auto strings = over_subset("r");
    strings.text.values.usechararray = true;
    strings.text.values.chararray = chars;
    // Two characters for each of the 3 x 2 entries account for the 12 characters above.
    strings.text.values.lenstringsinmemory = strings.text.values.lenstringstoreadorwrite = 2;
    bool doneok = true;
    // Strings over a subset are the READ statement's doing: the user's error.
    auto r = run_state::fresh_run([&] { rwrictxss(strings, doneok, errmes); });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, "E-Not implemented (read char strings when USESSMAP is true)")) << r.out;

    // No kind of value is switched on, which the message reports as NHERE=0; exactly one kind has
    // to be chosen.
    auto none = over_subset("w");
    r = run_state::fresh_run([&] { rwrictxss(none, doneok, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "NHERE=0")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Problem with logicals")) << r.out;

    // A transfer through the maps that fails ends the run.
    auto bad = over_subset("w");
    bad.text.actun = 0;
    // The sso layout cannot go to unit 0, so the transfer fails whatever the values are.
    bad.text.dftopt = "sso";
    bad.text.values.usesinglearray = true;
    bad.text.values.singlearray = reals;
    r = run_state::fresh_run([&] { rwrictxss(bad, doneok, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "E - bad call to RWRICTX")) << r.out;
}

}  // namespace
