/*
 * Writes a header file with one real figure for each pair of condensed equation block and
 * condensed variable, plus the names that label them. The entry routine picks the file name from
 * its caller, takes a unit, opens the file, and hands that unit to the writers in turn before
 * closing it. The writers read the shared condensation tables directly, so those must be filled
 * before the call. A simulation run also gets the block and variable sizes.
 */
#include "stepsolve/submatrix_info_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgrun1.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "har/putheaders.h"
#include "model/code_generation_state.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller_name = "MGWCEQInfo";

std::string left_adjusted(std::string_view s) {
    // For an all-blank name the search finds nothing; the minimum turns that into the string's
    // length, so substr yields an empty string instead of throwing.
    const std::size_t first = std::min(s.find_first_not_of(' '), s.size());
    return std::string(fixed::trim(s.substr(first)));
}

// The figures with -1 (no submatrix recorded) written as 0, labelled by the names' first
// 12 characters.
void write_figures(int32_t unit, bool compiler, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    const int64_t rows = t.numceq;
    const int64_t cols = c.numcvc;
    std::vector<float> figures;
    // Rows and cols are 64-bit so that their product cannot overflow 32 bits while k runs over the
    // table.
    for (int64_t k = 1; k <= rows * cols; ++k) figures.push_back(t.ceqrinfo(k) == -1.0f ? 0.0f : t.ceqrinfo(k));
    std::vector<std::string> names;
    for (int64_t e = 1; e <= rows; ++e) names.push_back(fixed::make(t.ceqnam(e), 12));
    for (int64_t v = 1; v <= cols; ++v) names.push_back(fixed::make(c.cvcnam(v), 12));
    // The array has two real dimensions; the other five are 1, so the element count stays rows
    // times cols.
    const std::array<int64_t, 7> dims{rows, cols, 1, 1, 1, 1, 1};
    const std::array<int64_t, 7> first{1, 1, 1, 1, 1, 1, 1};
    const std::vector<std::string> setnames{"CondEqNames", "CondVcNames"};
    // Both name sets share one list, equations first, and elad holds where each set starts. With 3
    // equations and 2 variables the list has 5 names and the starts are 1 and 4.
    const std::vector<int32_t> elad{1, static_cast<int32_t>(rows) + 1};
    const std::vector<int32_t> elno{0, 0};
    putheaders::put7re_args a;
    a.unitnr = unit;
    a.header = compiler ? "CLEN" : "CNZ ";
    a.arr = figures;
    a.dimarr = dims;
    a.stposarray = first;
    a.hmtowritearray = dims;
    a.acdim = 2;
    a.csname = "CREQInfo";
    a.ddset = 2;
    a.stname = setnames;
    a.stelst = "kk";
    a.elno = elno;
    a.elad = elad;
    a.mmel = static_cast<int32_t>(names.size());
    a.stel = names;
    const std::string lname = fixed::make(compiler ? "Expression length for each submatrix in condensed system"
                                                   : "Number of nonzeros in each submatrix in condensed system",
                                          70);
    a.lname = lname;
    putheaders::put7re(a, errmes);
}

// Labels in the figures' header are cut to 12 characters, so names that agree that far look alike
// there; here the names come from the tables uncut.
void write_names(int32_t unit, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    putcv(unit, "CENM", t.ceqnam.store(), static_cast<int32_t>(t.ceqnam.size()), 1, t.numceq, 20,
          fixed::make("Equations in condensed system", 70), errmes);
    putcv(unit, "CVNM", c.cvcnam.store(), static_cast<int32_t>(c.cvcnam.size()), 1, c.numcvc, 15,
          fixed::make("Variables in condensed system", 70), errmes);
}

// Only blocks with status "c" count: blocks of 10, 4 and 6 equations with the middle one not "c"
// give NCQB the values 10 and 6.
void write_sizes(int32_t unit, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    std::vector<int32_t> rows;
    for (int32_t e = 1; e <= t.numeq; ++e) {
        if (t.eqstat(e) == "c") rows.push_back(t.neq(e));
    }
    const auto count = static_cast<int32_t>(rows.size());
    putim(unit, "NCQB", rows, count, 1, count, 1,
          fixed::make("Number of equations in each block in condensed system", 70), errmes);
    putim(unit, "NCVB", c.cvcncp.store(), static_cast<int32_t>(c.cvcncp.size()), 1, c.numcvc, 1,
          fixed::make("Number of components in variables in condensed system", 70), errmes);
}

}  // namespace

std::string submatrix_nonzeros_file(std::string_view smzfil) { return left_adjusted(smzfil) + "-CEQNZ.har"; }

void mgwceqinfo(std::string_view caller, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWCEQInfo"};
    kv_callinfo::call_frame frame(name);
    const bool compiler = caller == "mirta";
    std::string file;
    if (compiler) {
        const auto& m = mrcddec::vars();
        // Keeps one character fewer than lmodnm, so 5 keeps 4. The lower bound of 0 matters
        // because a negative length cast to size_t would become huge and take the whole string.
        file = m.modnam.substr(0, static_cast<std::size_t>(std::max(0, m.lmodnm - 1))) + "-ceqexplen.har";
        kv_output::kv_to_out('t', 0,
                             "\\\\nExpression lengths in submatrices in the condensed equation system have been "
                             "written to file ",
                             file);
    } else if (caller == "mg") {
        // Leaves before a unit is taken, so there is nothing to close or give back.
        if (!mgrun1::vars().wrsmz) return;
        file = submatrix_nonzeros_file(mgrun1::vars().smzfil);
    } else {
        error_text::stop_with_errmes(caller_name, "E-Unexpected CALLER: " + std::string(caller),
                                     termination::internal_error, errmes);
    }
    int32_t unit = 0;
    std::string desc = "CEQI  ";
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, file, "new", "header", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes(caller_name, "E-Unable to open CEQInfo file", termination::ordinary_error,
                                     errmes);
    }
    write_figures(unit, compiler, errmes);
    write_names(unit, errmes);
    if (!compiler) write_sizes(unit, errmes);
    clnwhf(unit, "keep", errmes);
    // Pairs with the "new" call above and comes last, as the close still uses the unit number.
    kvuni2("end", unit, desc, errmes);
}
