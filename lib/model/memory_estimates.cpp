/*
 * Adds up how many bytes the arrays of a run take and keeps the sums in one shared estimates
 * object. mgmem1 and mgmem2 work alike: they count integers, reals and single bytes apart,
 * multiply the first two by their word sizes and store the sum as a float. mgmem1 also reads the
 * run settings in pvinc1 and the coefficient totals in pvinc4, so both have to be filled before it
 * is called. Several of its named parts overlap, so adding them all up counts memory twice. Debug
 * switch 96 decides whether figures are printed; they are stored either way.
 */
#include "model/memory_estimates.h"

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "model/string_store.h"

namespace mgmemwf {

// The object is built on the first call and lives on, so what mgmem1 and mgmem2 store can be read
// by code that runs later.
estimates& memory() {
    static run_state::registered<estimates> e;
    return e;
}

}  // namespace mgmemwf

namespace {

// These are 1/1048576 and 1/1024, exact powers of two, so the scaling itself adds no rounding:
// 2097152 bytes come out as 2 megabytes.
constexpr float per_megabyte = 9.5367431640625E-07f;
constexpr float per_kilobyte = 0.0009765625f;

bool known_caller(std::string_view routine, std::string_view caller) {
    if (caller == "mg" || caller == "pv") return true;
    termination::error_stop(routine, "E-Unexpected CALLER", termination::internal_error);
}

m_str::str megabytes(float bytes) {
    return m_str::str_from_re(bytes * per_megabyte);
}

// For these two methods mgmem1 counts mmsbt + 3 reals per component in sol1mem instead of 2. The
// comparison is exact, so the name must be in lower case.
bool extrapolating_method() {
    const std::string_view method = fixed::trim(pvinc1::run().method);
    return method == "gragg" || method == "midpt";
}

// The parts behind tmem1, for the debug report.
struct mgmem1_parts {
    // A part whose block in mgmem1 is skipped is reported as 0: the row, column, mmlist and mco
    // parts without doeqmd, the mmshk and levres parts when there is neither a simulation nor
    // shocks.
    float xmnrowmem = 0, xmncolmem = 0, mmlistmem = 0, mcomem = 0, xbncolmem = 0, mmshkmem = 0, levresmem = 0;
    float mmlvalmem = 0, simwkmem = 0, sim1mem = 0;
};

// Takes some figures from the shared estimates and the others from p, so mgmem1 has to finish both
// before calling it.
void print_mgmem1(const mgmem1_args& a, const mgmem1_parts& p) {
    const auto& e = mgmemwf::memory();
    kv_output::kv_to_out('t', 0,
                         "\\\\n Memory required for coefficient and sim-related\\\\n  arrays (MGMEM1 part) in this "
                         "program will be\\\\n   approximately ",
                         megabytes(e.tmem1), " MB (megabytes).");
    kv_output::kv_to_out('t', 0, "  [This includes ", megabytes(e.coeffmem), " MB for the Coefficients and\\\\n   ",
                         megabytes(e.updatedcoeffmem), " MB for the Updated Coefficients.]");
    if (pvinc1::run().pgdsim) {
        kv_output::kv_to_out('t', 0, "  [It also includes ", megabytes(e.variablesmem), " MB for the Variables.]");
    }
    if (a.doeq) kv_output::kv_to_out('t', 0, "  [This does NOT include memory related to MMNZ,MMNZ1.]");
    kv_output::kv_to_out('t', 0, "  [Some of the associated arrays may not have been allocated memory at this\\\\n   point.]");
    const struct {
        const char* label;
        float bytes;
    } lines[] = {
        {"XMNROWMEM", p.xmnrowmem}, {"XMNCOLMEM", p.xmncolmem}, {"MMLISTMEM", p.mmlistmem}, {"MCOMEM", p.mcomem},
        {"XBNCOLMEM", p.xbncolmem}, {"MMSHKMEM", p.mmshkmem}, {"DIMMVMEM", e.dimmvmem}, {"VNFGAMEM", e.vnfgamem},
        {"LEVRESMEM", p.levresmem}, {"SOL1MEM", e.sol1mem}, {"MSTSOLMEM", e.mstsolmem}, {"MMLVALMEM", p.mmlvalmem},
        {"SIMWKMEM", p.simwkmem}, {"FormulasMem", e.formulasmem}, {"LUSolveMemExcMMNZ", e.lusolvememexcmmnz},
        {"BacksolveMem", e.backsolvemem}, {"UpdateMem", e.updatemem}, {"ExtrapMem", e.extrapmem},
        {"UnShareableTGMem1", e.unshareabletgmem1}, {"SubmatricesMem", e.submatricesmem}, {"Sim1Mem", p.sim1mem},
    };
    for (const auto& l : lines) {
        kv_output::kv_to_out('t', 0, "   ", l.label, " = ", megabytes(l.bytes), " MB (", m_str::str_from_re(l.bytes),
                             " bytes)");
    }
}

// F10.2 (F10.1 from 10000 on), left-adjusted.
std::string left_adjusted(float value) {
    const std::string text = fortran_format::format_real(value < 10000.0f ? "F10.2" : "F10.1", value);
    // For a text of blanks the search gives npos, which substr would reject with an exception; the
    // minimum turns it into the text's length and the result is empty.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

void mgmem1(const mgmem1_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGMEM1"};
    kv_callinfo::call_frame frame(name);
    if (!known_caller("MGMEM1", a.caller)) return;
    // Bytes per real and per integer, 4 each before kvbnf1 is asked. They are copied to floats
    // below so that the products are not formed in 32-bit integers.
    int32_t ri = 4;
    int32_t ii = 4;
    kvbnf1("chprl", ri, errmes);
    kvbnf1("chpi", ii, errmes);
    const float r = static_cast<float>(ri);
    const float i = static_cast<float>(ii);
    const auto& pre = pvinc4::vars();
    auto& e = mgmemwf::memory();
    const bool pgdsim = pvinc1::run().pgdsim;
    // rc counts reals, ic integers and cb plain bytes. They grow through the branches below and
    // become bytes in tmem1, so a new array must be added to the right counter as well as to its
    // named part.
    float rc = static_cast<float>(pre.tprcmdouble);
    float ic = static_cast<float>(pre.tpicmdouble);
    float cb = 0;
    // The estimates outlive the call, so these three are cleared here: the branch that sets them
    // is skipped when there is neither a simulation nor shocks.
    e.mstsolmem = 0;
    e.vnfgamem = 0;
    e.dimmvmem = 0;
    mgmem1_parts p;
    const double ncol = a.xmncoldouble;
    const double nrow = a.xmnrowdouble;
    const double ncomp = a.xmcompdouble;
    const float sbt = static_cast<float>(a.mmsbt);
    if (a.doeqmd) {
        cb = static_cast<float>(5 * ncol + (sbt + 1) * ncol);
        // With 100 columns, mmsbt 0 and 4-byte words this is (8 + 6 + 12 + 0) * 100 + 1 = 2601
        // bytes.
        p.xmncolmem = static_cast<float>((2 * i + 6 + 3 * r + sbt) * ncol + 1);
        ic += static_cast<float>(2 * ncol + 1 + 4 * (ncol + 1));
        p.xmnrowmem = static_cast<float>((sbt + 1) * r * nrow + i);
        rc += static_cast<float>((sbt + 1) * nrow + 4 * ncol + 2 * ncomp);
        p.mmlistmem = static_cast<float>(4 * (ncol + 1) * i);
        p.mcomem = static_cast<float>(ncomp * (3 * i + r));
    }
    const float xbncol = static_cast<float>(a.xbncol);
    float li = 26;
    float lr = 5;
    if (pgdsim || a.doshck) {
        const float s = static_cast<float>(ncol - nrow + ncomp + 1);
        rc += s;
        p.mmshkmem = s * r;
        if (pgdsim) rc += static_cast<float>(a.tpucm);
        const float mstsol = (sbt + 1) * xbncol * static_cast<float>(a.nmstsl);
        rc += static_cast<float>(a.xsmres) + 2 * xbncol + static_cast<float>(a.newterr_dim) + mstsol;
        e.mstsolmem = mstsol * r;
        // A single step without automatic accuracy needs one entry, otherwise there is one per
        // component. The counters repeat the named parts: the 7 bytes in cb are the 6 of vnfgamem
        // plus 1 of dimmvmem. With 4-byte words dimmvmem is 21 bytes here, and 2100 in the other
        // branch for 100 components.
        if (a.nsint < 2 && !a.autacc) {
            e.vnfgamem = 6;
            cb += 7;
            e.dimmvmem = i + 1 + 4 * r;
            rc += 4;
            ic += 1;
        } else {
            e.vnfgamem = 6 * xbncol;
            cb += 7 * xbncol;
            e.dimmvmem = 4 * xbncol * r + xbncol * i + xbncol;
            rc += 4 * xbncol;
            ic += xbncol;
        }
        const float levels = pgdsim ? xbncol : 1;
        rc += levels;
        p.levresmem = levels * r;
        const float k = extrapolating_method() ? sbt + 3 : 2;
        rc += k * xbncol;
        e.sol1mem = k * xbncol * r;
        if (pgdsim) {
            if (extrapolating_method()) rc += static_cast<float>(a.xrcow);
            // Replaces the small fixed counts, which stay in force when shocks are checked without
            // a simulation. For 1000 rows with scaling and 4-byte words, 19007 integers and 13000
            // reals give lu = 128028 bytes.
            li = static_cast<float>(19 * nrow + 7);
            lr = static_cast<float>((a.scaleq ? 13 : 11) * nrow);
        }
    }
    const float tlval = static_cast<float>(a.tlval);
    const float lu = li * i + lr * r;
    e.tmem1 = cb + (li + ic) * i + (rc + lr + 4 * tlval) * r;
    e.coeffmem = static_cast<float>(r * pre.tprcmdouble + i * pre.tpicmdouble);
    e.updatedcoeffmem = pgdsim ? static_cast<float>(a.tpucm) * r : 0;
    e.formulasmem = e.coeffmem + e.updatedcoeffmem;
    e.variablesmem = r * static_cast<float>(a.xsmres);
    e.updatemem = e.formulasmem + e.variablesmem;
    // The groups from here on share members: mstsolmem, for one, is in this sum and in the next
    // two.
    e.lusolvememexcmmnz = lu + e.mstsolmem;
    e.backsolvemem = e.coeffmem + e.variablesmem + e.dimmvmem + e.sol1mem + e.mstsolmem;
    e.extrapmem = e.mstsolmem + e.dimmvmem + e.vnfgamem;
    e.submatricesmem = p.mcomem;
    p.xbncolmem = 2 * xbncol * r;
    p.mmlvalmem = 4 * tlval * r;
    p.simwkmem = static_cast<float>(ncol * (i + 5 + 4 * r));
    p.sim1mem = lu;
    // What remains of the total once the named groups are taken off. lu is used rather than
    // lusolvememexcmmnz because the latter contains mstsolmem, which is already subtracted;
    // likewise updatemem already covers the coefficients.
    e.unshareabletgmem1 = e.tmem1 - e.updatemem - (e.mstsolmem + e.dimmvmem + e.vnfgamem + e.sol1mem) -
                          (lu + p.simwkmem + p.xbncolmem + p.mmlvalmem) - p.mcomem;
    if (mgdebg::is_on(96)) print_mgmem1(a, p);
}

void mgmem2(const mgmem2_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGMEM2"};
    kv_callinfo::call_frame frame(name);
    if (!known_caller("MGMEM2", a.caller)) return;
    int32_t ri = 4;
    int32_t ii = 4;
    kvbnf1("chprl", ri, errmes);
    kvbnf1("chpi", ii, errmes);
    // Same scheme as mgmem1, but in 32-bit integers: ic integers, cb bytes and, further down, rc
    // reals. The sum becomes a float at the end.
    int32_t ic = 16 * a.numcs + a.tcsmvc + a.xnumig + a.xcsrig + 8 * a.xnumst + 4 * a.xnumss + a.ncsstn + a.xnumwr +
                 10 * a.numrd + 2 * a.xnumfl;
    int32_t cb = 96 * a.numcs + 3 * a.xnumig + 104 * a.xnumst + 4 * a.xnumwr + 72 * a.numrd + 1231 * a.xnumfl;
    if (a.doeq) {
        ic += 14 * a.numvc + a.nvcstn + 4 * a.numeq + a.neqstn + 7 * a.numcvc;
        cb += 114 * a.numvc + 102 * a.numeq + 31 * a.numcvc;
    }
    if (a.pgdsim) {
        ic += 3 * a.numbvc + a.xcvcsn + a.xbvcsn;
        cb += 29 * a.numbvc;
    }
    int32_t rc = 0;
    // The interpreter has arrays of its own, and reals are counted for it alone: dmmtog 10 and
    // mxpvrs 5 give 55.
    if (a.caller == "pv") {
        rc = a.dmmtog * a.mxpvrs + a.mxpvrs;
        ic += (a.mxpvlg + a.mxpvis) * a.dmmtog + a.mxpvin + a.mxpvic;
        cb += 2 * a.mxpvop;
    }
    auto& e = mgmemwf::memory();
    e.tmem2 = static_cast<float>(ic * ii + rc * ri + cb);
    if (!mgdebg::is_on(96)) return;
    // Picks the unit for the report: 500000 bytes print as 488.28 KB, 2097152 bytes as 2.00 MB.
    const bool kilobytes = e.tmem2 <= 999999.0f;
    const std::string amount = left_adjusted(e.tmem2 * (kilobytes ? per_kilobyte : per_megabyte));
    kv_output::kv_to_out('t', 0,
                         "\\\\n Memory required for arrays whose size is \\\\n   determined by the MIRTA file and "
                         "condensation\\\\n  (the MGMEM2 part) in this program will be approximately ",
                         amount, kilobytes ? " KB (kilobytes)." : " MB (megabytes).");
    if (a.doeq) kv_output::kv_to_out('t', 0, "  [This does NOT include memory related to MMNZ,MMNZ1.]");
    kv_output::kv_to_out('t', 0, "  [Some of the associated arrays may not have been allocated memory at this\\\\n   point.]");
}
