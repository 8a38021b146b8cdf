#include "model/statement_plan.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "model/axt_reader_io.h"
#include "model/statement_plan_walk.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "textdata/array_output.h"

namespace statement_plan {

namespace {

constexpr int32_t debug_print_plan = 176;

// The range test checks the initial values of the coefficients that CSRC marks, so the first
// pass calculates them: none may be one that no statement calculates (CSOW).
void refuse_never_calculated_range_tests(int32_t unit, const mrmgcom1::variables& m) {
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        if (m.cscalc(cs) == "n" || !m.csow(cs)) continue;
        axt_read::refuse("MGRFTD", unit, "CSRC",
                         "entry " + std::to_string(cs) + " is \"" + m.cscalc(cs) + "\", a range test of coefficient '" +
                             std::string(fixed::trim(m.csnam(cs))) +
                             "', which header 'CSOW' marks never calculated, where the test checks its initial values");
    }
}

// Whether statement ig lists coefficient cs (a WRITE of a table of coefficients in its columns
// too, as the walk takes them).
bool lists(const walk& w, const mrmgcom1::variables& m, int32_t ig, int32_t cs) {
    for (int32_t k = 1; k <= m.ncsrig(ig); ++k)
        if (w.entry(ig, k) == cs) return true;
    if (m.igtp(ig) != "wr") return false;
    const int32_t wrno = m.igtbn(ig);
    const bool of_coefficients = m.wrvltp(wrno) == "T" || m.wrvltp(wrno) == "c";
    if (!of_coefficients || m.wrtabletype(wrno) == "n") return false;
    for (const int32_t column : mrmgcom1::table_columns(wrno))
        if (column == cs) return true;
    return false;
}

// A statement carried out takes the coefficients it lists: none may be one that no statement
// calculates (CSOW), whose values the pass would not have.
void refuse_never_calculated_needs(int32_t unit, const walk& w, const mrmgcom1::variables& m) {
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        if (!m.csow(cs) || m.cscalc(cs) == "n") continue;
        for (int32_t ig = 1; ig <= m.numig; ++ig) {
            if (m.doig(ig) != "y" || !lists(w, m, ig, cs)) continue;
            axt_read::refuse("MGRFTD", unit, "CSRI",
                             "statement " + std::to_string(ig) + " (line " + std::to_string(m.iglno(ig)) +
                                 "), carried out in this pass, lists coefficient '" +
                                 std::string(fixed::trim(m.csnam(cs))) +
                                 "', which header 'CSOW' marks never calculated");
        }
    }
}

// What the pass needs whatever the statements say: range-tested, set-mapping, file,
// levels, work-file and submatrix coefficients.
void seed_needs(const pass_view& pass, walk& w, mrmgcom1::variables& m) {
    const request& r = pass.r;
    // A model without coefficients has no letters to read, and its table file no CSRC.
    if (pass.fstpas && r.inrtst && m.numcs > 0) {
        axt_read::texts("MGRFTD", r.axtun, "CSRC", m.cscalc, m.numcs);
        refuse_never_calculated_range_tests(r.axtun, m);
    }

    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        if (!w.is_set_mapping(cs) || m.csmptp(cs)[1] != 'p') continue;
        const bool postsim = m.cspostsim(cs) == "y";
        if (postsim ? (r.postsimpass2 || r.postsimpass3) : (pass.fstpas || r.prelim)) w.need(cs);
    }

    if (r.alluc1 || r.alluc2) {
        const int32_t upto = r.slcasc ? m.numcs : r.numucs;
        for (int32_t cs = 1; cs <= upto; ++cs) {
            if (m.csow(cs)) continue;
            if (r.alluc2 || m.cspostsim(cs) == "n") w.need(cs);
        }
    }

    if (pass.fstpas && (r.dolev || mgbas1::vars().homotypetocheck != " ")) {
        for (int32_t vc = 1; vc <= m.numvc; ++vc) w.need(m.vclev(vc));
    }

    if (r.prelim || pass.any_postsim) return;
    if (r.pgdsim) {
        for (int32_t cs = 1; cs <= m.numcs; ++cs)
            if (m.csnud(cs) == "y") w.need(cs);
    }
    if (r.doeq) {
        int32_t pos = 0;  // the variables' submatrix coefficients come one variable after another
        for (int32_t vc = 1; vc <= m.numvc; ++vc) {
            if (m.smnd(vc) == "y")
                for (int32_t k = 1; k <= m.ncsmvc(vc); ++k) w.need(m.csmvc(pos + k));
            pos += m.ncsmvc(vc);
        }
    }
}

// READs with two list entries and the same second entry are read together: from the last
// statement to the first, a carried-out one carries out the others (only earlier ones in
// the first pass).
void pair_reads(const pass_view& pass, walk& w, mrmgcom1::variables& m) {
    const auto paired = [&](int32_t ig) { return m.igtp(ig) == "rd" && m.ncsrig(ig) == 2; };
    for (int32_t ig = m.numig; ig >= 1; --ig) {
        if (!paired(ig) || m.doig(ig) != "y") continue;
        const int32_t upto = pass.r.prelim ? m.numig : ig - 1;
        for (int32_t k = 1; k <= upto; ++k)
            if (paired(k) && w.entry(k, 2) == w.entry(ig, 2)) set_letter(m.doig(k), 'y');
    }
}

// Preliminary pass and post-simulation pass 2: an ASSERTION or WRITE runs once every
// coefficient it needs is computed in the pass. True when a statement turned to "y".
bool forward_check(const pass_view& pass, walk& w, mrmgcom1::variables& m) {
    const request& r = pass.r;
    bool found = false;
    for (int32_t ig = 1; ig <= m.numig; ++ig) {
        const bool wrong_part = (m.igpostsim(ig) == "y") == r.prelim;
        const int32_t first = w.own_coefficient(ig);
        char letter = ' ';  // left as it is
        if (m.igtp(ig) == "fm" && first == -100) {
            letter = 'y';
            if (wrong_part || mgbas1::vars().doasch == "n") letter = 'n';
            for (int32_t k = 2; k <= m.ncsrig(ig) && letter == 'y'; ++k) {
                const int32_t cs = w.entry(ig, k);
                const bool counts = cs > 0 && (r.prelim || m.cspostsim(cs) == "y");
                if (counts && !w.needed(cs)) letter = 'n';
            }
        } else if (m.igtp(ig) == "wr") {
            if (wrong_part || !r.dowr) {
                letter = 'n';
            } else if (first > 0) {
                letter = w.needed(first) ? 'y' : 'n';
            }
        }
        if (letter == ' ') continue;
        if (letter == 'y' && m.doig(ig) != "y") found = true;
        set_letter(m.doig(ig), letter);
    }
    return found;
}

}  // namespace

}  // namespace statement_plan

void mgrftd(const statement_plan::request& r, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRFTD"};
    kv_callinfo::call_frame frame(name);
    using namespace statement_plan;
    const axt_read::echo_off echo;

    if (r.prelim && r.doalli) {  // the driver never asks for both: its preliminary pass keeps its plan
        fixed::assign(errmes, "E-PRELIM/DOALLI problem");
        termination::error_stop("MGRFTD", errmes, termination::internal_error);
    }
    auto& m = mrmgcom1::vars();
    for (int32_t ig = 1; ig <= m.numig; ++ig) set_letter(m.doig(ig), 'n');
    for (int32_t cs = 1; cs <= m.numcs; ++cs) set_letter(m.cscalc(cs), 'n');

    const pass_view pass(r);
    try {
        walk w(pass, m);
        seed_needs(pass, w, m);
        const bool repeat = r.prelim || r.postsimpass2;
        bool found = false;
        do {
            w.run();
            if (pass.fstpas || r.prelim) pair_reads(pass, w, m);
            found = repeat && forward_check(pass, w, m);
        } while (found);
        refuse_never_calculated_needs(r.axtun, w, m);
    } catch (const plan_fault& fault) {
        // Each fault is a column of the table file that the walk cannot take (statement kinds,
        // their coefficient lists and letters), some not checked as the file is read.
        kv_output::kv_to_out('t', 0, " %% The statements of the description files ", mgbas1::description_files(),
                             " do not fit together (headers IGTP, NCSR, CSRI and the statements' own of the auxiliary"
                             " table file): the files are damaged. Run the program with its own description files.");
        fixed::assign(errmes, fault.message);
        termination::error_stop("MGRFTD", errmes, termination::reached_by_input);
    }

    if (mgdebg::is_on(debug_print_plan)) {
        kv_output::kv_to_out_1('t', 0, "DOIG values at end of MGRFTD:");
        kvtoac('t', 0, m.doig.store(), 1, m.numig, errmes);
    }
}
