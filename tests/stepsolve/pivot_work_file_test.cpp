// The pivot work file: the records of every group compared with records built here, areas
// found again by their labels, later saves replacing only what lies behind their position
// (nothing stale survives), and every reader check.
#include "stepsolve/pivot_work_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/sequential_fixture.h"

namespace {

namespace pwk = pivot_work_file;
using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::int4;
using sequential_fixture::real4;
using sequential_fixture::run_of;
using sequential_fixture::unit;

// Builds the expected record of a real block that fits in one record. The leading numbers are the
// records left including this one, the values in the whole block and the values in this record.
std::string reals_run(const std::vector<float>& v) {
    std::string s;
    for (const float x : v) s += real4(x);
    const auto n = static_cast<int32_t>(v.size());
    return block(1, n, n, s);
}

// Long enough for each block of the small steps to take a single record; the splitting test uses
// shorter ones.
constexpr pwk::record_lengths lengths{8000, 8000};

// The pivot information of a step with N = 2: a keep array of one diagonal block
// (6N + 3 + 2 = 17 words, NB at position 6N + 5).
struct step {
    // rows and colptr describe the LHS copy, eqrow and eqcol the entries of the factors, and keep
    // the integer array of the LU48 routines. colptr holds N starts without the closing pointer.
    std::vector<int32_t> rows, colptr, eqrow, eqcol, keep;
    std::vector<float> a, rscal, cscal;
};

// The seed goes into eqrow, keep and a, so records left over from another step can be told from
// the right ones.
step step_with(int32_t seed) {
    step s;
    s.rows = {1, 2, 2 + seed % 2};
    s.colptr = {1, 2};
    s.eqrow = {2, 1, seed};
    s.eqcol = {3, 1, 2};
    s.keep.assign(17, seed);
    // This is position 6N + 5 = 17 counted from one, the number of diagonal blocks. It must be set
    // after the fill, which would otherwise leave the seed there as the count.
    s.keep[16] = 1;
    s.a = {0.5f, 2.0f, static_cast<float>(seed)};
    s.rscal = {1.0f, 2.0f};
    s.cscal = {4.0f, 8.0f};
    return s;
}

// The records of an LHS copy group and of an LU48 pivot group.
std::vector<std::string> lhs_records(std::string_view area, const step& s) {
    // The group ends with the label of the pivot area of the same number, so the pivot group that
    // follows does not write its own label.
    return {run_of(s.rows), run_of(s.colptr), area == pwk::lh1 ? "PIV1" : "PIV2"};
}
std::vector<std::string> lu48_records(std::string_view area, const step& s, bool with_values) {
    // The marker in front of keep carries the number of the area, which lets a reader notice that
    // it stands in the wrong one.
    std::vector<std::string> r{"LU48", run_of(s.eqrow), run_of(s.eqcol), area == pwk::piv1 ? "IKP1" : "IKP2",
                               run_of(s.keep)};
    // A second area ends with its keep array: it holds no factor values, and no further area
    // follows it.
    if (area != pwk::piv1) return r;
    if (with_values) {
        for (const auto* v : {&s.a, &s.rscal, &s.cscal}) r.push_back(reals_run(*v));
    }
    // The label of the next area is written with the first one, with or without values. A later
    // step finds its starting place by it.
    r.push_back("LH2 ");
    return r;
}
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class PivotWorkFile : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        create("f.pwk");
    }
    // A save of the classic road with reuse of pivots: at step 1 a new file into LH1/PIV1,
    // later behind "LH2 " into LH2/PIV2.
    void save(bool first_step, const step& s) {
        // The three calls depend on their order: this one sets the position, and the two groups
        // are then written one behind the other from there.
        pwk::start_writing(unit, first_step ? pwk::lh1 : pwk::lh2, first_step, errmes);
        // The factor values go into the first area; a later step passes a null pointer and saves
        // its pivots alone.
        const pwk::lu_values values{s.a, s.rscal, s.cscal};
        pwk::write_lhs_copy(unit, first_step ? pwk::lh1 : pwk::lh2, s.rows, s.colptr, lengths, errmes);
        pwk::write_lu48_pivots(unit, first_step ? pwk::piv1 : pwk::piv2, 2, s.eqrow, s.eqcol, s.keep,
                               first_step ? &values : nullptr, lengths, errmes);
    }
    // Reading from the start leaves the file at its end, so whatever comes next must find its own
    // position through a label.
    std::vector<std::string> file_records() {
        units::rewind(unit);
        return remaining_records();
    }
    std::string last_errmes;
    // Found means that the read did not stop. The file then stands just behind the label, so the
    // next record read is the first of that area.
    bool label_found(std::string_view label) {
        const auto o = run_state::fresh_run([&] { pwk::start_reading(unit, label, errmes); });
        last_errmes = errmes;
        // The message is kept aside and errmes blanked, so that a label looked for in vain leaves
        // nothing behind for the next call.
        errmes = fixed::blanks(70);
        return o.status == -1;
    }
};

TEST_F(PivotWorkFile, LaterSavesReplaceOnlyTheSecondAreas) {
    const step first = step_with(1), second = step_with(2), third = step_with(3);
    save(true, first);
    // The list is kept because later saves must leave exactly these records in front of their own.
    const std::vector<std::string> first_areas =
        joined({{"LH1 "}, lhs_records(pwk::lh1, first), lu48_records(pwk::piv1, first, true)});
    EXPECT_EQ(file_records(), first_areas);
    // After step 1 the file ends with an empty area behind "LH2 ".
    EXPECT_TRUE(label_found(pwk::lh2));
    // This relies on the position left by the search just above; another read in between would
    // change what is seen.
    EXPECT_EQ(next_record(), "<end>");
    // "PIV2" is written as the end of the second LHS copy, so after step 1 it does not exist yet.
    EXPECT_FALSE(label_found(pwk::piv2));
    EXPECT_TRUE(contains(last_errmes, "E-Header \"PIV2\" not found")) << last_errmes;

    save(false, second);
    EXPECT_EQ(file_records(),
              joined({first_areas, lhs_records(pwk::lh2, second), lu48_records(pwk::piv2, second, false)}));
    // A third step with a shorter LHS: nothing of the second step survives behind it.
    step shorter = third;
    // The shorter blocks make the area smaller than the one it replaces, so records or values left
    // from the second step would show in the comparison.
    shorter.rows.pop_back();
    shorter.eqcol.pop_back();
    save(false, shorter);
    EXPECT_EQ(file_records(),
              joined({first_areas, lhs_records(pwk::lh2, shorter), lu48_records(pwk::piv2, shorter, false)}));
    // A new calculation saves at step 1 again: the old second areas are gone.
    save(true, first);
    EXPECT_EQ(file_records(), first_areas);
    EXPECT_FALSE(label_found(pwk::piv2));
}

TEST_F(PivotWorkFile, SavesSayWhichAreasHoldTheCurrentContents) {
    // Reads the marks anew at each call and joins them into one text, so a single comparison
    // covers both areas and the flag.
    const auto state = [] {
        const pwk::areas& a = pwk::vars();
        return a.pivath + "|" + a.lhsath + "|" + (a.piv2lh2valid ? "valid" : "invalid");
    };
    // Before the first save neither mark names an area, so a reader has nothing to rely on.
    EXPECT_EQ(state(), "????|????|invalid");
    const step s = step_with(1);
    save(true, s);
    EXPECT_EQ(state(), "PIV1|LH1 |invalid");
    // A later step: its LHS copy alone leaves PIV2 invalid until the pivot group follows.
    pwk::start_writing(unit, pwk::lh2, false, errmes);
    pwk::write_lhs_copy(unit, pwk::lh2, s.rows, s.colptr, lengths, errmes);
    // Between the two writes the marks name different steps: the LHS is the new one in LH2, while
    // the current pivots are still those in PIV1. The flag turns valid once both second areas
    // belong together.
    EXPECT_EQ(state(), "PIV1|LH2 |invalid");
    pwk::write_lu48_pivots(unit, pwk::piv2, 2, s.eqrow, s.eqcol, s.keep, nullptr, lengths, errmes);
    EXPECT_EQ(state(), "PIV2|LH2 |valid");
    // A new calculation saves at step 1 again.
    save(true, s);
    // Saving at step 1 drops the second areas from the file, so the flag must fall back with them.
    EXPECT_EQ(state(), "PIV1|LH1 |invalid");
}

TEST_F(PivotWorkFile, GroupsReadBack) {
    const step first = step_with(1), second = step_with(2);
    save(true, first);
    save(false, second);
    // The arrays are longer than the data and filled with -1, so the reads show that they go by
    // the counts on file and not by the array sizes.
    std::vector<int32_t> rows(5, -1), colptr(4, -1), eqrow(5, -1), eqcol(5, -1), keep(30, -1);
    pwk::read_lhs_copy(unit, pwk::lh2, 3, 2, rows, colptr, errmes);
    EXPECT_EQ(std::vector(rows.begin(), rows.begin() + 3), second.rows);
    // The reader adds the closing pointer, which is not on file: lhsnz + 1 = 4 for three entries.
    EXPECT_EQ(std::vector(colptr.begin(), colptr.begin() + 3), (std::vector<int32_t>{1, 2, 4}));

    // PIV1 must come last. The read of the values below takes no label and goes on from where the
    // file stands, which is behind the keep array of the first area.
    for (const auto& [area, s] : {std::pair{pwk::piv2, second}, std::pair{pwk::piv1, first}}) {
        SCOPED_TRACE(area);
        pwk::lu48_counts got;
        // The factor reader goes with the first area, where factor values follow, and the analysis
        // reader with the second.
        const auto who = area == pwk::piv1 ? pwk::lu48_reader::factors : pwk::lu48_reader::analysis;
        pwk::read_lu48_pivots(unit, area, who, 2, 3, eqrow, eqcol, keep, got, errmes);
        EXPECT_EQ(got.l, 3);
        EXPECT_EQ(got.nkeep, 17);
        EXPECT_EQ(std::vector(eqrow.begin(), eqrow.begin() + 3), s.eqrow);
        EXPECT_EQ(std::vector(eqcol.begin(), eqcol.begin() + 3), s.eqcol);
        EXPECT_EQ(std::vector(keep.begin(), keep.begin() + 17), s.keep);
    }
    std::vector<float> a(4), rscal(2), cscal(2);
    // The flag asks for the row and column factors as well, which follow the factor values in the
    // file.
    pwk::read_lu48_values(unit, 2, 3, true, a, rscal, cscal, errmes);
    EXPECT_EQ(std::vector(a.begin(), a.begin() + 3), first.a);
    EXPECT_EQ(rscal, first.rscal);
    EXPECT_EQ(cscal, first.cscal);

    // keep still holds the first step's words, so it is refilled before the second step's are
    // read. This call takes the area's label, so the position left by the values does not matter.
    keep.assign(30, -1);
    int32_t nkeep = 0;
    pwk::read_lu48_keep(unit, pwk::piv2, 2, keep, nkeep, errmes);
    EXPECT_EQ(nkeep, 17);
    EXPECT_EQ(std::vector(keep.begin(), keep.begin() + 17), second.keep);
}

TEST_F(PivotWorkFile, BlocksSplitByTheRecordLengthAndEmptyBlocks) {
    // Records of two values: a block of 3 values takes two records; no LHS rows is one record.
    const pwk::record_lengths small{6, 6};
    const step s = step_with(1);
    const int32_t seed_row = s.eqrow[2];
    pwk::start_writing(unit, pwk::lh1, true, errmes);
    pwk::write_lhs_copy(unit, pwk::lh1, {}, s.colptr, small, errmes);
    pwk::write_lu48_pivots(unit, pwk::piv1, 2, s.eqrow, s.eqcol, s.keep, nullptr, small, errmes);
    const auto records = file_records();
    // The records before the pivot group are the label, the empty row block, the column starts and
    // "PIV1". An empty block still takes one record with a count of 0, so the reader meets the
    // record it expects.
    EXPECT_EQ(records[1], block(1, 0, 0));
    // Three values at two per record give a first record with two records left, three values in
    // total and two here; the second has one left, three in total and one here.
    EXPECT_EQ(records[5], block(2, 3, 2, int4(2) + int4(1)));
    EXPECT_EQ(records[6], block(1, 3, 1, int4(seed_row)));
    std::vector<int32_t> rows(2, -1), colptr(3, -1), eqrow(3), eqcol(3), keep(17);
    pwk::read_lhs_copy(unit, pwk::lh1, 0, 2, rows, colptr, errmes);
    // With no rows the closing pointer is 0 + 1 = 1.
    EXPECT_EQ(colptr, (std::vector<int32_t>{1, 2, 1}));
    pwk::lu48_counts got;
    pwk::read_lu48_pivots(unit, pwk::piv1, pwk::lu48_reader::factors, 2, 3, eqrow, eqcol, keep, got, errmes);
    EXPECT_EQ(eqrow, s.eqrow);
    EXPECT_EQ(keep, s.keep);
}

TEST_F(PivotWorkFile, Lu28GroupsWithTheirValuesAndLhsCopy) {
    // For N = 2 the LU28 keep array has 5N = 10 words, against 17 in the LU48 steps above.
    const std::vector<int32_t> icn{2, 1, 2}, keep{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<float> a{1.0f, 2.0f, 3.0f}, coef{9.0f, 8.0f};
    const std::vector<int32_t> col{1, 2}, row{2, 1};
    // The scale factors are left empty, and the expected records have none for them.
    const pwk::lu_values values{a, {}, {}};
    const pwk::lu28_lhs_copy copy{coef, col, row};
    pwk::start_writing(unit, pwk::piv1, true, errmes);
    pwk::write_lu28_pivots(unit, pwk::piv1, 2, 11, icn, keep, &values, &copy, lengths, errmes);
    // Single numbers stand behind four blanks: first 11, then the 2 entries of the LHS copy. The
    // copy follows the factor values, and the label of the second area ends the group.
    const std::vector<std::string> first{"PIV1", "LU28", "    " + int4(11), run_of(icn), run_of(keep),
                                         reals_run(a), "    " + int4(2), reals_run(coef), run_of(col),
                                         run_of(row), "PIV2"};
    EXPECT_EQ(file_records(), first);
    // A later step behind "PIV2".
    const std::vector<int32_t> icn2{1, 1};
    pwk::start_writing(unit, pwk::piv2, false, errmes);
    pwk::write_lu28_pivots(unit, pwk::piv2, 2, 12, icn2, keep, nullptr, nullptr, lengths, errmes);
    std::vector<std::string> both = first;
    for (const std::string& r : {std::string("LU28"), "    " + int4(12), run_of(icn2), run_of(keep)}) both.push_back(r);
    EXPECT_EQ(file_records(), both);

    int32_t idisp1 = 0, nfactors = 0;
    // Gives the first pointer and the number of factors, here the length of the icn block, without
    // needing arrays to read into. A caller can thus size its arrays first.
    pwk::peek_lu28_pivots(unit, pwk::piv2, idisp1, nfactors, errmes);
    EXPECT_EQ(idisp1, 12);
    EXPECT_EQ(nfactors, 2);
    int32_t idisp[2] = {0, 0};
    std::vector<int32_t> icn_read(5), keep_read(10), col_read(2), row_read(2);
    std::vector<float> a_read(5), coef_read(2);
    // Besides reading the pivots, this leaves the file in front of the factor values, which the
    // next read takes without a label. The second pointer is the length of the icn block, 3.
    pwk::read_lu28_pivots(unit, pwk::piv1, pwk::lu28_reader::factors, 2, idisp, icn_read, keep_read, errmes);
    EXPECT_EQ(idisp[0], 11);
    EXPECT_EQ(idisp[1], 3);
    EXPECT_EQ(keep_read, keep);
    pwk::read_lu28_values(unit, 3, a_read, true, 2, 10, 10, coef_read, col_read, row_read, errmes);
    EXPECT_EQ(std::vector(a_read.begin(), a_read.begin() + 3), a);
    EXPECT_EQ(coef_read, coef);
    EXPECT_EQ(row_read, row);
}

// Files that fail a reader's check, built record by record.
TEST_F(PivotWorkFile, ReaderChecksStop) {
    const step s = step_with(1);
    // Sixteen words are 6N + 4, one short of the position that holds the number of blocks.
    std::vector<int32_t> short_keep(s.keep.begin(), s.keep.begin() + 16);
    // Eighteen words are one more than the 17 that a single diagonal block calls for.
    std::vector<int32_t> long_keep = s.keep;
    long_keep.push_back(0);
    // Builds a second area that is right except for the piece a case replaces. The factor reader
    // also gets it under "PIV2", so its demand for IKP1 does not come from the label.
    const auto lu48_file = [&](std::string tag, std::vector<int32_t> eqcol, std::string marker,
                               std::vector<int32_t> keep, std::vector<std::string> rest = {}) {
        std::vector<std::string> r{"PIV2", tag, run_of(s.eqrow), run_of(eqcol), marker, run_of(keep)};
        r.insert(r.end(), rest.begin(), rest.end());
        return r;
    };
    // The reads capture these by reference and run later in the loop, so they must stay declared
    // outside it.
    std::vector<int32_t> rows(5), colptr(4), eqrow(5), eqcol(5), keep(30), icn(5);
    std::vector<float> a(5), rscal(3), cscal(3), coef(5);
    pwk::lu48_counts got;
    int32_t idisp[2];
    struct bad {
        const char* what;
        std::vector<std::string> records;
        std::function<void()> read;
        int status;
        const char* text;
    };
    const auto read48 = [&](pwk::lu48_reader who, std::string_view area = pwk::piv2) {
        // who and area are copied because the returned function outlives this call's parameters;
        // the arrays are shared by reference.
        return [&, who, area] { pwk::read_lu48_pivots(unit, area, who, 2, 3, eqrow, eqcol, keep, got, errmes); };
    };
    const auto analysis = read48(pwk::lu48_reader::analysis);
    const auto factors = read48(pwk::lu48_reader::factors);
    int32_t nkeep = 0;
    const auto keep_only = [&] { pwk::read_lu48_keep(unit, pwk::piv2, 2, keep, nkeep, errmes); };
    // Two readers may refuse the same fault differently: a keep array of 18 words ends the
    // analysis with status 1 and the factor read with status 4. The cases on factor values or LHS
    // copies without a label start at the file's first record. An LHS copy of 2 entries is refused
    // with a limit of 2, while the round trip above passes with 10.
    const std::vector<bad> cases{
        {"tag not LU48", lu48_file("LU28", s.eqcol, "IKP2", s.keep), analysis, 4, "E-THEAD should be LU48"},
        {"column block not lhsnz", lu48_file("LU48", {1, 2}, "IKP2", s.keep), analysis, 1, "lhsnz /= n1"},
        {"keep marker of the other area", lu48_file("LU48", s.eqcol, "IKP1", s.keep), analysis, 4,
         "E-THEAD should be IKP2"},
        {"factor read without IKP1", lu48_file("LU48", s.eqcol, "IKP2", s.keep), factors, 4, "E-Expect IKP1 here"},
        // The keep-only read checks the area's first record as the full read does.
        {"keep-only read, tag not LU48", lu48_file("LU28", s.eqcol, "IKP2", s.keep), keep_only, 4,
         "E-THEAD should be LU48"},
        {"keep-only read, no keep marker", {"PIV2", "LU48", run_of(s.eqrow), run_of(s.eqcol)}, keep_only, 1,
         "E-Header \"IKP2\" not found"},
        {"keep of 6N+4 words", lu48_file("LU48", s.eqcol, "IKP2", short_keep), analysis, 4, "E-N1 problem"},
        {"keep longer than its blocks, analysis", lu48_file("LU48", s.eqcol, "IKP2", long_keep), analysis, 1,
         "nkeep1 /= n1"},
        {"keep longer than its blocks, factor read", lu48_file("LU48", s.eqcol, "IKP1", long_keep), factors, 4,
         "nkeep1 is not equal n1"},
        {"factor values not L", lu48_file("LU48", s.eqcol, "IKP1", s.keep, {reals_run({1.0f})}),
         [&] {
             // The factor read must go first and succeed, since it brings the file to the values;
             // their block then has one value where L = 3 are expected.
             factors();
             pwk::read_lu48_values(unit, 2, 3, false, a, rscal, cscal, errmes);
         },
         4, "n2 is not equal n3"},
        {"scale factors not N", lu48_file("LU48", s.eqcol, "IKP1", s.keep, {reals_run(s.a), reals_run({1, 2, 3})}),
         [&] {
             // Here the factor values are right, so the read gets as far as the row factors, three
             // of them for N = 2.
             factors();
             pwk::read_lu48_values(unit, 2, 3, true, a, rscal, cscal, errmes);
         },
         4, "totrow is not equal n3"},
        {"LHS rows not lhsnz of the pivot step", {"LH2 ", run_of({1, 2}), run_of({1, 2})},
         [&] { pwk::read_lhs_copy(unit, pwk::lh2, 3, 2, rows, colptr, errmes); }, 1, "lhsnzPivot /= n1"},
        {"LHS pointers not N", {"LH2 ", run_of({1, 2, 2}), run_of({1, 2, 3})},
         [&] { pwk::read_lhs_copy(unit, pwk::lh2, 3, 2, rows, colptr, errmes); }, 1, "totrow /= n1"},
        {"tag not LU28", {"PIV2", "LU48", "    " + int4(1), run_of({1}), run_of(std::vector<int32_t>(10, 1))},
         [&] { pwk::read_lu28_pivots(unit, pwk::piv2, pwk::lu28_reader::reuse, 2, idisp, icn, keep, errmes); }, 4,
         "E-THEAD should be LU28"},
        {"LU28 keep not 5N before the refactorisation",
         {"PIV2", "LU28", "    " + int4(1), run_of({1}), run_of(std::vector<int32_t>(9, 1))},
         [&] { pwk::read_lu28_pivots(unit, pwk::piv2, pwk::lu28_reader::reuse, 2, idisp, icn, keep, errmes); }, 4,
         "5*totrow is not equal N1"},
        {"LU28 keep not 5N in the factor read",
         {"PIV1", "LU28", "    " + int4(1), run_of({1}), run_of(std::vector<int32_t>(11, 1))},
         [&] { pwk::read_lu28_pivots(unit, pwk::piv1, pwk::lu28_reader::factors, 2, idisp, icn, keep, errmes); },
         4, "E-N1 problem"},
        {"LU28 values not IDISP(2)", {reals_run({1.0f, 2.0f})},
         [&] { pwk::read_lu28_values(unit, 3, a, false, 0, 10, 10, coef, icn, rows, errmes); }, 4,
         "idisp(2) is not equal n3"},
        {"LU28 LHS copy beyond the arrays", {reals_run({1.0f}), "    " + int4(2), reals_run({1.0f, 2.0f})},
         [&] { pwk::read_lu28_values(unit, 1, a, true, 2, 2, 10, coef, icn, rows, errmes); }, 4,
         "E-Problem reading in LHS"},
        {"LU28 LHS copy of another size",
         {reals_run({1.0f}), "    " + int4(2), reals_run({1.0f, 2.0f}), run_of({1}), run_of({1, 2})},
         [&] { pwk::read_lu28_values(unit, 1, a, true, 2, 10, 10, coef, icn, rows, errmes); }, 4,
         "lhsnz is not equal n3"},
        {"LU28 decision on another tag", {"PIV2", "LU48", "    " + int4(1), run_of({1})},
         [&] {
             int32_t i1 = 0, nf = 0;
             pwk::peek_lu28_pivots(unit, pwk::piv2, i1, nf, errmes);
         },
         4, "TYPE: 1  POSITION: 928"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        // The file is built anew for each case, so neither its records nor its position depend on
        // the case before.
        file_of(b.records);
        errmes = fixed::blanks(70);
        const auto o = run_state::fresh_run(b.read);
        EXPECT_EQ(o.status, b.status) << o.out;
        // The text may be in errmes or in the output, depending on the check, so both are searched
        // as one.
        EXPECT_TRUE(contains(errmes + o.out, b.text)) << errmes << o.out;
    }
}

TEST_F(PivotWorkFile, KeepArrayWithMoreBlocksThanColumnsIsNotWritten) {
    step s = step_with(1);
    // Three diagonal blocks cannot occur in a matrix of order 2, where a block has at least one
    // column.
    s.keep[16] = 3;
    // The array is made longer than the 17 words of a step, so that it is the block count that is
    // refused and not a short array.
    s.keep.resize(30, 0);
    const auto o = run_state::fresh_run(
        [&] { pwk::write_lu48_pivots(unit, pwk::piv2, 2, s.eqrow, s.eqcol, s.keep, nullptr, lengths, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-NumDiagBlocks problem");
}

}  // namespace
