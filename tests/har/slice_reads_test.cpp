// Slices of labelled real headers by element name: the slice found in any dimension or
// in the one named, its values and sizes, and the requests refused with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "har/slice_reads.h"
#include "labelled_files.h"

namespace {

namespace ht = ::har_test;
using labelled_files::arg;

constexpr int32_t unit = 51;
constexpr float none = -1.0f;

const arg reg{"REG", 'k', {"usa", "eu", "row"}};
const arg reg2{"REG2", 'k', {"usa", "eu", "row"}};
const arg com{"COM", 'k', {"food", "mfg", "songs", "oil"}};
const arg com2{"COM2", 'k', {"a", "b"}};
const arg time_u{"TIME", 'u', {}, 0, 2};

// 100 i + 10 j + k over sizes (d1, d2, d3).
std::vector<float> cube(int32_t d1, int32_t d2, int32_t d3) {
    std::vector<float> v;
    for (int32_t k = 1; k <= d3; ++k) {
        for (int32_t j = 1; j <= d2; ++j) {
            for (int32_t i = 1; i <= d1; ++i) v.push_back(static_cast<float>(100 * i + 10 * j + k));
        }
    }
    return v;
}

struct slice_result {
    std::vector<float> array;
    int32_t slicedim = 0;
    std::vector<int32_t> nels = std::vector<int32_t>(7, -5);
    std::string lname = std::string(30, ' ');
    bool sliceok = true;
    bool noroom = true;
    std::string mes = std::string(100, '?');
};

// Reads the slice into an array of `size` values from position arrst.
slice_result slice(std::string_view header, std::string_view element, bool know, int32_t slicedim, std::size_t size,
                   int32_t arrst = 2) {
    slice_result r;
    r.array.assign(size, none);
    r.slicedim = slicedim;
    std::string errmes(80, ' ');
    gtrslc(unit, header, element, r.slicedim, know, r.array, "DIMARR", arrst, r.nels, r.lname, false, r.sliceok,
           r.noroom, r.mes, errmes);
    EXPECT_TRUE(fixed::is_blank(errmes));
    return r;
}

class SliceReads : public ht::har_test {
protected:
    void SetUp() override {
        ht::har_test::SetUp();
        std::vector<float> vr = labelled_files::matrix_values(3, 4);
        std::vector<float> two = labelled_files::matrix_values(3, 3);
        std::vector<float> unk = cube(3, 2, 2);
        std::vector<int32_t> ints(12, 7);
        std::vector<double> dbl = {0.1, 0.2, 0.3, 1.0e-3, 2.5, 3.0};
        ht::open_har(unit, "slc.har", true);
        labelled_files::put_labelled(unit, "VR", 'r', vr, "VR", {reg, com}, "regions by commodities");
        labelled_files::put_labelled(unit, "TWO", 'r', two, "TWO", {reg, reg2});
        labelled_files::put_labelled(unit, "UNK", 'r', unk, "UNK", {reg, com2, time_u});
        labelled_files::put_labelled(unit, "INT", 'i', ints, "INT", {reg, com});
        ht::put(unit, "NOLB", 'r', ht::arrays_of(vr), {3, 4});
        kvbas1_variables::vars().writehav3char = "a";
        labelled_files::put_labelled(unit, "DBL", 'd', dbl, "DBL", {reg, com2});
        kvbas1_variables::vars().writehav3char = "y";
        ht::close_har(unit);
        ht::open_har(unit, "slc.har", false);
    }
};

struct found_case {
    const char* header;
    const char* element;
    bool know;
    int32_t slicedim;
    int32_t found_dim;
    std::vector<float> values;
    std::vector<int32_t> nels;
};

TEST_F(SliceReads, SliceOfTheNamedElement) {
    const std::vector<found_case> cases = {
        {"VR", "eu", false, 0, 1, {21, 22, 23, 24}, {1, 4}},
        {"vr", "EU  ", false, 0, 1, {21, 22, 23, 24}, {1, 4}},
        {"VR", "mfg", false, 0, 2, {12, 22, 32}, {3, 1}},
        {"TWO", "eu", true, 2, 2, {12, 22, 32}, {3, 1}},
        // Searching only COM2 never reaches the set without element names.
        {"UNK", "b", true, 2, 2, {121, 221, 321, 122, 222, 322}, {3, 1, 2}},
        {"DBL", "b", false, 0, 2, {1.0e-3f, 2.5f, 3.0f}, {3, 1}},
        {"DBL", "row", false, 0, 1, {0.3f, 3.0f}, {1, 2}},
    };
    for (const found_case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.element);
        const slice_result r = slice(c.header, c.element, c.know, c.slicedim, c.values.size() + 2);
        EXPECT_TRUE(r.sliceok);
        EXPECT_FALSE(r.noroom);
        EXPECT_TRUE(fixed::is_blank(r.mes));
        EXPECT_EQ(r.slicedim, c.found_dim);
        std::vector<float> want = {none};
        want.insert(want.end(), c.values.begin(), c.values.end());
        want.push_back(none);
        EXPECT_EQ(r.array, want);
        std::vector<int32_t> nels = c.nels;
        nels.resize(7, 1);
        EXPECT_EQ(r.nels, nels);
    }
    EXPECT_EQ(fixed::trim(slice("VR", "usa", false, 0, 6).lname), "regions by commodities");
}

struct refused_case {
    const char* header;
    const char* element;
    bool know;
    int32_t slicedim;
    const char* mes;
};

TEST_F(SliceReads, RequestsThatCannotBeMetAreExplained) {
    const std::vector<refused_case> cases = {
        {"TWO", "eu", false, 0, " Found two slice elements in header."},
        {"UNK", "zz", false, 0, " All sets must have known elements but set TIME does not"},
        {"UNK", "b", false, 0, " All sets must have known elements but set TIME does not"},
        {"INT", "eu", false, 0, " Header must be numeric and contain full set and element labelling"},
        {"NOLB", "eu", false, 0, " Header must be numeric and contain full set and element labelling"},
        {"VR  ", "zz", false, 0, " Slice element not found in header \"VR  \"."},
        {"VR", "eu", true, 2, " Slice element not found in header \"VR\"."},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.element);
        const slice_result r = slice(c.header, c.element, c.know, c.slicedim, 20);
        EXPECT_FALSE(r.sliceok);
        EXPECT_FALSE(r.noroom);
        EXPECT_EQ(fixed::trim(r.mes), c.mes);
        EXPECT_EQ(r.array, std::vector<float>(20, none));
    }
}

TEST_F(SliceReads, SliceTooBigForTheArrayIsNotRead) {
    const slice_result r = slice("VR", "eu", false, 0, 4, 2);
    EXPECT_FALSE(r.sliceok);
    EXPECT_TRUE(r.noroom);
    EXPECT_TRUE(fixed::is_blank(r.mes));
    EXPECT_EQ(r.array, std::vector<float>(4, none));
    EXPECT_TRUE(slice("VR", "eu", false, 0, 4, 1).sliceok);  // exactly room from position 1
}

TEST_F(SliceReads, MissingHeaderEndsTheRun) {
    const auto o = run_state::must_stop([] { slice("NONE", "eu", false, 0, 4); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(run_state::contains(o.out, "not on file")) << o.out;
}

TEST_F(SliceReads, SliceOfAFileOfTheIndependentWriter) {
    ht::close_har(unit);
    labelled_files::oracle_write(scratch.str(), "oracle.har",
                                 "[" + labelled_files::oracle_re("VR", "VR", {reg, com}, labelled_files::matrix_values(3, 4)) +
                                     "]");
    ht::open_har(unit, "oracle.har", false);
    const slice_result r = slice("VR", "Row", false, 0, 6);
    EXPECT_TRUE(r.sliceok);
    EXPECT_EQ(r.array, (std::vector<float>{none, 31, 32, 33, 34, none}));
    EXPECT_EQ(fixed::trim(r.lname), "written elsewhere");
}

}  // namespace
