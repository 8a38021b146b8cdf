/*
 * Reads the description of one submatrix from the statement file, checks its numbers against the
 * model's tables and computes the entries one element combination at a time. mgcsm2w reads the
 * leading records, fetches the coefficient's values and fills an mgcsm2_args; mgcsm2 reads on from
 * the same file position, so the order of the two matters. Each entry kept goes through an
 * lhs_entries::sink to the store or the right-hand sides, by the state of its column, and some
 * also to the work file. The helpers above them end the run on a record that is too short or a
 * number out of range.
 */
#include "equations/library_submatrices.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/array_helpers.h"
#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/units.h"
#include "equations/lhs_entries.h"
#include "files/io_failures.h"
#include "model/array_utils.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"
#include "statements/coefficient_views.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

constexpr int32_t levels = 8;  // loop levels: 1..4 the rows, 5..8 the summed sets
constexpr int32_t row_levels = 4;
constexpr int32_t variable_args = 10;
constexpr int32_t coefficient_args = 15;

std::string file_of(int32_t unit) { return "'" + units::file_name(unit) + "'"; }

// For conditions that the program's own arguments break; what is wrong in the file goes to damaged
// or out_of_range, which print the file's name first.
[[noreturn]] void internal(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::internal_error);
}

// A description the statement file holds and no sound file does: an input error that names
// the file, with `text` as the error message.
[[noreturn]] void damaged(std::string_view caller, int32_t unit, std::string_view text, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% Submatrix description in file ", file_of(unit), " is damaged.");
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// A number of the description that would index past what it describes.
[[noreturn]] void out_of_range(std::string_view caller, int32_t unit, std::string_view what, int64_t value,
                               std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% Submatrix description in file ", file_of(unit), ": ", what, " = ",
                         m_str::str_from_int8(value), " is out of range.");
    fixed::assign(errmes, "E-Bad submatrix description");
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// One record of a description, read into a fixed buffer (no record of a valid description
// comes near its size) and taken apart field by field after its four code characters.
class description_record {
public:
    description_record(int32_t unit, std::string_view caller, std::string& errmes)
        : unit_(unit), caller_(caller), errmes_(errmes) {}

    // Failures end the run here, so on return the fields can be taken in order, starting behind
    // the code characters.
    void read() {
        const int32_t ios = units::read_record(unit_, bytes_, length_);
        if (ios != 0) {
            keep_io_message();
            if (ios == units::iostat_end_of_file) {
                termination::error_stop(caller_, errmes_, termination::end_of_file_error, std::nullopt, unit_);
            }
            termination::error_stop(caller_, errmes_, termination::read_error, ios, unit_);
        }
        at_ = 4;
        // Asking for 0 bytes at position 4 rejects a record too short to hold its four code
        // characters.
        need(0);
    }

    int32_t next_int() {
        need(4);
        int32_t v = 0;
        // Copied byte by byte because a field need not be aligned: in record B the integer behind
        // the two-character kind starts at byte 14 (4 + 4 + 4 + 2).
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    std::string_view next_text(std::size_t n) {
        need(n);
        // The text is a view into this object's buffer: it changes with the next read() and ends
        // with the object.
        const std::string_view t(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return t;
    }

private:
    // A record shorter than its fields is damaged: a read error, as a Fortran read past the
    // end of a record would give.
    void need(std::size_t n) {
        // The bound is the shorter of the record and the 512-byte buffer, so an integer starting
        // at byte 510 would need 514 and ends the run.
        if (at_ + n <= std::min(length_, bytes_.size())) return;
        kv_output::kv_to_out('t', 0, " %% A submatrix description record in file ", file_of(unit_), " holds ",
                             m_str::str_from_int8(static_cast<int64_t>(length_)), " bytes; at least ",
                             m_str::str_from_int8(static_cast<int64_t>(at_ + n)), " expected.");
        termination::error_stop(caller_, errmes_, termination::read_error, units::iostat_bad_record, unit_);
    }

    std::array<std::byte, 512> bytes_{};
    std::size_t length_ = 0;
    std::size_t at_ = 4;
    int32_t unit_;
    std::string_view caller_;
    std::string& errmes_;
};

// Moves the element numbers of levels first..last (0-based, the last fastest) on to the
// next combination; false once all of them have run.
bool advance(std::array<int32_t, levels>& el, const std::array<int32_t, levels>& size, int32_t first, int32_t last) {
    // Works like a counter with carry. With sizes 2 and 3, (1,3) takes the last level to 4, sets
    // it back to 1 and moves the first on, giving (2,1). When false is returned all levels
    // first..last stand at 1 again, which lets the summed levels start afresh for the next row.
    // The sizes have to be at least 1, since callers use the combination before they advance it.
    for (int32_t k = last; k >= first; --k) {
        const auto at = static_cast<std::size_t>(k);
        if (++el[at] <= size[at]) return true;
        el[at] = 1;
    }
    return false;
}

// Argument codes: a loop level (1..8) or minus a fixed element number.
template <std::size_t N>
void check_codes(const std::array<int32_t, N>& codes, int32_t count, std::string_view what, int32_t unit,
                 std::string& errmes) {
    for (int32_t j = 0; j < count; ++j) {
        const int32_t p = codes[static_cast<std::size_t>(j)];
        // Zero names neither a level nor an element. Negative codes pass here, and check_elements
        // judges them once the sizes are known.
        if (p == 0 || p > levels) out_of_range("MGCSM2", unit, what, p, errmes);
    }
}

// The largest element number each argument takes must lie within its size.
template <std::size_t N, class Size>
void check_elements(const std::array<int32_t, N>& codes, int32_t count, const std::array<int32_t, levels>& level_size,
                    const std::array<Size, N>& arg_size, std::string_view what, int32_t unit, std::string& errmes) {
    for (int32_t j = 0; j < count; ++j) {
        const int32_t p = codes[static_cast<std::size_t>(j)];
        // Code 2 stands for up to the size of level 2, code -7 for element 7 alone. The negation
        // is done in 64 bits because the most negative 32-bit number has no positive counterpart.
        const int64_t largest = p > 0 ? level_size[static_cast<std::size_t>(p - 1)] : -int64_t{p};
        if (largest > arg_size[static_cast<std::size_t>(j)]) out_of_range("MGCSM2", unit, what, p, errmes);
    }
}

}  // namespace

// The file is read forward only, so mgcsm2 is called even when doeq is false: it then reads the
// rest of the description and returns without adding entries.
void mgcsm2w(bool doeq, int32_t axsun, int32_t kstepa, bool echo1, int32_t ewkun, bool kzc, bool ndewk, bool svef,
             bool strhs, int32_t& strhnz, bool calcnewterr, int32_t delnewtvcno, std::string& errmes) {
    constexpr std::string_view caller = "MGCSM2W";
    const auto& m = mrmgcom1::vars();
    // This record stands before B only in such a program; reading it otherwise would take B in its
    // place.
    if (mgbas1::vars().ismgprog) {
        description_record a(axsun, caller, errmes);
        a.read();
        if (a.next_text(2) != "sf") damaged(caller, axsun, "E-Expected SF", errmes);
    }
    description_record b(axsun, caller, errmes);
    b.read();
    const int32_t eq = b.next_int();
    const int32_t vc = b.next_int();
    const std::string_view kind = b.next_text(2);
    // Read for a constant too, as the field is part of the record, but checked and used only for a
    // coefficient.
    const int32_t cs = b.next_int();
    if (kind != "cf" && kind != "rc") {
        damaged(caller, axsun, "E-Unexpected STTYPE: " + std::string(kind), errmes);
    }
    // Both numbers index the tables further down, so they are checked before the first such use.
    if (eq < 1 || eq > m.numeq) out_of_range(caller, axsun, "equation", eq, errmes);
    if (vc < 1 || vc > m.numvc) out_of_range(caller, axsun, "variable", vc, errmes);

    mgcsm2_args a;
    a.doeq = doeq;
    a.axsun = axsun;
    a.kstep = kstepa;
    a.echo1 = echo1;
    a.ewkun = ewkun;
    a.kzc = kzc;
    a.ndewk = ndewk;
    a.svef = svef;
    a.strhs = strhs;
    a.calcnewterr = calcnewterr;
    a.delnewtvcno = delnewtvcno;
    // A constant uses no coefficient storage: one-element placeholders stand in.
    const float single_placeholder = 0.0f;
    const double double_placeholder = 0.0;
    const int32_t int_placeholder = 0;
    a.singlearr = {&single_placeholder, 1};
    a.doublearr = {&double_placeholder, 1};
    a.intarr = {&int_placeholder, 1};
    // The views stay valid for the call: the hook's arrays are not freed while a step assembles.
    coefficient_views::flat_values values;
    if (kind == "cf") {
        if (cs < 1 || cs > m.numcs) out_of_range(caller, axsun, "coefficient", cs, errmes);
        mgctp(cs, values.cvrp, values.cvdp, values.cvip, values.cscp, errmes);
        int32_t pointerdim = 1;
        mgptrdim("cs", cs, pointerdim, errmes);
        if (pointerdim > 11) internal(caller, "E-Not yet implemented for PointerDim > 11", errmes);
        array_utils::flatten_ptr_array(values.cvrp, values.cvdp, values.cvip, values.reals, values.doubles,
                                       values.integers, pointerdim);
        const std::string_view type = m.cstp(cs);
        // At most one of the three flags is set. If none is, mgcsm2 ends the run as soon as the
        // submatrix has any element to work out.
        if (type == "r" && mgbas1::vars().usedoublec) {
            a.usedouble = true;
            a.sizedoublearray = m.cssize(cs);
            a.doublearr = values.doubles;
        } else if (type == "r") {
            a.usesingle = true;
            a.sizesinglearray = m.cssize(cs);
            a.singlearr = values.reals;
        } else if (type == "i") {
            a.useint = true;
            a.sizeintarray = m.cssize(cs);
            a.intarr = values.integers;
        }
        const int32_t nind = m.csnind(cs);
        // The loop below reads csdim at 0..nind - 1, so the number of arguments may not exceed the
        // dimensions held.
        if (nind < 0 || nind > static_cast<int32_t>(m.csdim(cs).size())) {
            out_of_range(caller, axsun, "arguments of the coefficient", nind, errmes);
        }
        for (int32_t j = 0; j < nind; ++j) {
            a.dimarray[static_cast<std::size_t>(j)] = m.csdim(cs)[static_cast<std::size_t>(j)];
        }
    }
    // A blank stands in for an empty text, which has no first character to take; only 'n' makes
    // mgcsm2 return early.
    a.needsm = m.smnd(vc).empty() ? ' ' : m.smnd(vc)[0];
    // Row and column bases are the positions just before the block: with rbf = 100 the first row
    // of the equation is 101.
    a.rbf = m.rowbf(eq);
    a.cbf = m.colbf(vc);
    a.vcno = vc;
    // The number of rows of the equation, against which mgcsm2 tests the product of its row
    // levels.
    a.rows = m.neq(eq);
    mgcsm2(a, strhnz, errmes);
}

// Works in a fixed order: read and check the remaining records, return if no entries are wanted,
// size the loops, check every range that depends on those sizes, and only then run the loops, rows
// outside and summed sets inside. No entry is added before those checks have passed, so the loops
// index the arrays without testing each position.
void mgcsm2(const mgcsm2_args& a, int32_t& strhnz, std::string& errmes) {
    constexpr std::string_view caller = "MGCSM2";
    const auto& m = mrmgcom1::vars();
    const bool timed = a.echo1 && mgdebg::is_on(64);
    float cpu_start = 0.0f;
    if (timed) kvcpu(cpu_start, errmes);
    if (a.strhs && a.ndewk) internal(caller, "E-STRHS/NDEWK problem", errmes);

    // Record C, and D for a coefficient.
    description_record c(a.axsun, caller, errmes);
    c.read();
    const char sign = c.next_text(1)[0];
    if (sign != '+' && sign != '-') damaged(caller, a.axsun, "E-Unexpected SIGN", errmes);
    const std::string type(c.next_text(2));
    const int32_t lchar = c.next_int();
    const std::string_view char2_field = c.next_text(20);
    char char2[20];
    std::memcpy(char2, char2_field.data(), sizeof char2);
    (void)c.next_int();
    const int32_t neqall = c.next_int();
    const int32_t nxvall = c.next_int();
    const int32_t nall = c.next_int();
    description_record d(a.axsun, caller, errmes);
    const bool is_coefficient = type == "cf";
    if (is_coefficient) {
        d.read();
    } else if (type != "rc") {
        damaged(caller, a.axsun, "E-Unexpected TYPE: " + type, errmes);
    }
    if (nall != neqall + nxvall) damaged(caller, a.axsun, "E-NALL problem", errmes);
    // Has to come before the sets are read, since allsn has room for 8.
    if (nall > levels) damaged(caller, a.axsun, "E-MMALL too small", errmes);
    // NALL within 8 is not enough: 6 row levels and 2 summed ones would pass it, yet each kind has
    // four places of its own.
    if (neqall < 0 || neqall > row_levels) out_of_range(caller, a.axsun, "NEQALL", neqall, errmes);
    if (nxvall < 0 || nxvall > levels - row_levels) out_of_range(caller, a.axsun, "NXVALL", nxvall, errmes);
    std::array<int32_t, levels> allsn{};
    for (int32_t n = 0; n < nall; ++n) {
        allsn[static_cast<std::size_t>(n)] = c.next_int();
        // The set numbers are used further down to look up the loop sizes.
        if (allsn[static_cast<std::size_t>(n)] < 1 || allsn[static_cast<std::size_t>(n)] > m.numst) {
            out_of_range(caller, a.axsun, "set of a loop level", allsn[static_cast<std::size_t>(n)], errmes);
        }
    }
    const int32_t vnum = c.next_int();
    // Records B and C name one variable: its submatrix action and columns go with the one.
    if (vnum != a.vcno) out_of_range(caller, a.axsun, "VNUM", vnum, errmes);
    const int32_t vcnind = m.vcnind(vnum);
    // Bounds the loops over vipos, var_size and var_el, which have ten places each.
    if (vcnind < 0 || vcnind > variable_args) {
        out_of_range(caller, a.axsun, "arguments of the variable", vcnind, errmes);
    }
    std::array<int32_t, variable_args> vipos{};
    for (int32_t j = 0; j < vcnind; ++j) vipos[static_cast<std::size_t>(j)] = c.next_int();
    check_codes(vipos, vcnind, "VIPOS", a.axsun, errmes);
    const int32_t csno = c.next_int();
    const int32_t ceqno = c.next_int();
    const int32_t cvcno = c.next_int();
    int32_t csnind = 0;
    std::array<int32_t, coefficient_args> cipos{};
    if (is_coefficient) {
        if (csno < 1 || csno > m.numcs) out_of_range(caller, a.axsun, "CSNO", csno, errmes);
        csnind = m.csnind(csno);
        if (csnind < 0 || csnind > coefficient_args) {
            out_of_range(caller, a.axsun, "arguments of the coefficient", csnind, errmes);
        }
        // The coefficient's argument codes are the fields of record D, one per argument, whereas
        // the variable's come from C.
        for (int32_t j = 0; j < csnind; ++j) cipos[static_cast<std::size_t>(j)] = d.next_int();
        check_codes(cipos, csnind, "CIPOS", a.axsun, errmes);
    }
    const int32_t numcvc = pvinc1::vars().numcvc;
    if (ceqno < 1 || ceqno > m.numceq) out_of_range(caller, a.axsun, "CEQNO", ceqno, errmes);
    if (cvcno < 1 || cvcno > numcvc) out_of_range(caller, a.axsun, "CVCNO", cvcno, errmes);
    // Column by column, with 64-bit arithmetic: NUMCEQ = 10, CEQNO = 3 and CVCNO = 2 give position
    // 13.
    const int64_t info_at = ceqno + (int64_t{cvcno} - 1) * m.numceq;
    if (info_at > m.ceqrinfo.size()) out_of_range(caller, a.axsun, "CEQNO", ceqno, errmes);

    // The description has been read in full: the file stands at the next one.
    if (!a.doeq || a.needsm == 'n') return;

    auto& store = mgmnz::vars();
    auto& s = pvinc5::sol();
    // The sink refers to store.eqnz itself, so each append advances EQNZ directly.
    lhs_entries::sink out(store.eqnz, errmes);
    // Entries past MINMMNZ go to the spill, the same limit by which mgcmnz later tells spilled
    // entries from held ones.
    out.mmnz = store.minmmnz;
    out.eqcoef = store.eqcoef.data();
    out.eqrow = store.eqrow.data();
    out.eqcol = store.eqcol.data();
    out.dim2 = s.mmnrow;
    // Null when there are no right-hand sides; the checks before the loops end the run if they
    // would be needed.
    out.cumcol = s.cumcol.empty() ? nullptr : &s.cumcol(1);
    out.ewkun = a.ewkun;
    out.caller = caller;
    int32_t rhsnz = 0;
    // Under SVEF nothing is added to the right-hand sides, so the flags for the other calculations
    // can stay false.
    if (!a.svef) out.set_calculations(a.kstep);

    if (a.echo1) {
        kv_output::kv_to_out('t', 0, "    Submatrix for variable '", fixed::trim(m.vcnam(vnum)), "'");
    }

    // Loop sizes: row levels beyond NEQALL and summed levels beyond NXVALL run once.
    std::array<int32_t, levels> size{1, 1, 1, 1, 1, 1, 1, 1};
    for (int32_t n = 0; n < neqall; ++n) size[static_cast<std::size_t>(n)] = m.ssz(allsn[static_cast<std::size_t>(n)]);
    // Summed sets start at level 5 whatever NEQALL is. With NEQALL = 2 and NXVALL = 1 the first
    // two sets size levels 1 and 2, the third sizes level 5, and the other levels keep size 1.
    for (int32_t k = 0; k < nxvall; ++k) {
        size[static_cast<std::size_t>(row_levels + k)] = m.ssz(allsn[static_cast<std::size_t>(neqall + k)]);
    }
    for (int32_t& z : size) z = std::max(z, 0);  // a size not known yet runs no loop
    array_utils::ten_args var_size{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    array_utils::ten_args var_el{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int32_t j = 0; j < vcnind; ++j) {
        const auto at = static_cast<std::size_t>(j);
        var_size[at] = std::max(m.ssz(m.vcstn(m.vcstnp(vnum) + j)), 0);
        // A fixed element is set once here; the loops overwrite only arguments that follow a
        // level.
        if (vipos[at] < 0) var_el[at] = -vipos[at];
    }
    std::array<int64_t, coefficient_args> cs_el{};
    std::array<int64_t, coefficient_args> cs_dim{};
    cs_el.fill(1);
    // Dimensions beyond CSNIND are copied too but do not enter the product of elements below.
    for (std::size_t j = 0; j < cs_dim.size(); ++j) cs_dim[j] = a.dimarray[j];
    float constant = 0.0f;
    if (is_coefficient) {
        for (int32_t j = 0; j < csnind; ++j) {
            const auto at = static_cast<std::size_t>(j);
            if (cipos[at] < 0) cs_el[at] = -int64_t{cipos[at]};
        }
    } else {
        if (lchar > static_cast<int32_t>(sizeof char2)) out_of_range(caller, a.axsun, "LCHAR", lchar, errmes);
        bool isok = false;
        kvchtr(std::string_view(char2, static_cast<std::size_t>(std::max(lchar, 0))), isok, constant, errmes);
        if (!isok) damaged(caller, a.axsun, "E-Conversion to real failed", errmes);
        // A constant takes its sign here, once; a coefficient's value takes it inside the loop.
        if (sign == '-') constant = -constant;
    }

    int64_t combinations = 1;
    int64_t rows = 1;
    for (int32_t k = 0; k < levels; ++k) {
        combinations *= size[static_cast<std::size_t>(k)];
        if (k < row_levels) rows *= size[static_cast<std::size_t>(k)];
    }
    // The coefficient's values, in the form that is flagged.
    std::span<const double> dvalues;
    std::span<const float> svalues;
    std::span<const int32_t> ivalues;
    // One empty set makes the product 0. No element is then looked up, so the ranges are not
    // judged and the submatrix just contributes nothing.
    if (combinations > 0) {
        // Every element an argument takes lies within its size, and every row within the
        // arrays that rows index, before anything is indexed.
        check_elements(vipos, vcnind, size, var_size, "VIPOS", a.axsun, errmes);
        if (is_coefficient) {
            check_elements(cipos, csnind, size, cs_dim, "CIPOS", a.axsun, errmes);
            int64_t elements = 1;
            // At least 1 at this point: each dimension has just been found no smaller than an
            // element number that is 1 or more, and without arguments the product stays 1.
            for (int32_t j = 0; j < csnind; ++j) elements *= cs_dim[static_cast<std::size_t>(j)];
            // The stated size and the length of the view must both cover the elements, so the
            // smaller of them counts.
            const auto available = [&](int64_t length, std::size_t held) {
                return std::min(length, static_cast<int64_t>(held));
            };
            // Only the view of the flagged form is filled, and it cannot be empty after the test
            // against elements. The loop relies on this when it picks the form by looking for a
            // view that is not empty.
            if (a.usedouble) {
                if (elements > available(a.sizedoublearray, a.doublearr.size())) {
                    out_of_range(caller, a.axsun, "elements of coefficient CSNO", elements, errmes);
                }
                dvalues = a.doublearr;
            } else if (a.usesingle) {
                if (elements > available(a.sizesinglearray, a.singlearr.size())) {
                    out_of_range(caller, a.axsun, "elements of coefficient CSNO", elements, errmes);
                }
                svalues = a.singlearr;
            } else if (a.useint) {
                if (elements > available(a.sizeintarray, a.intarr.size())) {
                    out_of_range(caller, a.axsun, "elements of coefficient CSNO", elements, errmes);
                }
                ivalues = a.intarr;
            } else {
                out_of_range(caller, a.axsun, "CSNO (no real or integer values)", csno, errmes);
            }
        }
        // The rows stay within the equation's (the columns within the variable's by the checks above).
        if (rows > a.rows) out_of_range(caller, a.axsun, "rows of the equation", rows, errmes);
        // Needed only without SVEF, when shocked columns add into these rows. A base of 100 and 25
        // rows need MMNROW to be at least 125.
        if (!a.svef && (out.cumcol == nullptr || a.rbf + rows > s.mmnrow)) {
            out_of_range(caller, a.axsun, "last row", a.rbf + rows, errmes);
        }
        // Applies only to the submatrix whose values are also stored in newterr, which is indexed
        // by the same rows.
        if (a.calcnewterr && vnum == a.delnewtvcno && a.rbf + rows > s.newterr.size()) {
            out_of_range(caller, a.axsun, "last row", a.rbf + rows, errmes);
        }
    }

    // EQNZ runs on over all submatrices, so its value at the start is needed to count this one's
    // entries.
    const int32_t oreqnz = store.eqnz;
    int32_t n = 0;
    std::array<int32_t, levels> el{1, 1, 1, 1, 1, 1, 1, 1};
    // The loops below run their body before testing, so an empty level has to be caught
    // beforehand.
    const bool any_rows = rows > 0;
    const bool any_sums = size[4] > 0 && size[5] > 0 && size[6] > 0 && size[7] > 0;
    if (any_rows) {
        do {
            // Rows are numbered in the order advance produces them, last level fastest: with row
            // sizes 2 and 3, elements (2,1) are row 4 of the block.
            ++n;
            const int32_t r = a.rbf + n;
            // In a do loop, continue goes to the condition, so advance still moves on to the next
            // row.
            if (!any_sums) continue;
            do {
                float value = constant;
                if (is_coefficient) {
                    for (int32_t j = 0; j < csnind; ++j) {
                        const auto at = static_cast<std::size_t>(j);
                        // Only arguments that follow a level change here; fixed elements were set
                        // before the loops.
                        if (cipos[at] > 0) cs_el[at] = el[static_cast<std::size_t>(cipos[at] - 1)];
                    }
                    int64_t position = 1;
                    // The position counts from 1, hence the step back by one for the index.
                    kvarrposi8(csnind, cs_el, cs_dim, position, errmes);
                    const auto at = static_cast<std::size_t>(position - 1);
                    if (!dvalues.empty()) {
                        value = static_cast<float>(dvalues[at]);
                    } else if (!svalues.empty()) {
                        value = svalues[at];
                    } else {
                        value = static_cast<float>(ivalues[at]);
                    }
                    if (sign == '-') value = -value;
                }
                // Zeros are dropped unless KZC asks to keep them. The continue still reaches
                // advance in the loop's condition, so the next combination follows.
                if (value == 0.0f && !a.kzc) continue;
                for (int32_t j = 0; j < vcnind; ++j) {
                    const auto at = static_cast<std::size_t>(j);
                    if (vipos[at] > 0) var_el[at] = el[static_cast<std::size_t>(vipos[at] - 1)];
                }
                int32_t column = 1;
                const array_utils::ten_args& e = var_el;
                const array_utils::ten_args& sz = var_size;
                // Up to four arguments the column number is worked out in place, first argument
                // fastest; more go to mrvccl. With sizes 4 and 3, elements 2 and 3 give 2 + 4 * (3
                // - 1) = 10.
                switch (vcnind) {
                    case 0: column = 1; break;
                    case 1: column = e[0]; break;
                    case 2: column = e[0] + sz[0] * (e[1] - 1); break;
                    case 3: column = e[0] + sz[0] * ((e[1] - 1) + sz[1] * (e[2] - 1)); break;
                    case 4: column = e[0] + sz[0] * ((e[1] - 1) + sz[1] * ((e[2] - 1) + sz[2] * (e[3] - 1))); break;
                    default: mrvccl(0, vcnind, e, sz, column, errmes); break;
                }
                // The column within the whole system: the variable's base plus the position within
                // the variable.
                const int32_t j = a.cbf + column;
                if (a.calcnewterr && vnum == a.delnewtvcno) s.newterr(r) = value;
                if (a.ndewk) internal(caller, "E-Expect NDEWK false", errmes);
                // Under SVEF each kept entry is stored under its whole-system column, whatever the
                // column's state; the shock decides only whether it is also recorded on the work
                // file.
                if (a.svef) {
                    out.append("eq", value, r, j);
                    if (a.strhs && value != 0.0f && out.shocked(j, 1)) out.record(value, r, j, strhnz);
                    continue;
                }
                const char state = s.shenv(j)[0];
                // The state decides where the entry goes: 'n' puts it into the left-hand side
                // under the column number that lhsmap gives, 's' multiplies it by the shock into
                // the right-hand sides. With another state it is not added to either.
                if (state == 'n') {
                    out.append("lhs", value, r, s.lhsmap(j));
                } else if (state == 's') {
                    ++rhsnz;  // a zero kept by KZC counts too
                    out.add_to_rhs(value, r, j);
                    // A zero entry or a zero shock is left off the work file, though the entry has
                    // been counted in rhsnz.
                    if (a.strhs && value != 0.0f && s.xshock(j) != 0.0f) out.record(value, r, j, strhnz);
                }
            } while (advance(el, size, row_levels, levels - 1));
        } while (advance(el, size, 0, row_levels - 1));
    }

    // Spilled entries are included, because append advances the count before it chooses between
    // store and spill.
    const int32_t smnz = store.eqnz - oreqnz;
    // The table keeps the number of entries of this submatrix, those for the right-hand sides
    // included when there is no SVEF. The sum is formed in 64 bits because the two 32-bit counts
    // together could exceed that range.
    mrmgcom1::vars().ceqrinfo(info_at) =
        static_cast<float>(a.svef ? int64_t{smnz} : int64_t{smnz} + rhsnz);
    if (a.echo1) {
        // Under SVEF no entry goes to the right-hand sides, so one count is reported instead of
        // two.
        if (a.svef) {
            mrecnz(smnz, errmes);
        } else {
            mgenz2(smnz, rhsnz, errmes);
        }
        if (timed) {
            float now = 0.0f;
            kvcpu(now, errmes);
            kv_output::kv_to_out('t', 0, " [CPU time is ", m_str::str_from_re(now - cpu_start, "F12.2"), " seconds.]");
        }
    }
}
