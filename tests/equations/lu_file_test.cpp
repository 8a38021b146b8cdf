// LU files: real LU48 factors written in both styles and read back (the solve with the
// factors read gives the same solution), the "4b" records compared with records built here,
// the header-array form as the independent reader sees it, LU28 arrays, and damaged or
// foreign files refused before anything is indexed.
#include "equations/lu_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "equations/lu_factors.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "har/styled_files.h"
#include "sparselu/lu48_keep.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::int4;
using sequential_fixture::ints;
using sequential_fixture::real4;
using sequential_fixture::unit;

// 0.25 is a binary fraction, so a float holds it exactly and the tests can compare the value read
// back with plain equality.
constexpr float u_written = 0.25f;

// What a run keeps of one factorisation for the LU file.
struct lu_part {
    // Kept whole, beyond what the file stores, because the tests solve with it and take the
    // expected lengths from its lunz, stored_keep() and lhsnz().
    lu_factors::factorised f;
    bool scaled = false;
    std::vector<float> rscal, cscal;
};

lu_part part_of(const std::vector<lu_factors::entry>& entries, int32_t n, bool scaled) {
    lu_part p{lu_factors::factorise(n, entries), scaled, {}, {}};
    for (int32_t i = 1; i <= n; ++i) {
        p.rscal.push_back(1.0f / static_cast<float>(i));
        p.cscal.push_back(static_cast<float>(i) + 0.5f);
    }
    return p;
}

// Arrays to read into, longer than the file needs, filled with a marker.
struct read_arrays {
    // The marker tells an array that was left alone from one that was read: tests look for -9 in
    // a[0] after a pivot read and in rscal[0] after an unscaled one.
    std::vector<float> a = std::vector<float>(400, -9.0f);
    std::vector<int32_t> icn = std::vector<int32_t>(400, -9);
    std::vector<int32_t> irn = std::vector<int32_t>(400, -9);
    std::vector<int32_t> keep = std::vector<int32_t>(100, -9);
    std::vector<float> rscal = std::vector<float>(20, -9.0f);
    std::vector<float> cscal = std::vector<float>(20, -9.0f);
    // The view refers to these vectors rather than owning storage, so the results of a read appear
    // in this object, which has to outlive the call. Each size travels with the parameter name
    // that an error message quotes, as in "Parameter problem with 'MMNZ1'" with the current value
    // 300. That 300 is the stated limit, although the vector behind it has 400 elements.
    lu_file_arrays view() {
        return {300, "MMNZ1", a, icn, keep, "DKEEP1", 400, "MMNZ48", irn, 20, "MMTEND", rscal, cscal};
    }
};

class LuFile : public styled_files::test {
protected:
    // An LU file of the style begun as the closure saving leaves it (the style header, or a
    // record of the closure part in front), then the LU part written by write_lu.
    void write_file(std::string_view style, const std::function<void()>& write_lu) {
        // nvwlu takes no style argument, so the style is set in the shared run variables before
        // the writing starts. The setting stays in force afterwards, which is why each write sets
        // it again.
        kvbas1_variables::vars().programenvfilewritetype = std::string(style);
        write_styled(style, "f.lu4", {"OREX"}, write_lu);
    }
    void write_lu48(std::string_view style, const lu_part& p) {
        write_file(style, [&] {
            // For LU48 the displacement pair carries 0 and the length of the factors in use, and
            // the column index array is empty because row indices are passed instead. The LU28
            // tests do the reverse: they pass column indices and leave the row indices empty.
            nvwlu(unit, true, u_written, p.f.n, {0, p.f.lunz}, p.f.a, {}, p.f.irn, p.f.keep, p.scaled, p.rscal,
                  p.cscal, errmes);
        });
    }
    // A "4b" file is read on sequential or on byte (stream) access.
    void open_for_reading(std::string_view style, bool stream = false) { open_styled(style, "f.lu4", stream); }
    // The argument 301 is the position where the LHS starts, so positions 1 to 300 are free below
    // it, matching the 300 given as MMNZ1 in the view. lhsnz has to equal the count kept with the
    // factors, otherwise an LU48 read stops with a mismatch.
    void read_all(int32_t n, int32_t lhsnz) {
        nvrlu(unit, "all", n, idisp, got.view(), use48, scaleq, 301, lhsnz, errmes);
    }

    read_arrays got;
    lu_idisp idisp{-1, -1};
    // Stays false in the tests that read an LU48 file without calling nvrnlu first, and those
    // reads still treat the file as LU48: the kind of factors is taken from the file, not from
    // this value.
    bool use48 = false;
    // Starts as true, the opposite of what an unscaled file must give, so that a read which left
    // it alone would show up.
    bool scaleq = true;
};

const char* const styles[] = {"ha", "4b"};

// Takes each matrix through the whole path: factorise, write, open, ask for the length, read,
// compare the arrays, then solve with both sets of factors. nvrnlu, nvrlu and
// lu_file_pivot_threshold are called in turn on the same open unit, so each must find its records
// wherever the call before it left the file.
TEST_F(LuFile, Lu48FactorsReadBackSolveAsBefore) {
    struct matrix {
        const char* what;
        int32_t n;
        std::vector<lu_factors::entry> entries;
        bool scaled;
    };
    // Between them the matrices cover entries above the diagonal blocks, a single-column block, a
    // purely dense block and sparse elimination steps. The same three-block matrix appears with
    // and without scaling, so a difference between those two cases comes from the scaling records.
    const std::vector<matrix> matrices{{"three blocks, scaled", 6, lu_factors::three_blocks(), true},
                                       {"three blocks, unscaled", 6, lu_factors::three_blocks(), false},
                                       {"one full block", 6, lu_factors::one_full_block(), false},
                                       {"sparse steps before the dense part", 12, lu_factors::sparse_cycle(), true}};
    // The first element is spelled as std::pair because the element type is deduced from it; a
    // bare braced list gives the compiler nothing to deduce from.
    for (const auto& [style, stream] : {std::pair{"ha", true}, {"4b", false}, {"4b", true}}) {
        for (const matrix& m : matrices) {
            SCOPED_TRACE(std::string(style) + (stream ? " on byte access, " : ", ") + m.what);
            std::vector<float> b;
            // For orders up to 6 this gives -0.5, 0.5, 1.5, 2.5, -1.5, -0.5. No component is zero,
            // so every row of the matrix has a part in the solution.
            for (int32_t i = 1; i <= m.n; ++i) b.push_back(static_cast<float>(i % 5) - 1.5f);
            const lu_part p = part_of(m.entries, m.n, m.scaled);
            // Puts the markers back, so that values read for the previous matrix cannot pass for
            // values read now.
            got = read_arrays();
            write_lu48(style, p);
            open_for_reading(style, stream);
            int32_t lunz = -1;
            nvrnlu(unit, use48, lunz, errmes);
            EXPECT_TRUE(use48);
            EXPECT_EQ(lunz, p.f.lunz);
            // A status of -1 means that the call returned without stopping the program; the stops
            // tested further down give 1 or 4. This is an ASSERT because the comparisons and
            // solves below would otherwise index with arrays that were not read.
            const auto o = run_state::run([&] { read_all(m.n, p.f.lhsnz()); });
            ASSERT_EQ(o.status, -1) << o.out << errmes;
            EXPECT_EQ(o.out, m.scaled ? " \n   (Old LU decomposition read.)\n   (Equations are scaled.)\n"
                                      : " \n   (Old LU decomposition read.)\n");
            EXPECT_EQ(idisp[1], p.f.lunz);
            EXPECT_EQ(scaleq, m.scaled);
            const auto first = [](const auto& v, int32_t n) { return std::vector(v.begin(), v.begin() + n); };
            // Just the first lunz elements are compared, since the file holds no more than that.
            // The equality is exact in both styles, so the header-array form must also bring each
            // float back unchanged.
            EXPECT_EQ(first(got.a, p.f.lunz), first(p.f.a, p.f.lunz));
            EXPECT_EQ(first(got.irn, p.f.lunz), first(p.f.irn, p.f.lunz));
            EXPECT_EQ(first(got.keep, p.f.stored_keep()), first(p.f.keep, p.f.stored_keep()));
            if (m.scaled) {
                EXPECT_EQ(first(got.rscal, m.n), p.rscal);
                EXPECT_EQ(first(got.cscal, m.n), p.cscal);
            } else {
                // The marker is still there, so the read left the scaling arrays alone when the
                // file has no scaling.
                EXPECT_EQ(got.rscal[0], -9.0f);
            }
            // Solved with the arrays cut to what the file holds: the same solution, bit for bit.
            for (const int32_t job : {1, 3}) {
                const auto before =
                    lu_factors::solve(p.f, p.f.lunz, p.f.a.data(), p.f.irn.data(), p.f.keep.data(), b, job);
                const auto after =
                    lu_factors::solve(p.f, p.f.lunz, got.a.data(), got.irn.data(), got.keep.data(), b, job);
                EXPECT_EQ(after, before);
                // Equality alone would also hold if both solutions were wrong in the same way, so
                // the result is checked against the original entries too. The bound is absolute,
                // which suits matrices and right-hand sides of moderate size like these.
                EXPECT_LT(lu_factors::residual(m.entries, after, b), 1e-5L);
            }
            EXPECT_EQ(lu_file_pivot_threshold(unit, errmes), u_written);
            // The next round writes the same file name again, so the unit is released first.
            har_test::close_har(unit);
        }
    }
}

// Compares the complete list of remaining records, so an extra, missing or reordered record fails
// as surely as a wrong byte. The factor length stands ahead of the arrays it governs: values, row
// indices, then the keep array, whose own length differs from lunz.
TEST_F(LuFile, FourByteRecordsAreTheFramedRecordsOfTheFile) {
    const lu_part p = part_of(lu_factors::three_blocks(), 6, true);
    write_lu48("4b", p);
    reopen(false, "f.lu4");
    const auto reals = [](const std::vector<float>& v, int32_t n) {
        std::string s;
        for (int32_t k = 0; k < n; ++k) s += real4(v[static_cast<std::size_t>(k)]);
        return s;
    };
    const auto first_ints = [](const std::vector<int32_t>& v, int32_t n) {
        return ints(std::vector(v.begin(), v.begin() + n));
    };
    const int32_t lunz = p.f.lunz;
    const int32_t nkeep = p.f.stored_keep();
    EXPECT_EQ(remaining_records(),
              (std::vector<std::string>{"OREX", "UVAL", "    " + real4(u_written), "LU48", "    " + int4(lunz),
                                        block(1, lunz, lunz, reals(p.f.a, lunz)),
                                        block(1, lunz, lunz, first_ints(p.f.irn, lunz)),
                                        block(1, nkeep, nkeep, first_ints(p.f.keep, nkeep)), "SCAL",
                                        block(1, 6, 6, reals(p.rscal, 6)), block(1, 6, 6, reals(p.cscal, 6))}));
}

TEST_F(LuFile, HeaderArrayFormAsTheIndependentReaderSeesIt) {
    const lu_part p = part_of(lu_factors::three_blocks(), 6, true);
    write_lu48("ha", p);
    auto h = har_test::headers_of(scratch.str(), "f.lu4");
    // Builds the header text expected for a one-column array: column("r", 1) gives "layout=2R
    // type=r storage=FULL dims=1,1".
    const auto column = [](const char* type, int32_t n) {
        return std::string("layout=2") + (type[0] == 'r' ? "R" : "I") + " type=" + type +
               " storage=FULL dims=" + std::to_string(n) + ",1";
    };
    // The independent reader hands out integers as text, so the expected ones are turned into
    // decimal strings instead of parsing what was read.
    const auto texts = [](const std::vector<int32_t>& v, int32_t n) {
        std::vector<std::string> out;
        for (int32_t k = 0; k < n; ++k) out.push_back(std::to_string(v[static_cast<std::size_t>(k)]));
        return out;
    };
    EXPECT_TRUE(contains(h["UVAL"].head, column("r", 1))) << h["UVAL"].head;
    EXPECT_TRUE(h["UVAL"].has("longname Value of pivot U parameter"));
    EXPECT_EQ(h["UVAL"].reals(), std::vector<float>{u_written});
    EXPECT_TRUE(contains(h["LU48"].head, column("r", p.f.lunz))) << h["LU48"].head;
    EXPECT_TRUE(h["LU48"].has("longname A array - entries"));
    EXPECT_EQ(h["LU48"].reals(), std::vector(p.f.a.begin(), p.f.a.begin() + p.f.lunz));
    EXPECT_TRUE(h["IR48"].has("longname IRN array - row positions"));
    EXPECT_EQ(h["IR48"].values, texts(p.f.irn, p.f.lunz));
    EXPECT_TRUE(h["IK48"].has("longname IKEEP1 array"));
    EXPECT_EQ(h["IK48"].values, texts(p.f.keep, p.f.stored_keep()));
    EXPECT_TRUE(h["RSCL"].has("longname RSCAL array - row scaling values"));
    EXPECT_EQ(h["RSCL"].reals(), p.rscal);
    EXPECT_EQ(h["CSCL"].reals(), p.cscal);
    // The two kinds of factors exclude each other in a file: one written from LU48 factors must
    // not carry an LU28 array.
    EXPECT_EQ(h.count("LU28"), 0u);
}

// LU28 factors of one block of order 3 in the layout of sparselu/lu28.h: rows of 2, 2 and 1
// entries (row 2 with one L multiplier in front of its pivot), no off-diagonal part.
struct lu28_part {
    int32_t n = 3;
    // First and last position of the diagonal part; the last one is also the factor count, 5, that
    // nvrnlu reports.
    lu_idisp idisp{1, 5};
    std::vector<float> a{1.5f, 3.0f, -2.0f, 4.0f, 0.25f};
    std::vector<int32_t> icn{1, 3, 1, 2, 3};
    // Five runs of N = 3 words: row lengths 2, 2, 1; row permutation 1, 2, 3; column permutation
    // 1, -2, 3, where the minus sign marks a zero pivot; numbers of L multipliers 0, 1, 0; and
    // off-diagonal row lengths, where -1 in front says that there are none. The row lengths sum to
    // 5, the end of the diagonal part, and row 2 has its pivot second, behind one multiplier.
    std::vector<int32_t> keep{2, 2, 1, 1, 2, 3, 1, -2, 3, 0, 1, 0, -1, 0, 0};
};

// Both actions must deliver the displacements, column indices and keep array, but a pivot read
// leaves the values untouched. The LHS count is passed as 0 and the reads still succeed, so for
// LU28 it is not compared as it is for LU48.
TEST_F(LuFile, Lu28ArraysReadBackWholeOrPivotsOnly) {
    const lu28_part p;
    const int32_t n = p.n;
    const std::vector<float>& a = p.a;
    const std::vector<int32_t>& icn = p.icn;
    const std::vector<int32_t>& keep = p.keep;
    for (const char* style : styles) {
        for (const char* action : {"all", "pivot"}) {
            SCOPED_TRACE(std::string(style) + " " + action);
            write_file(style,
                       [&] { nvwlu(unit, false, u_written, n, p.idisp, a, icn, {}, keep, false, {}, {}, errmes); });
            open_for_reading(style);
            int32_t lunz = -1;
            nvrnlu(unit, use48, lunz, errmes);
            EXPECT_FALSE(use48);
            EXPECT_EQ(lunz, 5);
            got = read_arrays();
            run_state::run([&] { nvrlu(unit, action, n, idisp, got.view(), use48, scaleq, 301, 0, errmes); });
            EXPECT_EQ(idisp, p.idisp);
            EXPECT_EQ(std::vector(got.icn.begin(), got.icn.begin() + 5), icn);
            EXPECT_EQ(std::vector(got.keep.begin(), got.keep.begin() + 15), keep);
            if (std::string(action) == "all") {
                EXPECT_EQ(std::vector(got.a.begin(), got.a.begin() + 5), a);
                EXPECT_FALSE(scaleq);
            } else {
                EXPECT_EQ(got.a[0], -9.0f);
            }
            har_test::close_har(unit);
        }
    }
}

// LU28 arrays changed after the factorisation are refused before the solve indexes with them,
// whichever part of the factors is read.
TEST_F(LuFile, DamagedLu28FactorsAreRefused) {
    struct lu28_damage {
        const char* what;
        std::function<void(lu28_part&)> change;
        const char* reason;
    };
    // Each case breaks a single rule of the valid arrays above. A first row of length 3 makes the
    // sum 6 against 5 factors; 2 multipliers in a row of length 2 would put its pivot in a third
    // place; and -4 names column 4 of 3, which shows that the sign is removed before the range is
    // tested.
    const std::vector<lu28_damage> cases{
        {"diagonal part starting beyond its end", [](lu28_part& p) { p.idisp = {7, 5}; },
         "factor positions out of range"},
        {"row permutation repeats a row", [](lu28_part& p) { p.keep[4] = 1; }, "row permutation is not one"},
        {"column permutation of a zero pivot beyond N", [](lu28_part& p) { p.keep[7] = -4; },
         "column permutation is not one"},
        {"row longer than the factors", [](lu28_part& p) { p.keep[0] = 3; }, "row lengths do not sum to the factors"},
        {"pivot behind its row", [](lu28_part& p) { p.keep[9] = 2; }, "row lengths out of range"},
        {"off-diagonal lengths without their entries", [](lu28_part& p) { p.keep[12] = 1; },
         "off-diagonal row lengths do not sum to their entries"},
        {"column index beyond N", [](lu28_part& p) { p.icn[3] = 4; }, "column index out of range"},
    };
    for (const char* style : styles) {
        for (const char* action : {"all", "pivot"}) {
            for (const lu28_damage& d : cases) {
                SCOPED_TRACE(std::string(style) + " " + action + ": " + d.what);
                lu28_part p;
                d.change(p);
                // The damage is made before writing, so the file is well formed as a file and just
                // the contents of its arrays are wrong. The read therefore has to check their
                // meaning, not merely their counts.
                write_file(style, [&] {
                    nvwlu(unit, false, u_written, p.n, p.idisp, p.a, p.icn, {}, p.keep, false, {}, {}, errmes);
                });
                open_for_reading(style);
                got = read_arrays();
                const auto o = run_state::fresh_run(
                    [&] { nvrlu(unit, action, p.n, idisp, got.view(), use48, scaleq, 301, 0, errmes); });
                EXPECT_EQ(o.status, 1) << o.out;
                EXPECT_TRUE(contains(o.out, "  (Its contents are damaged: " + std::string(d.reason) + ".)\n"))
                    << o.out;
                EXPECT_EQ(fixed::trim(errmes), "E-Damaged LU file");
                har_test::close_har(unit);
            }
        }
    }
}

// The displacements {7, 5} are refused as damaged with status 1 in the test above, so status 4
// here shows that the room is checked before the contents. With the LHS starting at 4, three
// places are free for five factors; two more are needed, hence 300 + 2 = 302.
TEST_F(LuFile, Lu28FactorsThatDoNotFitBelowTheLhsStop) {
    const std::vector<float> a{1.5f, -2.0f, 3.0f, 4.0f, 0.25f};
    const std::vector<int32_t> icn{1, 3, 2, 1, 3}, keep(15, 1);
    write_file("4b", [&] { nvwlu(unit, false, u_written, 3, {7, 5}, a, icn, {}, keep, false, {}, {}, errmes); });
    open_for_reading("4b");
    // Positions 1 to 3 lie below the LHS: five factors need MMNZ1 to be 302, not 300.
    const auto o = run_state::fresh_run([&] { nvrlu(unit, "all", 3, idisp, got.view(), use48, scaleq, 4, 0, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "(Parameter problem with 'MMNZ1'.)")) << o.out;
    EXPECT_TRUE(contains(o.out, "(Current value is 300 but should be at least 302.)")) << o.out;
}

// Factors whose arrays were changed after the factorisation: each change must be refused
// before the solve could index with it.
struct damage {
    const char* what;
    std::function<void(lu_part&)> change;
    const char* reason;
};

// Every change starts from the three-block factors of order 6, so the layout is built for that
// order. The lambdas capture the helper and the layout by copy because they are called after this
// function has returned.
std::vector<damage> damages() {
    // Takes positions counted from 1, as the layout offsets are, and returns a reference so that a
    // case can assign through it. Without the explicit return type the lambda would return a copy.
    const auto keep = [](lu_part& p, int32_t k) -> int32_t& { return p.f.keep[static_cast<std::size_t>(k - 1)]; };
    const lu48::keep_layout l(6, 6);
    return {
        {"row permutation repeats a row", [=](lu_part& p) { keep(p, 2) = keep(p, 1); }, "row permutation is not one"},
        {"column permutation beyond N", [=](lu_part& p) { keep(p, 7) = 7; }, "column permutation is not one"},
        {"diagonal pointer beyond the entries", [=](lu_part& p) { keep(p, l.iptrd() + 3) = 999; },
         "diagonal-block pointers out of order or range"},
        {"off-diagonal pointers falling", [=](lu_part& p) { keep(p, l.iptro() + 2) = 0; },
         "off-diagonal pointers out of order or range"},
        {"row index 0", [](lu_part& p) { p.f.irn[0] = 0; }, "row index out of range"},
        {"row index beyond N", [](lu_part& p) { p.f.irn[3] = 7; }, "row index out of range"},
        {"block orders not summing to N", [=](lu_part& p) { keep(p, l.block_order(p.f.nblock())) += 1; },
         "diagonal block orders do not sum to the order"},
        {"triangular block marked with another order", [=](lu_part& p) {
             for (int32_t jb = 1; jb <= p.f.nblock(); ++jb)
                 if (keep(p, l.block_np(jb)) < 0) keep(p, l.block_np(jb)) -= 1;
         }, "triangular block of the wrong order"},
        {"factor pointer beyond the factors", [=](lu_part& p) { keep(p, l.iptrl() + 3) = 100000; },
         "factor pointers out of order or range"},
    };
}

TEST_F(LuFile, DamagedFactorsAreRefused) {
    for (const char* style : styles) {
        for (const damage& d : damages()) {
            SCOPED_TRACE(std::string(style) + ": " + d.what);
            // Factorised anew for each case, because the change spoils the arrays.
            lu_part p = part_of(lu_factors::three_blocks(), 6, false);
            d.change(p);
            write_lu48(style, p);
            open_for_reading(style);
            got = read_arrays();
            // The LHS count comes from the same arrays that were written, so it agrees with the
            // file and the mismatch check cannot stop the read ahead of the check under test.
            const auto o = run_state::fresh_run([&] { read_all(6, p.f.lhsnz()); });
            EXPECT_EQ(o.status, 1) << o.out;
            EXPECT_TRUE(contains(o.out, " (%% Cannot use the LU decomposition on the LU file 'f.lu4'.)\n"
                                        "  (Its contents are damaged: " + std::string(d.reason) + ".)\n"))
                << o.out;
            EXPECT_EQ(fixed::trim(errmes), "E-Damaged LU file");
            har_test::close_har(unit);
        }
    }
}

// Covers the indices stored inside a block's own factors, which lie behind the kept matrix entries
// in irn. Here 12 columns of 3 entries make 36, so position 4 of the block's factors is irn[36 + 4
// - 1] = irn[39].
TEST_F(LuFile, IndicesInsideTheBlockFactorsAreChecked) {
    // The factors of the cycle: four sparse steps (their row indices from position 3 of the
    // block's factors), then a dense part of 8 rows behind IPTRL(12) = 22.
    const lu_part good = part_of(lu_factors::sparse_cycle(), 12, false);
    const int32_t ne = good.f.lhsnz();
    const lu48::keep_layout l(12, 12);
    struct change {
        const char* what;
        int32_t at;  // in the factors of the block; 0: IPTRU(4) instead
        int32_t value;
        const char* reason;
    };
    // The 8 dense rows fill positions 23 to 30 and their pivots start at 31, so a pivot of 9 is
    // just past the dense part. The row index and the dense size of 13 are just past the order 12,
    // and a row of 0 is just below the lowest index.
    for (const change& c : {change{"row of a sparse step", 4, 13, "factor index out of range"},
                            change{"dense part larger than the block", 2, 13, "dense block size out of range"},
                            change{"row of the dense part", 23, 0, "dense block row out of range"},
                            change{"pivot of the dense part", 31, 9, "dense block pivot out of range"},
                            change{"U part ending before it starts", 0, 1, "factor pointers out of order or range"}}) {
        SCOPED_TRACE(c.what);
        // A copy for each change, so one factorisation serves all cases and no damage carries over
        // to the next.
        lu_part p = good;
        if (c.at == 0) {
            p.f.keep[static_cast<std::size_t>(l.iptru() + 4 - 1)] = c.value;
        } else {
            p.f.irn[static_cast<std::size_t>(ne + c.at - 1)] = c.value;
        }
        write_lu48("4b", p);
        open_for_reading("4b");
        const auto o = run_state::fresh_run([&] { read_all(12, ne); });
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, std::string("damaged: ") + c.reason + ".)")) << o.out;
    }
}

// Counts of the file that do not agree are the user's damaged file (status 1), as is a file
// made for another LHS.
TEST_F(LuFile, WrongCountsStop) {
    const lu_part p = part_of(lu_factors::three_blocks(), 6, false);
    const int32_t lunz = p.f.lunz;
    const int32_t nkeep = p.f.stored_keep();
    // Zero bytes will do for the values, since these cases turn on counts and not on the factors'
    // numerical contents.
    const auto reals = [&](int32_t n) { return std::string(static_cast<std::size_t>(4 * n), '\0'); };
    const auto keep_run = [&](int32_t n) {
        std::vector<int32_t> k(p.f.keep.begin(), p.f.keep.begin() + n);
        return block(1, n, n, ints(k));
    };
    const std::string irn_run = block(1, lunz, lunz, ints(std::vector(p.f.irn.begin(), p.f.irn.begin() + lunz)));
    struct bad {
        const char* what;
        std::vector<std::string> records;
        int32_t lhsnz;
        int status;
        const char* text;
    };
    // The keep array must have 6N + 2 + 3 * nblock words, which for three blocks of order 6 is 47.
    // At least one block exists, so 6N + 5 = 41 is the smallest possible length and 40 is refused
    // whatever the block count; one word short of the full length has to be compared with the
    // block count. In the LHS case the records agree with each other and only the caller's count
    // is one too high.
    const std::vector<bad> cases{
        {"value count differs from LUNZ", {"LU48", "    " + int4(lunz + 1), block(1, lunz, lunz, reals(lunz)), irn_run,
                                             keep_run(nkeep)}, p.f.lhsnz(), 1, "N3 /= lunz"},
        {"keep array of 6N+4 words", {"LU48", "    " + int4(lunz), block(1, lunz, lunz, reals(lunz)), irn_run,
                                        keep_run(6 * 6 + 4)}, p.f.lhsnz(), 1, "E-NIKeep1Read error"},
        {"keep array one word short", {"LU48", "    " + int4(lunz), block(1, lunz, lunz, reals(lunz)), irn_run,
                                         keep_run(nkeep - 1)}, p.f.lhsnz(), 1, "NIKeep1Read /=  6*NENDOG+2+3*nblock"},
        {"made for another LHS", {"LU48", "    " + int4(lunz), block(1, lunz, lunz, reals(lunz)), irn_run,
                                    keep_run(nkeep)}, p.f.lhsnz() + 1, 1, "E-LHSNZ mismatch on LU file"},
        {"file ends inside the factors", {"LU48", "    " + int4(lunz), block(1, lunz, lunz, reals(lunz))},
         p.f.lhsnz(), 1, "E--END OF FILE DURING READ"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        file_of(b.records);
        got = read_arrays();
        const auto o = run_state::fresh_run([&] { read_all(6, b.lhsnz); });
        EXPECT_EQ(o.status, b.status) << o.out;
        // The expected text may be in the returned message or in the printed output, depending on
        // the case, so both are searched.
        EXPECT_TRUE(contains(errmes + o.out, b.text)) << errmes << o.out;
        if (std::string(b.what) == "made for another LHS") {
            EXPECT_TRUE(contains(o.out, "  %% Cannot use this LU file since the number of LHS nonzeros when\n"
                                        "   LU decomp was calculated is different from the \n"
                                        "    current number of LHS nonzeros.\n")) << o.out;
        }
    }
}

// The file itself is sound and the request is what cannot be met, hence status 4 and not the 1 of
// a damaged file. Pivots alone can be read from LU28 factors but not from LU48 ones, and an
// unknown action is reported differently.
TEST_F(LuFile, ReadsThatCannotBeDoneStop) {
    const lu_part p = part_of(lu_factors::three_blocks(), 6, false);
    write_lu48("4b", p);
    for (const char* action : {"pivot", "some"}) {
        SCOPED_TRACE(action);
        open_for_reading("4b");
        const auto o = run_state::fresh_run(
            [&] { nvrlu(unit, action, 6, idisp, got.view(), use48, scaleq, 301, p.f.lhsnz(), errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(fixed::trim(errmes), std::string(action) == "pivot" ? "E-cannot read pivots from LU48 LU file"
                                                                      : "E-Unexpected action");
    }
}

TEST_F(LuFile, WriterRefusesArraysShorterThanTheFactors) {
    const lu_part p = part_of(lu_factors::three_blocks(), 6, false);
    // One element fewer than lunz, the smallest shortfall there is. The row indices keep their
    // full length, so the refusal must come from the length of the values alone.
    const std::vector<float> short_a(p.f.a.begin(), p.f.a.begin() + p.f.lunz - 1);
    create("f.lu4");
    const auto o = run_state::fresh_run([&] {
        kvbas1_variables::vars().programenvfilewritetype = "4b";
        nvwlu(unit, true, u_written, 6, {0, p.f.lunz}, short_a, {}, p.f.irn, p.f.keep, false, {}, {}, errmes);
    });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-LUNZ,DimA,DimIRN error") << o.out;
}

}  // namespace
