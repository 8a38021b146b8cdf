/*
 * Collects from the run's tables what the homogeneity test needs and passes it to
 * homotest::mghomot in one call. The variables come first, the condensed ones with their column
 * counts and, where the chosen test moves them, their levels values; then come the equation blocks
 * and the matrix. The coefficients and row numbers are passed as views of the store and not as
 * copies, so the store must still hold the step's LHS when the test is run. A letter other than
 * 'n' or 'r' ends the routine before any table is read.
 */
#include "stepsolve/homogeneity_test_step.h"

#include <algorithm>
#include <vector>

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/numbers_text.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "files/file_suffixes.h"
#include "model/solution_storage.h"
#include "rungekutta/header_sets.h"
#include "rungekutta/homotest.h"
#include "simfiles/row_names.h"
#include "sparselu/mgmnz.h"
#include "statements/coefficient_views.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

// An empty text gives a blank, which matches none of the letters compared with here.
char letter(const std::string& s) { return s.empty() ? ' ' : s[0]; }

// The levels values of a change variable: a coefficient's values or one literal value.
void levels_of(int32_t vcno, homotest::variable& v, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The sign tells the source: 1 to numcs is a coefficient's number, and a negative value means
    // that the literal text in vclevc applies. Zero, or a number above numcs, leaves the variable
    // without levels.
    const int32_t lev = m.vclev(vcno);
    if (lev > 0 && lev <= m.numcs) {
        coefficient_views::flat_values values;
        coefficient_views::fetch("cs", lev, values, errmes);
        v.has_levels = true;
        // Doubles are used only when they are in use for the run and were in fact delivered;
        // otherwise the single precision values are widened.
        v.levels_double = mgbas1::vars().usedoublec && !values.doubles.empty();
        if (v.levels_double) {
            v.levels.assign(values.doubles.begin(), values.doubles.end());
        } else {
            for (const float x : values.reals) v.levels.push_back(static_cast<double>(x));
        }
        // Fewer values than columns would leave columns without a level.
        if (static_cast<int32_t>(v.levels.size()) < v.ncols) v.levels.resize(static_cast<std::size_t>(v.ncols), 0.0);
    } else if (lev < 0) {
        bool ok = false;
        float value = 0.0f;
        kvchtr(fixed::trim(m.vclevc(vcno)), ok, value, errmes);
        // A literal that is not a number gives no levels value: the variable is not tested.
        if (!ok) return;
        v.has_levels = true;
        v.constant_levels = true;
        // One element stands for all columns, so a reader must look at constant_levels before
        // indexing levels by column.
        v.levels = {static_cast<double>(value)};
    }
}

std::string report_file(char test, std::string& errmes) {
    std::string root;
    if (pvinc1::run().pgdsim) {
        root = std::string(fixed::trim(mgbas1::vars().slnfil));
        kvomsf(root, file_suffix("sln", errmes), errmes);
    } else {
        root = std::string(fixed::trim(kvbas1_variables::vars().cmdfil));
        const std::size_t dot = root.rfind('.');
        // A dot counts as the start of a suffix only if no slash follows it: "run/model.cmf"
        // becomes "run/model", while "dir.v2/model" stays whole.
        if (dot != std::string::npos && root.find('/', dot) == std::string::npos) root.erase(dot);
    }
    return homotest::report_file_name(root, test);
}

}  // namespace

void homogeneity_test_of_first_step(std::string_view prognv, std::string& errmes) {
    const char test = letter(mgbas1::vars().homotypetocheck);
    if (test != 'n' && test != 'r') return;
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    std::vector<homotest::variable> vars;
    int32_t k = 0;
    for (int32_t vcno = 1; vcno <= m.numvc; ++vcno) {
        homotest::variable v;
        v.name = m.vcnam(vcno);
        v.vcstat = letter(m.vcstat(vcno));
        v.vpq = letter(m.vcvpqtype(vcno));
        if (v.vcstat == 'c') {
            // k numbers the condensed variables alone and indexes cvctp and cvcncp, while vcno
            // indexes the tables of all variables. With statuses c, b, c the third variable has k
            // = 2. The check against numcvc comes before those two tables are read.
            ++k;
            if (k > c.numcvc) {
                fixed::assign(errmes, "E-KCVC/NUMCVC problem");
                termination::error_stop("MGHOMOT", errmes, termination::internal_error);
            }
            v.type = letter(c.cvctp(k));
            v.ncols = c.cvcncp(k);
            // Test 'n' moves values and prices, test 'r' values and quantities. Variables with the
            // letter n or u get no levels under either test.
            const bool moves = v.vpq == 'v' || (test == 'n' && v.vpq == 'p') || (test == 'r' && v.vpq == 'q');
            if (v.type == 'c' && moves) levels_of(vcno, v, errmes);
        }
        vars.push_back(v);
    }
    // Catches the opposite case, fewer condensed variables in the model tables than numcvc says.
    if (k != c.numcvc) {
        fixed::assign(errmes, "E-KCVC/NUMCVC problem");
        termination::error_stop("MGHOMOT", errmes, termination::internal_error);
    }
    std::vector<homotest::block> blocks;
    for (int32_t e = 1; e <= m.numeq; ++e) {
        homotest::block b{std::string(m.eqnam(e)), letter(m.eqstat(e)), m.neq(e), m.eqnind(e), {}};
        // For other blocks args stays empty while nargs keeps its count, so the size of args must
        // not be taken for the number of arguments.
        if (b.eqstat == 'c' && b.nargs <= homotest::max_header_arguments) {
            b.args = header_sets::arguments_of(b.nargs, m.eqstnp(e), m.eqstn.store(), errmes);
        }
        blocks.push_back(std::move(b));
    }
    auto& st = mgmnz::vars();
    // The arrays have room beyond the entries in use, so the views are cut to the first eqnz.
    const auto nz = static_cast<std::size_t>(st.eqnz);
    homotest::lhs lhs;
    lhs.eqcoef = std::span<const float>(st.eqcoef.view()).first(nz);
    lhs.eqrow = std::span<const int32_t>(st.eqrow.view()).first(nz);
    lhs.colptr = pvinc5::sol().colptr.store();
    lhs.totrow = pvinc1::run().totrow;
    lhs.totcol = pvinc1::run().totcol;
    const auto row_text = [&errmes](int32_t row) {
        std::string chr(512, ' ');
        // kveqn0 fills the blank buffer and sets the length of the text; a negative length is
        // treated as empty.
        int32_t lchar = 0;
        kveqn0(row, chr, lchar, errmes);
        return chr.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
    };
    homotest::mghomot(test, vars, blocks, lhs, row_text, report_file(test, errmes), std::string(prognv), errmes);
}
