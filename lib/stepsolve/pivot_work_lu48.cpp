// The LU48 pivot group of the pivot work file.
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/sequential_search.h"
#include "sparselu/lu48_keep.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/pivot_work_records.h"

namespace pivot_work_file {

namespace {

constexpr std::string_view tag = "LU48";

// NKEEP1 = 6N + 3 NB + 2 from the keep array's own block count.
int32_t keep_words(int32_t n, std::span<const int32_t> keep, std::string& errmes) {
    const lu48::keep_layout layout(n, n);
    const bool has_count = keep.size() >= static_cast<std::size_t>(layout.block_count());
    // block_count() is a position counted from 1, hence the minus 1. A keep too short to hold it
    // gives 0 without an access past its end.
    const int32_t nb = has_count ? keep[static_cast<std::size_t>(layout.block_count() - 1)] : 0;
    // nb is tested for its range before stored_length uses it. With n = 100 and nb = 4 the length
    // is 600 + 12 + 2 = 614, and keep must hold at least that.
    if (!has_count || nb < 1 || nb > n || layout.stored_length(nb) > static_cast<int64_t>(keep.size())) {
        error_text::stop_with_errmes(records::caller, "E-NumDiagBlocks problem", termination::internal_error, errmes);
    }
    return static_cast<int32_t>(layout.stored_length(nb));
}

// The keep block just behind its marker: more than 6N + 4 words, and as many as its count says.
int32_t read_keep_block(int32_t unit, lu48_reader who, int32_t n, std::span<int32_t> keep, std::string& errmes) {
    const int32_t nkeep = records::read_ints(unit, keep, errmes);
    // Makes sure that the word at index 6n + 4, the block count, was really read before the next
    // statement uses it: n = 100 needs at least 605 words, the length for one block.
    records::expect(int64_t{nkeep} > int64_t{6} * n + 4, "E-N1 problem", errmes);
    const int64_t expected = lu48::keep_layout(n, n).stored_length(keep[static_cast<std::size_t>(6 * n + 4)]);
    // The analysis treats a wrong length as an ordinary error, the other readers as an internal
    // one.
    if (who == lu48_reader::analysis) {
        records::expect_ordinary(nkeep == expected, "nkeep1 /= n1", errmes);
    } else {
        records::expect(nkeep == expected, "nkeep1 is not equal n1", errmes);
    }
    return nkeep;
}

}  // namespace

void write_lu48_pivots(int32_t unit, std::string_view area, int32_t n, std::span<const int32_t> eqrow,
                       std::span<const int32_t> eqcol, std::span<const int32_t> keep, const lu_values* values,
                       const record_lengths& r, std::string& errmes) {
    // Worked out before the first write, so a bad keep array stops the run with nothing of the
    // group on the file.
    const int32_t nkeep = keep_words(n, keep, errmes);
    write_label(unit, tag, errmes);
    records::write_ints(unit, eqrow, r.mmi, errmes);
    records::write_ints(unit, eqcol, r.mmi, errmes);
    write_label(unit, records::keep_marker(area), errmes);
    records::write_ints(unit, keep.first(static_cast<std::size_t>(nkeep)), r.mmi, errmes);
    records::pivots_written(area);
    // PIV1 alone goes on: values if given, scale factors if rscal is filled (cscal must then be
    // filled as well), and the closing label in either case.
    if (area != piv1) return;
    if (values != nullptr) {
        records::write_reals(unit, values->a, r.mmr, errmes);
        if (!values->rscal.empty()) {
            records::write_reals(unit, values->rscal, r.mmr, errmes);
            records::write_reals(unit, values->cscal, r.mmr, errmes);
        }
    }
    write_label(unit, lh2, errmes);
}

// Fills got from the block lengths found on the file: l from eqrow, ncol from eqcol, nkeep from
// keep. lhsnz is compared only for the analysis.
void read_lu48_pivots(int32_t unit, std::string_view area, lu48_reader who, int32_t n, int32_t lhsnz,
                      std::span<int32_t> eqrow, std::span<int32_t> eqcol, std::span<int32_t> keep,
                      lu48_counts& got, std::string& errmes) {
    start_reading(unit, area, errmes);
    records::expect(records::read_label(unit, errmes) == tag, "E-THEAD should be LU48", errmes);
    got.l = records::read_ints(unit, eqrow, errmes);
    got.ncol = records::read_ints(unit, eqcol, errmes);
    if (who == lu48_reader::analysis) records::expect_ordinary(got.ncol == lhsnz, "lhsnz /= n1", errmes);
    const std::string_view marker = records::keep_marker(area);
    const std::string found = records::read_label(unit, errmes);
    // The analysis accepts the marker of the area it asked for; the other readers demand IKP1
    // whatever the area.
    if (who == lu48_reader::analysis) {
        records::expect(found == marker, "E-THEAD should be " + std::string(marker), errmes);
    } else {
        records::expect(found == "IKP1", "E-Expect IKP1 here", errmes);
    }
    got.nkeep = read_keep_block(unit, who, n, keep, errmes);
}

// Carries on from where the pivot blocks ended. Nothing read here tells whether scale factors
// follow, so scaled must agree with how the group was written.
void read_lu48_values(int32_t unit, int32_t n, int32_t l, bool scaled, std::span<float> a, std::span<float> rscal,
                      std::span<float> cscal, std::string& errmes) {
    records::expect(records::read_reals(unit, a, "MMNZ1", errmes) == l, "n2 is not equal n3", errmes);
    if (!scaled) return;
    records::expect(records::read_reals(unit, rscal, "DSCAL", errmes) == n, "totrow is not equal n3", errmes);
    records::expect(records::read_reals(unit, cscal, "DSCAL", errmes) == n, "totrow is not equal n3", errmes);
}

void read_lu48_keep(int32_t unit, std::string_view area, int32_t n, std::span<int32_t> keep, int32_t& nkeep,
                    std::string& errmes) {
    start_reading(unit, area, errmes);
    records::expect(records::read_label(unit, errmes) == tag, "E-THEAD should be LU48", errmes);
    // On past the row and column blocks to the area's own keep marker.
    const std::string_view marker = records::keep_marker(area);
    std::string found = fixed::blanks(marker.size());
    // Searching for the marker means eqrow and eqcol need no arrays here; read_keep_block relies
    // on the unit standing just behind it.
    posfil(unit, marker, found, errmes);
    nkeep = read_keep_block(unit, lu48_reader::analysis, n, keep, errmes);
}

}  // namespace pivot_work_file
