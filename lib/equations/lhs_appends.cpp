#include "equations/lhs_appends.h"

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/units.h"
#include "equations/lhs_spill.h"
#include "files/io_failures.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"

namespace {

constexpr int32_t largest_count = 2147483647;

struct row_context {
    int32_t totnz_at_start;  // for the report of a failed write
    int32_t ewkun;
    std::string& errmes;
};

[[noreturn]] void write_failed(const row_context& c, int32_t iostat, int32_t unit) {
    kv_output::kv_to_out('t', 0, "At write error, TOTNZ=", m_str::str_from_int(c.totnz_at_start),
                         " (may not be quite up-to-date)");
    keep_io_message();
    termination::error_stop("MGANZ2", c.errmes, termination::write_error, iostat, unit);
}

// One (value, row, column) record of the Equations work file.
void write_entry_record(const row_context& c, float value, int32_t r, int32_t j) {
    const int32_t numbers[2] = {r, j};
    const int32_t ios =
        units::write_record(c.ewkun, {std::as_bytes(std::span(&value, 1)), std::as_bytes(std::span(numbers))});
    if (ios != 0) write_failed(c, ios, c.ewkun);
}

// Counts one more entry and puts it into the store, or beyond it into the spill (or only
// counts it when there is no spill: the gathering step then reports the store too small).
void append(int32_t& newnz, std::string_view place, int32_t mmnz, float* eqcoef, int32_t* eqrow, int32_t* eqcol,
            float value, int32_t r, int32_t j, const row_context& c) {
    if (newnz == largest_count) mgnztl(place, c.errmes);
    ++newnz;
    if (newnz <= mmnz) {
        eqcoef[newnz - 1] = value;
        eqrow[newnz - 1] = r;
        eqcol[newnz - 1] = j;
    } else if (run_files::vars().use2un) {
        lhs_spill::put(newnz - mmnz, {value, r, j}, c.errmes);
    }
}

// Only "s" in slot 1 + k of column j adds to subtotal k.
bool shocked(pvinc5::solution_arrays& s, int32_t j, int32_t slot) {
    return s.shenv(j + (int64_t{slot} - 1) * s.mmncol)[0] == 's';
}

}  // namespace

void mganz2w(int32_t mment, int32_t& nz, int32_t row, std::span<const float> ent, std::span<const int32_t> icn,
             int32_t nrowbf, int32_t ncolbf, int32_t& smnz, int32_t kstep, int32_t& rhsnz, int32_t ewkun, bool strhs,
             int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes) {
    auto& store = mgmnz::vars();
    auto& s = pvinc5::sol();
    mganz2(mment, nz, row, ent, icn, store.minmmnz, store.eqcoef.data(), store.eqrow.data(), store.eqcol.data(), nrowbf,
           ncolbf, store.eqnz, smnz, s.mmnrow, s.cumcol.empty() ? nullptr : &s.cumcol(1), kstep, rhsnz, ewkun, strhs,
           strhnz, calcnewterrsubmatrix, errmes);
}

void mganz2(int32_t /*mment*/, int32_t& nz, int32_t row, std::span<const float> ent, std::span<const int32_t> icn,
            int32_t mmnz, float* eqcoef, int32_t* eqrow, int32_t* eqcol, int32_t nrowbf, int32_t ncolbf, int32_t& totnz,
            int32_t& smnz, int32_t dim2, float* cumcol, int32_t kstep, int32_t& rhsnz, int32_t ewkun, bool strhs,
            int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes) {
    auto& s = pvinc5::sol();
    const bool kzc = pvinc1::run().kzc;
    const int32_t r = nrowbf + row;
    const row_context c{totnz, ewkun, errmes};
    if (calcnewterrsubmatrix && nz == 1) s.newterr(r) = ent[0];
    int32_t newnz = totnz;
    if (!pvinc1::run().fmrhsc) {
        for (int32_t i = 0; i < nz; ++i) {
            const float value = ent[i];
            if (value == 0.0f && !kzc) continue;
            const int32_t j = ncolbf + icn[i];
            append(newnz, "eq", mmnz, eqcoef, eqrow, eqcol, value, r, j, c);
            if (strhs && value != 0.0f && shocked(s, j, 1)) {
                write_entry_record(c, value, r, j);
                ++strhnz;
            }
        }
        smnz += newnz - totnz;
        totnz = newnz;
        nz = 0;
        return;
    }
    // The right-hand sides of calculations 2 and 3 are formed with calculation 1's at the first step.
    const bool l2 = s.nmstsl > 1 && kstep == 1;
    const bool l3 = l2 && s.nmstsl != 2;
    const auto rhs = [&](int32_t k) -> float& { return cumcol[r - 1 + (int64_t{k} - 1) * dim2]; };
    int32_t nwrhnz = 0;
    for (int32_t i = 0; i < nz; ++i) {
        const float value = ent[i];
        if (value == 0.0f && !kzc) continue;
        const int32_t j = ncolbf + icn[i];
        const char state = s.shenv(j)[0];
        if (state == 'n') {
            append(newnz, "lhs", mmnz, eqcoef, eqrow, eqcol, value, r, s.lhsmap(j), c);
        } else if (state == 's' && value != 0.0f) {
            ++nwrhnz;
            const float p = s.xshock(j) * value;
            const float p2 = l2 ? s.xshoc2(j) * value : 0.0f;
            const float p3 = l3 ? s.xshoc3(j) * value : 0.0f;
            for (int32_t k = 1; k <= 1 + s.nsubto; ++k) {
                if (k > 1 && !shocked(s, j, k)) continue;
                rhs(k) += p;
                if (l2) s.mstsol_at(r, k, 2) += p2;
                if (l3) s.mstsol_at(r, k, 3) += p3;
            }
            if (strhs) {
                write_entry_record(c, value, r, j);
                ++strhnz;
            }
        }
    }
    smnz += newnz - totnz;
    totnz = newnz;
    rhsnz += nwrhnz;
    nz = 0;
}
