// The pivot work file: positioning, labels and blocks, and the LHS copy group.
#include "stepsolve/pivot_work_file.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "equations/single_records.h"
#include "files/positioning.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "stepsolve/pivot_work_records.h"

namespace pivot_work_file {

namespace records {

namespace {
// Passed both when writing and when reading block records, so the two sides must keep the same
// fill.
constexpr std::string_view fill = "    ";
int32_t size_of(auto s) { return static_cast<int32_t>(s.size()); }
}  // namespace

void write_count(int32_t unit, int32_t value, std::string& errmes) {
    single_records::write_int(unit, caller, value, errmes);
}
void write_ints(int32_t unit, std::span<const int32_t> v, int32_t mmi, std::string& errmes) {
    wr1i1b(unit, v, 1, size_of(v), mmi, fill, errmes);
}
void write_reals(int32_t unit, std::span<const float> v, int32_t mmr, std::string& errmes) {
    wr1r1b(unit, v, 1, size_of(v), mmr, fill, errmes);
}
std::string read_label(int32_t unit, std::string& errmes) { return single_records::read_tag(unit, caller, errmes); }
int32_t read_count(int32_t unit, std::string& errmes) { return single_records::read_int(unit, caller, errmes); }
// Returns the number of integers found in the file, not the size of v; callers compare it with the
// count they expect.
int32_t read_ints(int32_t unit, std::span<int32_t> v, std::string& errmes) {
    int32_t total = 0;
    std::string tfilpb = fixed::blanks(4);
    rd1i1b(unit, v, 1, total, fill, tfilpb, errmes);
    return total;
}
int32_t read_reals(int32_t unit, std::span<float> v, std::string_view dimnam, std::string& errmes) {
    int32_t total = 0;
    std::string tfilpb = fixed::blanks(4);
    r1r1bd(unit, dimnam, v, 1, total, fill, tfilpb, errmes);
    return total;
}

// Differs from expect_ordinary only in the kind of termination: internal error here, ordinary
// error there.
void expect(bool ok, std::string_view text, std::string& errmes) {
    if (!ok) error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}
void expect_ordinary(bool ok, std::string_view text, std::string& errmes) {
    if (!ok) error_text::stop_with_errmes(caller, text, termination::ordinary_error, errmes);
}

std::string_view keep_marker(std::string_view area) { return area == piv1 ? "IKP1" : "IKP2"; }

}  // namespace records

areas& vars() {
    static run_state::registered<areas> v;
    return v;
}

// To be called once a pivot group has been written. A PIV1 group marks PIV2 invalid, since writing
// it discards the records behind it.
void records::pivots_written(std::string_view area) {
    vars().pivath = std::string(area);
    vars().piv2lh2valid = area == piv2;
    // A PIV1 group begins the file anew; a group in the analysis's area takes its place.
    if (area == piv1 || area == vars().analysis_area) vars().analysis_area = "????";
}

void start_writing(int32_t unit, std::string_view label, bool new_file, std::string& errmes) {
    if (!new_file) {
        // Only positions the unit: the old records behind the label last until the caller's next
        // write.
        start_reading(unit, label, errmes);
        return;
    }
    kvrew(unit, errmes);
    write_label(unit, label, errmes);
}

void start_reading(int32_t unit, std::string_view label, std::string& errmes) {
    // Rewinding first makes the search independent of where the unit stood, so the first matching
    // label is the one found.
    kvrew(unit, errmes);
    std::string tempch = fixed::blanks(label.size());
    posfil(unit, label, tempch, errmes);
}

void write_label(int32_t unit, std::string_view label, std::string& errmes) {
    single_records::write_tag(unit, records::caller, label, errmes);
}

// Expects the unit just behind the area's label. The reader requires exactly N pointers, so colptr
// must be passed without its closing entry N + 1. The label written last lets the pivot group
// follow directly.
void write_lhs_copy(int32_t unit, std::string_view area, std::span<const int32_t> rows,
                    std::span<const int32_t> colptr, const record_lengths& r, std::string& errmes) {
    records::write_ints(unit, rows, r.mmi, errmes);
    records::write_ints(unit, colptr, r.mmi, errmes);
    write_label(unit, area == lh1 ? piv1 : piv2, errmes);
    vars().lhsath = std::string(area);
    // Writing here discards the old PIV2 records; the flag returns to true only when
    // pivots_written is told of a new PIV2 group.
    if (area == lh2) vars().piv2lh2valid = false;
}

void read_lhs_copy(int32_t unit, std::string_view area, int32_t lhsnz_pivot, int32_t n, std::span<int32_t> rows,
                   std::span<int32_t> colptr, std::string& errmes) {
    start_reading(unit, area, errmes);
    records::expect_ordinary(records::read_ints(unit, rows, errmes) == lhsnz_pivot, "lhsnzPivot /= n1", errmes);
    // Tested before the read because the closing pointer is stored at index n, one past the N
    // pointers the file supplies.
    records::expect(colptr.size() > static_cast<std::size_t>(n), "E-COLPTR shorter than TOTROW+1", errmes);
    records::expect_ordinary(records::read_ints(unit, colptr, errmes) == n, "totrow /= n1", errmes);
    // Closes the last column: with N = 3, 7 entries and pointers 1, 3, 5, the value 8 makes column
    // 3 run from entry 5 to 7.
    colptr[static_cast<std::size_t>(n)] = lhsnz_pivot + 1;
}

}  // namespace pivot_work_file
