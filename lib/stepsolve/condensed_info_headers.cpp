/*
 * Gathers the variables or equation blocks chosen by status letter from the model tables and hands
 * them to the routines that write the header records. Both public routines work alike: one pass
 * over all objects fills parallel lists in a selection, the set numbers are then translated if
 * asked for, and the lists are written. The argument sets of all objects lie end to end in one
 * table, so each pass must also step over the objects it does not select. A pass that selects
 * nothing ends in an internal error before anything is written.
 */
#include "stepsolve/condensed_info_headers.h"

#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "sets/set_bounds.h"
#include "simfiles/model_info_headers.h"
#include "tables/mrmgcom1.h"

namespace {

[[noreturn]] void internal(std::string_view caller, const std::string& text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// An equation has a size only when its letter of header EQPG is y, and the table file's reader
// checks that letter and the status (EQST) each alone: an equation neither condensed nor
// backsolved with the letter y is a damaged table file, the user's to replace.
[[noreturn]] void refuse_equation_letter(int32_t e, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    kv_output::kv_to_out('t', 0, " %% Headers 'EQST' and 'EQPG' of the auxiliary table file: equation '",
                         std::string(fixed::trim(t.eqnam(e))), "' has status '", std::string(fixed::trim(t.eqstat(e))),
                         "' and letter '", std::string(fixed::trim(t.eqpgch(e))),
                         "'; an equation neither condensed nor backsolved has the letter 'n'.");
    error_text::stop_with_errmes("MGWCEI", "E-Expected EQSZ = 0", termination::reached_by_input, errmes);
}

// The selected objects' entries, in object order.
struct selection {
    // The lists run in parallel, one entry for each selected object, except sets, which holds nind
    // entries for each object end to end: nind of {2, 1} goes with three entries in sets. The
    // variables' pass leaves name and size empty, and the equations' pass leaves status and type
    // empty.
    int32_t count = 0;
    std::vector<int32_t> nind, sets, size;
    std::vector<std::string> name, label, status, type;
};

// Takes object i's argument sets from the running position of all objects' sets.
void take_sets(selection& s, const mrmgcom1::column<int32_t>& stn, int32_t first, int32_t nind) {
    for (int32_t j = 0; j < nind; ++j) s.sets.push_back(stn(first + j));
}

// Set numbers among the sets outside the post-simulation part.
void renumber_sets(selection& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    // ordsetno is indexed by the old set number. The replacement is made in place, so it must run
    // just once for a selection: a second pass would look up numbers that are already translated.
    mrmgcom1::column<int32_t> ordsetno;
    ordsetno.assign(t.mmnst, 0);
    mgords(t.mmnst, t.numst, t.stpostsim, ordsetno, errmes);
    for (int32_t& set : s.sets) set = ordsetno(set);
}

}  // namespace

void mgwcva(std::string_view action, int32_t lunit, std::string_view writetype, bool ignorepostsimsets,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWCVA"};
    kv_callinfo::call_frame frame(name);
    if (action != "c" && action != "b") internal("MGWCVA", "E-Unexpected ACTION", errmes);
    const auto& t = mrmgcom1::vars();
    const auto selected = [&](int32_t v) { return t.vcstat(v) == "c" || (action == "b" && t.vcstat(v) == "b"); };
    selection s;
    int32_t first = 1;
    for (int32_t v = 1; v <= t.numvc; ++v) {
        if (selected(v)) {
            ++s.count;
            s.nind.push_back(t.vcnind(v));
            s.label.push_back(t.vclb(v));
            take_sets(s, t.vcstn, first, t.vcnind(v));
            s.status.push_back(t.vcstat(v));
            s.type.push_back(t.vcvpqtype(v));
        }
        // Outside the test on purpose: unselected variables own positions in vcstn too. With
        // argument counts 2, 0, 1 the sets start at 1, 3 and 3, whichever variables are selected.
        first += t.vcnind(v);
    }
    if (ignorepostsimsets) renumber_sets(s, errmes);
    if (s.count == 0) internal("MGWCVA", "E-Unexpected TempNUMVC", errmes);
    wrvcal(lunit, writetype, action, s.count, s.nind, static_cast<int32_t>(s.sets.size()), s.sets, s.label, errmes);
    // Action "c" needs no status or type records, as each variable written has status "c".
    if (action != "b") return;
    wrvcst(lunit, writetype, s.count, s.status, errmes);
    putcv(lunit, "VPQT", s.type, s.count, 1, s.count, 1,
          fixed::make("VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", 70), errmes);
}

void mgwcei(int32_t lunit, std::string_view writetype, bool ignorepostsimsets, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWCEI"};
    kv_callinfo::call_frame frame(name);
    const auto& t = mrmgcom1::vars();
    selection s;
    int32_t first = 1;
    for (int32_t e = 1; e <= t.numeq; ++e) {
        const std::string& status = t.eqstat(e);
        if (status == "c") {
            if (t.neq(e) < 0) internal("MGWCEI", "E-Expected EQSZ > 0", errmes);
            ++s.count;
            s.name.push_back(t.eqnam(e));
            s.size.push_back(t.neq(e));
            s.nind.push_back(t.eqnind(e));
            s.label.push_back(t.eqlb(e));
            take_sets(s, t.eqstn, first, t.eqnind(e));
        } else if (status != "b" && t.neq(e) != 0) {
            // Reached only for an equation that is neither "c" nor "b" and yet has a size; a
            // backsolved one passes with whatever size it has.
            refuse_equation_letter(e, errmes);
        }
        first += t.eqnind(e);
    }
    if (ignorepostsimsets) renumber_sets(s, errmes);
    if (s.count == 0) internal("MGWCEI", "E-Unexpected TempNUMEQ2", errmes);
    wreqi(lunit, writetype, s.count, s.name, s.size, s.nind, static_cast<int32_t>(s.sets.size()), s.sets, s.label,
          errmes);
}
