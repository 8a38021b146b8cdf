// The LU28 pivot group of the pivot work file.
#include "base/error_text.h"
#include "har/sequential_search.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/pivot_work_records.h"

namespace pivot_work_file {

namespace {
constexpr std::string_view tag = "LU28";
}  // namespace

// Writes label, idisp1, icn and keep in the order in which read_lu28_pivots takes them back, so a
// change of order here needs the same change there.
void write_lu28_pivots(int32_t unit, std::string_view area, int32_t n, int32_t idisp1, std::span<const int32_t> icn,
                       std::span<const int32_t> keep, const lu_values* values, const lu28_lhs_copy* copy,
                       const record_lengths& r, std::string& errmes) {
    records::expect(keep.size() >= static_cast<std::size_t>(5 * n), "E-IKEEP shorter than 5*TOTROW", errmes);
    write_label(unit, tag, errmes);
    records::write_count(unit, idisp1, errmes);
    records::write_ints(unit, icn, r.mmi, errmes);
    // Only the first 5*n words go out even if keep is longer, because the reader demands exactly
    // that count: n = 100 gives 500.
    records::write_ints(unit, keep.first(static_cast<std::size_t>(5 * n)), r.mmi, errmes);
    records::pivots_written(area);
    // A PIV2 group ends here; values, LHS copy and closing label belong to PIV1 alone.
    if (area != piv1) return;
    if (values != nullptr) {
        records::write_reals(unit, values->a, r.mmr, errmes);
        if (!values->rscal.empty()) {
            records::write_reals(unit, values->rscal, r.mmr, errmes);
            records::write_reals(unit, values->cscal, r.mmr, errmes);
        }
        // The copy is reached only when values were given too, and its count goes ahead of the
        // three blocks.
        if (copy != nullptr) {
            records::write_count(unit, static_cast<int32_t>(copy->coef.size()), errmes);
            records::write_reals(unit, copy->coef, r.mmr, errmes);
            records::write_ints(unit, copy->col, r.mmi, errmes);
            records::write_ints(unit, copy->row, r.mmi, errmes);
        }
    }
    write_label(unit, piv2, errmes);
}

// Stops after the head of the group: rhmd1v2 is called where the icn block stands next, so the
// caller needs no arrays yet.
void peek_lu28_pivots(int32_t unit, std::string_view area, int32_t& idisp1, int32_t& nfactors, std::string& errmes) {
    start_reading(unit, area, errmes);
    tsteqc(records::read_label(unit, errmes), tag, "E 1 928", errmes);
    idisp1 = records::read_count(unit, errmes);
    rhmd1v2(unit, true, true, nfactors, errmes);
}

void read_lu28_pivots(int32_t unit, std::string_view area, lu28_reader who, int32_t n, int32_t idisp[2],
                      std::span<int32_t> icn, std::span<int32_t> keep, std::string& errmes) {
    start_reading(unit, area, errmes);
    records::expect(records::read_label(unit, errmes) == tag, "E-THEAD should be LU28", errmes);
    idisp[0] = records::read_count(unit, errmes);
    idisp[1] = records::read_ints(unit, icn, errmes);
    // The block is read before it is checked, and who changes only the error text, not the test.
    const bool keep_fits = records::read_ints(unit, keep, errmes) == 5 * n;
    records::expect(keep_fits, who == lu28_reader::reuse ? "5*totrow is not equal N1" : "E-N1 problem", errmes);
}

// Does not position the unit, so it must go on from where read_lu28_pivots left it; idisp2 is the
// length expected of a.
void read_lu28_values(int32_t unit, int32_t idisp2, std::span<float> a, bool with_copy, int32_t lhsnz, int32_t mmnz1,
                      int32_t mmnz, std::span<float> coef, std::span<int32_t> col, std::span<int32_t> row,
                      std::string& errmes) {
    records::expect(records::read_reals(unit, a, "MMNZ1", errmes) == idisp2, "idisp(2) is not equal n3", errmes);
    if (!with_copy) return;
    records::read_count(unit, errmes);
    // Checked before coef, col and row are filled. The sum is 64-bit so that it cannot wrap:
    // idisp2 = 900 and lhsnz = 200 need an mmnz1 of at least 1100.
    records::expect(int64_t{idisp2} + lhsnz <= mmnz1 && lhsnz <= mmnz, "E-Problem reading in LHS", errmes);
    records::expect(records::read_reals(unit, coef, "MMNZ1", errmes) == lhsnz, "lhsnz is not equal n3", errmes);
    records::expect(records::read_ints(unit, col, errmes) == lhsnz, "lhsnz is not equal n3", errmes);
    records::expect(records::read_ints(unit, row, errmes) == lhsnz, "lhsnz is not equal n3", errmes);
}

}  // namespace pivot_work_file
