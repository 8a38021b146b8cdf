// The Equations-file step: the store sorted into compressed columns with ascending rows,
// the matrix headers read back by the independent header-array reader (and the "4b"
// records by their framing), the size and diagnosis messages, the stop after a zero row
// with the file kept, a second writing refused, and the homogeneity test on the sorted
// store without a file.
#include "equations/equations_file_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/oracle_files.h"
#include "har/write_style.h"
#include "sparselu/mgmnz.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// The defaulted equality compares the floats exactly, with no tolerance, so the tests pass just
// when values come back unchanged from the store or the file.
struct nz {
    int32_t row, col;
    float value;
    bool operator==(const nz&) const = default;
};

// Four rows, columns a(1..2) and b(1..3); column 3 has no entries, column 5 only a zero,
// column 4 its rows in descending order and row 2 twice.
const std::vector<nz> entries = {{3, 1, 1.0f}, {1, 1, 2.0f}, {2, 4, 3.0f}, {4, 2, -1.0f}, {1, 4, 5.0f},
                                 {4, 4, 0.5f}, {2, 1, 7.0f}, {3, 5, 0.0f}, {2, 4, 1.0f}};
const std::vector<std::string> names = {"a", "b"};
// Components per variable: 2 + 3 gives the 5 columns passed as totcol, so a owns columns 1 and 2,
// and b owns columns 3 to 5.
const std::vector<int32_t> sizes = {2, 3};

// Replaces the store's contents with v in the given, unsorted order. The store's accessors count
// from 1 and the vector from 0, hence k - 1.
void load_store(const std::vector<nz>& v) {
    auto& s = mgmnz::vars();
    const auto n = static_cast<int32_t>(v.size());
    s.eqcoef.allocate(n + 3), s.eqrow.allocate(n + 3), s.eqcol.allocate(n + 3);
    for (int32_t k = 1; k <= n; ++k) {
        const nz& e = v[static_cast<std::size_t>(k - 1)];
        s.eqrow(k) = e.row, s.eqcol(k) = e.col, s.eqcoef(k) = e.value;
    }
    // The arrays have three more slots than entries; eqnz marks how many are in use, and
    // store_entries stops there.
    s.eqnz = n;
    s.set_lengths();
}

// Reads the entries back in store order without sorting them, so a comparison with by_column
// checks the order as well as the contents.
std::vector<nz> store_entries() {
    const auto& s = mgmnz::vars();
    std::vector<nz> out;
    for (int32_t k = 1; k <= s.eqnz; ++k) out.push_back({s.eqrow(k), s.eqcol(k), s.eqcoef(k)});
    return out;
}

// The entries ordered by column, then row, keeping the store order among equals.
std::vector<nz> by_column(std::vector<nz> v) {
    // Stability matters for the repeated position (2, 4): 3.0 was loaded before 1.0 and must stay
    // before it. Column 4 becomes rows 1, 2, 2, 4 with values 5, 3, 1, 0.5; the duplicates stay
    // separate and are not summed.
    std::stable_sort(v.begin(), v.end(), [](const nz& a, const nz& b) { return std::tie(a.col, a.row) < std::tie(b.col, b.row); });
    return v;
}

// Each test starts with a unit number and a loaded store but no open file. A test that wants a
// file calls open before step; the homogeneity test leaves that out.
class EquationsFile : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvscmp(errmes);
        kvunit("begin", unit, errmes);
        kvunit("new", unit, errmes);
        load_store(entries);
    }

    // The style must be recorded in programeqfilewritetype as well as used for opening, since step
    // does not pass it to mgoreq. "ha" opens the file in header form and needs the extra kvflwt
    // call; another style is opened as unformatted.
    void open(std::string_view style) {
        kvbas1_variables::vars().programeqfilewritetype = std::string(style);
        bool ok = false;
        opflpn(unit, "model.eq4", "new", style == "ha" ? "header" : "unformatted", ok, errmes);
        ASSERT_TRUE(ok);
        if (style == "ha") {
            std::string s(style);
            kvflwt("wr", unit, s, errmes);
        }
    }

    // Runs the step with its output and ending captured. The tests take status -1 as a normal
    // return; a run that was stopped gives another value, such as 1 for a zero row or 4 for a
    // second writing.
    run_state::outcome step(bool svef) {
        mgoreq_args a{.eqsun = unit,
                      .numcvc = 2,
                      .cvcnam = names,
                      .cvcncp = sizes,
                      .totrow = 4,
                      .totcol = 5,
                      .svef = svef,
                      .prognv = "ormasim test",
                      .rowptr = rowptr,
                      .colptr = colptr,
                      .model = "TRIAL",
                      .vers = 3,
                      .modid = "model of the tests"};
        return run_state::run([&] { mgoreq(a, kpeqs, errmes); });
    }

    int32_t unit = 0;
    bool kpeqs = false;
    // Two slots more than the 4 rows and the 5 columns. The -1 filling is no valid position, so
    // pointers that were not set show up in a comparison.
    std::vector<int32_t> rowptr = std::vector<int32_t>(6, -1), colptr = std::vector<int32_t>(7, -1);
    std::string errmes = fixed::blanks(70);
};

TEST_F(EquationsFile, StoreSortedIntoColumnsAndMatrixWritten) {
    open("ha");
    const auto o = step(true);
    ASSERT_EQ(o.status, -1) << o.out;
    std::string e = fixed::blanks(70);
    // The file must be closed and kept before the independent reader opens it by name further
    // down.
    clnwhf(unit, "keep", e);

    EXPECT_EQ(store_entries(), by_column(entries));
    // Column j occupies positions colptr(j) to colptr(j+1) - 1. Column 1 has three entries, so
    // column 2 starts at 4; empty column 3 starts at 5, as does column 4, whose four entries push
    // column 5 to 9. The closing pointer is 9 + 1 = 10.
    EXPECT_EQ(std::vector<int32_t>(colptr.begin(), colptr.begin() + 6), (std::vector<int32_t>{1, 4, 5, 5, 9, 10}));
    EXPECT_TRUE(kpeqs);
    for (const char* line : {" (Writing the Equations file.)", "\n In the coefficient matrix for all the equations\n",
                             " total number of rows is 4,\n", " total number of columns is 5, and\n",
                             " total number of nonzero entries is 9.\n", "FOR INFORMATION ONLY",
                             "Each of the following columns has no coefficients shown.",
                             "In each of the following columns,\n    the only coefficients shown are zero.",
                             "Equations file is"}) {
        EXPECT_TRUE(contains(o.out, line)) << line << "\n" << o.out;
    }
    // Column 3 without entries and column 5 with just a zero are reported for information. Each
    // row still has a nonzero coefficient, so the serious message must not appear.
    EXPECT_FALSE(contains(o.out, "SERIOUS PROBLEM")) << o.out;

    // The matrix as the independent reader rebuilds it from the compressed columns.
    const auto h = har_test::headers_of(scratch.path().string(), "model.eq4");
    ASSERT_TRUE(h.count("NROW") && h.count("NONZ") && h.count("RPOS") && h.count("CPTR"));
    EXPECT_EQ(h.at("NROW").values, std::vector<std::string>{"4"});
    EXPECT_TRUE(h.at("NROW").has("longname Number of rows in the condensed system of equations"));
    EXPECT_TRUE(h.at("NONZ").has("longname Nonzero entries in the condensed system of equations"));
    EXPECT_TRUE(h.at("RPOS").has("longname Row numbers for nonzero entries in the condensed system of equations"));
    EXPECT_TRUE(h.at("CPTR").has("longname Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS"));
    EXPECT_EQ(h.at("VARS").texts(), names);
    EXPECT_EQ(h.at("VNCP").values, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(h.at("MODL").texts()[0], "TRIAL");
    std::vector<int32_t> cptr;
    for (const auto& v : h.at("CPTR").values) cptr.push_back(std::stoi(v));
    ASSERT_EQ(cptr.size(), 5u) << "one pointer per column, the closing one left out";
    // Puts the closing pointer back from the number of values, 9 + 1 = 10, so that the loop below
    // can treat the last column like the others. For column 3 both bounds are 5 and nothing is
    // read.
    cptr.push_back(static_cast<int32_t>(h.at("NONZ").values.size()) + 1);
    const std::vector<float> values = h.at("NONZ").reals();
    std::vector<nz> read;
    for (int32_t j = 1; j <= 5; ++j) {
        for (int32_t k = cptr[static_cast<std::size_t>(j - 1)]; k < cptr[static_cast<std::size_t>(j)]; ++k) {
            read.push_back({std::stoi(h.at("RPOS").values[static_cast<std::size_t>(k - 1)]), j,
                            values[static_cast<std::size_t>(k - 1)]});
        }
    }
    EXPECT_EQ(read, by_column(entries));

    // The file is already closed and kept here, yet a second step in the same run must still be
    // refused.
    const auto again = step(true);
    EXPECT_EQ(again.status, 4);
    EXPECT_TRUE(contains(again.out, "E-Equations file written twice")) << again.out;
}

TEST_F(EquationsFile, FourByteStyleRecords) {
    open("4b");
    const auto o = step(true);
    ASSERT_EQ(o.status, -1) << o.out;
    std::string e = fixed::blanks(70);
    clseq(unit, "keep", e);
    const auto r = test_support::framed_records("model.eq4");
    // The records are found by position relative to the NROW name: a name record is followed by
    // its data record, so RPOS data is at[5] and CPTR data at[7].
    const auto at = std::find(r.begin(), r.end(), "NROW");
    ASSERT_NE(at, r.end());
    EXPECT_EQ(at[1].substr(0, 4), "    ");
    EXPECT_EQ(test_support::int_at(at[1], 4), 4);
    EXPECT_EQ(at[2], "NONZ");
    // One block record: fill, records to come, total, count, values.
    EXPECT_EQ(test_support::int_at(at[3], 4), 1);
    EXPECT_EQ(test_support::int_at(at[3], 8), 9);
    EXPECT_EQ(test_support::int_at(at[3], 12), 9);
    EXPECT_EQ(at[4], "RPOS");
    EXPECT_EQ(at[6], "CPTR");
    std::vector<int32_t> cptr;
    // The four leading 4-byte fields of the block take 16 bytes, so pointer j, counted from 0,
    // sits at 16 + 4j; the fourth is at byte 28.
    for (int32_t j = 0; j < 5; ++j) cptr.push_back(test_support::int_at(at[7], 16 + 4 * static_cast<std::size_t>(j)));
    EXPECT_EQ(cptr, (std::vector<int32_t>{1, 4, 5, 5, 9}));
}

TEST_F(EquationsFile, AZeroRowIsWrittenThenStopsTheRunWithTheFileKept) {
    // Row 4 keeps its two entries, at columns 2 and 4, but with value zero. It is therefore
    // reported as a row whose shown coefficients are zero, not as a row without coefficients.
    auto zero_row = entries;
    for (nz& e : zero_row) {
        if (e.row == 4) e.value = 0.0f;
    }
    // SetUp has already loaded the standard entries, so the store is cleared before the changed
    // list goes in.
    mgmnz::vars().reset();
    load_store(zero_row);
    open("ha");
    const auto o = step(true);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "In each of the following equations, the\n    only coefficients shown are zero.")) << o.out;
    EXPECT_TRUE(contains(o.out, "numerically singular and may be structurally singular.")) << o.out;
    EXPECT_TRUE(contains(o.out, "are zero (see the earlier message to check which rows),")) << o.out;
    EXPECT_TRUE(contains(o.out, "this file cannot be used for simulations.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-One row is zero")) << o.out;
    EXPECT_TRUE(kpeqs);
    // The test does not close the file itself, so finding CPTR shows that the matrix was written
    // out and left readable although the run ended with status 1.
    EXPECT_TRUE(contains(har_test::oracle_dump(scratch.path().string(), "model.eq4"), "header CPTR"));
}

TEST_F(EquationsFile, HomogeneityTestWithoutAFileRunsOnTheSortedStore) {
    mgbas1::vars().homotypetocheck = "r";
    std::vector<nz> seen;
    std::string program;
    equations_file::mghomot() = [&](int32_t, int32_t eqnz, std::span<const float> a, std::span<const int32_t> irn,
                                    std::span<const int32_t> jcn, std::string_view prognv, std::string&) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(eqnz); ++k) seen.push_back({irn[k], jcn[k], a[k]});
        program = prognv;
    };
    const auto o = step(false);
    // The hook outlives this test while the lambda refers to its local variables, so it must be
    // cleared before they go out of scope.
    equations_file::mghomot() = nullptr;
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(seen, by_column(entries));
    EXPECT_EQ(program, "ormasim test");
    EXPECT_TRUE(contains(o.out, " total number of rows is 4,")) << o.out;
    EXPECT_FALSE(contains(o.out, "Writing the Equations file")) << o.out;
    EXPECT_FALSE(kpeqs);
    // With svef false neither the caller's kpeqs nor the step's own written flag may be set,
    // although sorting and the size messages still took place.
    EXPECT_FALSE(equations_file::vars().written);
}

}  // namespace
