// The view program's coefficient storage against the model tables: the shapes of the 91
// arrays with their fixed extents, and the refusals, before any array is touched, of set
// sizes the storage cannot hold, of a description that does not match it, of empty
// subsets whose first element a formula reads and of subset maps the formulas cannot use.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ormaview/formulas.h"
#include "ormaview/storage.h"
#include "ormaview_fixture.h"
#include "tables/pointer_records.h"

namespace {

using namespace ormaview_test;
using run_state::contains;

// Drives the view program's coefficient storage and formulas through the run's global tables,
// first as the fixture builds them and then with one entry changed at a time. Accepted cases
// compare extents and data pointers; refused cases stop inside run_state::must_stop and are judged
// by the error text, the printed report and the unchanged state of the arrays. Because the tables,
// the storage and the exit settings are shared by all cases of a test, a loop over cases either
// rebuilds everything before a case or puts back what it changed after it.
class ormaview_storage_test : public fixture {};

TEST_F(ormaview_storage_test, every_array_has_the_extents_of_its_sets_or_its_fixed_size) {
    allocate_all();
    const auto s = shapes();
    ASSERT_EQ(ormaview::coefficients().count(), 91);
    for (int32_t c = 1; c <= 91; ++c) {
        SCOPED_TRACE("coefficient " + std::to_string(c));
        // Coefficients count from 1 and the vector of shapes from 0, so coefficient 71 has its
        // shape in s[70].
        const auto& want = s[static_cast<std::size_t>(c - 1)];
        const auto got = ormaview::coefficients().extents(c);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            // A dimension either names a set by a number above 0, and then that set's size is
            // wanted, or names none, and then its own fixed extent is wanted.
            EXPECT_EQ(got[k], want[k].set > 0 ? size[static_cast<std::size_t>(want[k].set)] : want[k].fixed);
        }
    }
    // The fixed extents whatever the set sizes: GDPEXP 5, NVFP 2 and 2.
    EXPECT_EQ(ormaview::coefficients().extents(56)[1], 5);
    EXPECT_EQ(ormaview::coefficients().extents(71)[3], 2);
    EXPECT_EQ(ormaview::coefficients().extents(71)[4], 2);
    // A view of NVFP points the five-index pointer.
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    mgbas1::tpcscpointers ch;
    mgctp(71, r, d, i, ch, errmes);
    EXPECT_EQ(r.slot(5).data, ormaview::coefficients().reals(71).data());
    EXPECT_EQ(r.slot(5).extent(1), 6);
    // The pointer counts its dimensions from 1 and extents() gives a vector counted from 0, so
    // extent(5) is the dimension checked above as extents(71)[4].
    EXPECT_EQ(r.slot(5).extent(5), 2);
}

TEST_F(ormaview_storage_test, the_model_description_of_this_program_is_accepted) {
    const auto o = run_state::run([&] {
        ormaview::check_description(errmes);
        ormaview::check_fixed_extents(errmes);
    });
    // Both checks came back without ending the run; a refusal gives status 1 in the cases below.
    EXPECT_EQ(o.status, -1) << o.out;
}

// Each case changes the model tables and makes one call that must refuse the run with its
// message, leaving the coefficient unallocated.
TEST_F(ormaview_storage_test, what_the_storage_cannot_hold_is_refused_before_an_array_is_touched) {
    struct refusal {
        const char* what;
        std::function<void(mrmgcom1::variables&)> change;
        int32_t csno;  // allocated after the change (0: the checks of the sequencers instead)
        const char* message;
        // Needs only to occur somewhere in the output, so a case gives just the words that tell
        // its reason from the others, while message must equal the whole trimmed error text.
        const char* report;
    };
    const char* fit = "E-Set size does not fit the program's storage";
    const char* desc = "E-Model description does not fit the program's storage";
    const refusal cases[] = {
        {"S12 of 3", [](auto& m) { m.ssz(12) = 3; }, 62, fit, "with exactly 2 along it"},
        {"S14 of 2", [](auto& m) { m.ssz(14) = 2; }, 0, fit, "\"OUTDISP\" with exactly 3"},
        {"S15 of 4", [](auto& m) { m.ssz(15) = 4; }, 67, fit, "\"DOMSALESDISP\" with exactly 3"},
        {"S17 of 3", [](auto& m) { m.ssz(17) = 3; }, 0, fit, "\"NVFP\" with exactly 2"},
        {"S17 of 3, NVIP", [](auto& m) { m.ssz(17) = 3; }, 74, fit, "\"NVIP\" with exactly 2"},
        {"GDPEXP's set of 4", [](auto& m) { m.ssz(25) = 4; }, 56, fit, "\"GDPEXP\" with exactly 5"},
        {"GDPSRC's set of 2", [](auto& m) { m.ssz(26) = 2; }, 59, fit, "\"GDPSRC\" with exactly 3"},
        {"NVFP's last set of 3", [](auto& m) { m.ssz(27) = 3; }, 71, fit, "\"NVFP\" with exactly 2"},
        {"90 coefficients", [](auto& m) { m.numcs = 90; }, 0, desc, "has 90 coefficients"},
        {"GDPEXP with 3 arguments", [](auto& m) { m.csnind(56) = 3; }, 56, desc, "has 3 arguments"},
        {"VPP over activities", [](auto& m) { m.csstn(m.csstnp(30)) = 2; }, 30, desc, "set number 2 as its argument 1"},
        {"an integer coefficient", [](auto& m) { m.cstp(12) = "i"; }, 12, desc, "is not a real coefficient"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves altered tables and a stopped run, so each one starts from a full
        // reset, and the sizes, tables, maps and hooks are set up again after it. The change comes
        // last because it must act on the finished tables.
        run_state::reset_all();
        process_exit::throw_on_exit();
        size = default_sizes();
        tables();
        store_maps();
        program_hooks::vars() = ormaview::hooks();
        c.change(mrmgcom1::vars());
        const auto o = run_state::must_stop([&] {
            // A numbered case meets the refusal while allocating that coefficient; with 0 the two
            // checks are called directly. S17 of 3 is tried both ways: the direct checks report
            // NVFP, the allocation of coefficient 74 reports NVIP.
            if (c.csno > 0) {
                mgal1c(c.csno, errmes);
            } else {
                ormaview::check_description(errmes);
                ormaview::check_fixed_extents(errmes);
            }
        });
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_EQ(fixed::trim(errmes), c.message);
        EXPECT_TRUE(contains(o.out, c.report)) << o.out;
        if (c.csno > 0) {
            // The storage and the model's table each keep a record of what is allocated. Both must
            // still say no, or they would disagree about an array that does not exist.
            EXPECT_FALSE(ormaview::coefficients().allocated(c.csno));
            EXPECT_FALSE(mrmgcom1::vars().csisallocated(c.csno));
        }
    }
}

TEST_F(ormaview_storage_test, a_view_of_a_number_beyond_the_storage_is_refused) {
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcipointers i;
    // 92 is the first number past the 91 coefficients.
    const auto o = run_state::must_stop([&] { ormaview::coefficients().ssctp(92, r, i, errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected CSNO");
    // A shorter error text holds what fits.
    std::string short_text(10, ' ');
    run_state::reset_exit_settings();
    run_state::must_stop([&] { ormaview::coefficients().ssctp(92, r, i, short_text); });
    // The first ten characters of "E-Unexpected CSNO": the text is cut at the caller's length and
    // the string does not grow.
    EXPECT_EQ(short_text, "E-Unexpect");
}

// The formulas that read the first element of a subset, and the subsets.
TEST_F(ormaview_storage_test, an_empty_subset_whose_first_element_a_formula_reads_is_refused) {
    allocate_all();
    struct reader {
        int32_t formula;
        int32_t subset;
    };
    const reader cases[] = {{100, 12}, {101, 18}, {102, 19}, {103, 20}, {104, 21},
                            {105, 22}, {106, 23}, {107, 24}, {108, 24}, {108, 25}};
    for (const reader& c : cases) {
        SCOPED_TRACE("formula " + std::to_string(c.formula) + ", subset " + std::to_string(c.subset));
        auto& m = mrmgcom1::vars();
        const int32_t empty = 20;  // a set of its own, made empty
        const int32_t kept = m.ssltsn(c.subset);
        // Only this subset is pointed at the empty set. Emptying the set it really names would
        // also change whatever else uses that set, and the refusal could then have another cause.
        m.ssltsn(c.subset) = empty;
        m.ssz(empty) = 0;
        // A copy taken before the call, so that the comparison after the stop shows that the
        // formula wrote nothing into coefficient 89.
        const std::vector<float> before(values(89).begin(), values(89).end());
        const auto o = run_state::must_stop([&] { ormaview::compute(ormaview::formula(c.formula), 0, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(fixed::trim(errmes), "E-Empty subset read by a formula");
        EXPECT_TRUE(contains(o.out, "(subset number " + std::to_string(c.subset) + " of set \"SET23\"") ||
                    contains(o.out, "(subset number " + std::to_string(c.subset) + " of set \"SET24\""))
            << o.out;
        EXPECT_TRUE(contains(o.out, "\"SUMMARY\" reads its first element")) << o.out;
        EXPECT_EQ(std::vector<float>(values(89).begin(), values(89).end()), before);
        // The arrays are allocated once, before the loop, so each case undoes its own changes
        // instead of rebuilding everything.
        m.ssltsn(c.subset) = kept;
        m.ssz(empty) = 1;
        run_state::reset_exit_settings();
        process_exit::throw_on_exit();
    }
}

TEST_F(ormaview_storage_test, subset_maps_the_formulas_cannot_use_are_refused) {
    allocate_all();
    struct bad_map {
        const char* what;
        // Takes the fixture because two of the cases alter its maps; the other two alter the
        // global tables and leave it alone.
        std::function<void(fixture&)> change;
        int32_t formula;
        const char* message;
    };
    // Positions in a map count from 1, so 0 is outside the set just as a position past its end is.
    // The last two cases leave the maps alone and change which set a subset belongs to or is made
    // of.
    const bad_map cases[] = {
        {"a row beyond the table", [](fixture& f) { f.maps[13][0] = 8; }, 101, "E-Subset map outside its set"},
        {"a position 0", [](fixture& f) { f.maps[4][1] = 0; }, 7, "E-Subset map outside its set"},
        {"margins into another set", [](fixture&) { mrmgcom1::vars().ssbgsn(1) = 8; }, 27,
         "E-Model description does not fit the program's formulas"},
        {"endowments from another set", [](fixture&) { mrmgcom1::vars().ssltsn(4) = 3; }, 15,
         "E-Model description does not fit the program's formulas"},
    };
    for (const bad_map& c : cases) {
        SCOPED_TRACE(c.what);
        const auto kept = maps;
        // Whole copies of both tables, so the restoring below need not know which entry a case
        // changed.
        const auto small = mrmgcom1::vars().ssltsn, big = mrmgcom1::vars().ssbgsn;
        c.change(*this);
        // A change to the fixture's maps reaches the program through store_maps, which is why it
        // is called here and again once the kept maps are back.
        store_maps();
        // The cases compute different coefficients, so the array to compare is looked up from the
        // formula.
        const auto result = ormaview::formula(c.formula).csno;
        const std::vector<float> before(values(result).begin(), values(result).end());
        const auto o = run_state::must_stop([&] { ormaview::compute(ormaview::formula(c.formula), 0, errmes); });
        EXPECT_NE(o.status, 0);
        EXPECT_EQ(fixed::trim(errmes), c.message);
        EXPECT_EQ(std::vector<float>(values(result).begin(), values(result).end()), before);
        maps = kept;
        mrmgcom1::vars().ssltsn = small;
        mrmgcom1::vars().ssbgsn = big;
        store_maps();
        run_state::reset_exit_settings();
        process_exit::throw_on_exit();
    }
}

// A set whose size changed after its coefficients were allocated: the formulas' loops
// would leave the arrays.
TEST_F(ormaview_storage_test, arrays_allocated_with_other_set_sizes_are_refused) {
    allocate_all();
    // The arrays keep the extents they were allocated with while the table now says 5. Formula 1
    // must notice the difference before its loops run to the new size.
    mrmgcom1::vars().ssz(3) = 5;
    const auto o = run_state::must_stop([&] { ormaview::compute(ormaview::formula(1), 0, errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-Coefficient storage does not match the set sizes");
}

}  // namespace
