// Choosing all components of a few variables, or variable by variable, at the terminal.
#include "closure/choice_dialogues.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/component_numbers.h"
#include "closure/user_text_refusals.h"
#include "terminal/prompted_input.h"

namespace {

// Width of the field a name is typed into. chfew first checks that the longest variable name fits.
constexpr int32_t longest_name = 80;

using kv_output::say;

std::string number(int64_t n) { return std::to_string(n); }

// Variables are numbered from 1, the per-variable arrays from 0.
std::size_t at(int32_t v) { return static_cast<std::size_t>(v - 1); }

// " first ", " next ", " last ", or one blank when only one name is asked for.
std::string_view ordinal(int32_t i, int32_t count) {
    // Tested first, as a single name would otherwise be called the first. With three names the
    // words are first, next, last. Each carries its own blanks, because the prompt joins it
    // directly to its neighbours.
    if (count == 1) return " ";
    if (i == 1) return " first ";
    return i == count ? " last " : " next ";
}

}  // namespace

// Chooses whole variables by name. A numcho of 0 means that the number is asked for first. In
// recovery mode the first bad name ends the call with doneok false, and order then holds the
// variables recorded before it.
void chfew(const terminal_choice::marking& m, int32_t numcho, terminal_choice::choice_order& order, bool& doneok,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHFEW"};
    kv_callinfo::call_frame frame(name);
    const auto& t = m.table;
    int32_t longest = 0;
    for (int32_t v = 1; v <= t.nvar; ++v) {
        longest = std::max(longest, static_cast<int32_t>(fixed::trimmed_length(t.name(v))));
    }
    tstlei(longest, longest_name, "E 1 110", errmes);
    order.start();
    if (numcho < 0) error_text::stop_with_errmes("CHFEW", "E-Unexpected NUMCHO", termination::internal_error, errmes);
    const std::string_view olddes = fixed::trim(m.bsdesc);
    const std::string_view newdes = fixed::trim(m.ssdesc);
    int32_t count = numcho;
    if (count == 0) {
        // Counts the variables with at least one component to choose from, which is the highest
        // number the user may ask for. bgcomp must hold an entry for each of the nvar variables.
        const auto available = static_cast<int32_t>(
            std::count_if(m.bgcomp.begin(), m.bgcomp.begin() + t.nvar, [](int32_t c) { return c > 0; }));
        // Nothing to choose from: nothing is asked and nothing chosen.
        if (available > 0) {
            say("\\\\n  Type in the NUMBER of ", olddes, " vector variables you\\\\n   wish to be ", newdes, ".");
            kvbet(1, available, count, errmes);
        }
    }
    if (count > 1) {
        say("\\\\n  Type in the ", number(count), " NAMES of the vectors you want\\\\n   to be ", newdes,
            "    (one per line).");
    }
    doneok = false;
    for (int32_t i = 1; i <= count; ++i) {
        say(" Enter the NAME of the", ordinal(i, count), "vector to be ", newdes, ".");
        std::string answer = fixed::blanks(longest_name);
        kvincs(answer, errmes);
        cai1v2_result r;
        // Action 'a' asks for all components of the named variable, so no component list goes with
        // the request.
        chai1v(m.request(answer, 'a'), r, errmes);
        if (!r.doneok) return end_unless_recovery("CHFEW", errmes);
        const std::string_view vname = fixed::trim(t.name(r.vnum));
        // The name was accepted, but the variable ended up with no chosen components, so it must
        // not count as one of those asked for.
        if (m.sscomp[at(r.vnum)] == 0) {
            say("\\\\n   No components of '", vname, "' are ", newdes, ".");
            return end_unless_recovery("CHFEW", errmes);
        }
        if (r.notnew > 0) {
            say("\\\\n   This is a repetition since vector '", vname, "' has\\\\n    already been chosen to be ", newdes,
                ".");
            return end_unless_recovery("CHFEW", errmes);
        }
        // Comes after the checks for an empty and a repeated choice, so order receives neither.
        order.record(r.vnum, "CHFEW", errmes);
    }
    // Also reached with a count of 0, when there was nothing to choose from.
    doneok = true;
}

// Asks about the variables in table order and repeats the question for one until it is settled.
// Bad input outside recovery mode stops the run, so a normal return has doneok true.
void chsome(const terminal_choice::marking& m, std::span<const int32_t> origli, int32_t totino,
            const terminal_choice::component_work& work, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHSOME"};
    kv_callinfo::call_frame frame(name);
    const auto& t = m.table;
    const std::string_view olddes = fixed::trim(m.bsdesc);
    const std::string_view newdes = fixed::trim(m.ssdesc);
    bool fullp = true;
    // Decides between the full instructions and the one-line prompt.
    kvfprt(fullp, errmes);
    say("\\\\n What follows is a list of all the ", olddes, " variables.");
    if (fullp) {
        say("\\\\n In each case type:     a, s or n     and RETURN\\\\n depending on whether you wish  ALL, SOME or "
            "NONE  of the");
        say(" ", olddes, " components of this variable to\\\\n  be ", newdes, ".");
        say(" (Alternatively, type:   w   and RETURN  to find out  which are the ");
        say("  ", olddes, " components of this variable.");
    } else {
        say("   In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which \\\\n     are to be ", newdes, ".");
    }
    say(" ");
    // With no variable to ask about, the (empty) choice is settled.
    doneok = true;
    int32_t nlistu = 0;  // entries of origli before the variable's own
    for (int32_t v = 1; v <= t.nvar; ++v) {
        const int32_t available = m.bgcomp[at(v)];
        // Nothing to offer, so the choice is set to none without a question. nlistu needs no
        // change, since such a variable has no entries in origli.
        if (available == 0) {
            m.sscomp[at(v)] = 0;
            continue;
        }
        const std::string_view vname = fixed::trim(t.name(v));
        say(vname);
        std::string answer(1, ' ');
        // Left only by the answer n or by a request that chai1v completes. An answer of w lists
        // the components and asks again.
        while (true) {
            ansck(answer, "asnw", errmes);
            if (answer[0] == 'n') {
                m.sscomp[at(v)] = 0;
                break;
            }
            if (answer[0] == 'w') {
                avlc(olddes, t, v, m.bgcomp, totino, origli, nlistu, m.llinew, errmes);
                say(" Now enter a response  (a/s/n)  for variable '", vname, "'.");
                continue;
            }
            int32_t ncmp = 0;
            // Stays true for the answer a, which needs no component numbers, so that answer goes
            // straight to chai1v with ncmp 0.
            bool given = true;
            if (answer[0] == 's') chgcn(vname, available, newdes, work, m.llinew, ncmp, given, errmes);
            if (given) {
                cai1v2_result r;
                chai1v(m.request(t.name(v), answer[0], work.comps, work.skcomp, ncmp), r, errmes);
                // chai1v is given a name, not a number, so this checks that it worked on the
                // variable being asked about.
                tsteqi(r.vnum, v, "E 1 200", errmes);
                if (r.doneok) break;
            }
            // Reached when the numbers were not given or the request failed. Only recovery mode
            // lets the user try again, and the whole question is repeated, not just the part that
            // failed.
            bool isrec = false;
            kvrec(isrec, errmes);
            // An error from kvrec itself ends the run as an ordinary error; bad input without
            // recovery ends it with the code for unexpected input.
            if (fixed::begins_with(errmes, 'E')) termination::error_stop("CHSOME", errmes, termination::ordinary_error);
            if (!isrec) termination::error_stop("CHSOME", errmes, termination::unexpected_input);
            say(" Please enter the information for variable '", vname, "' again.");
            say(" Begin by entering again the response (a/s/n/w) for this variable.");
        }
        // origli has entries only for variables that are partly available. With sizes 4, 3, 5 and
        // 4, 2, 5 available, the entries ahead of each variable number 0, 0 and 2. This must
        // follow the questions, since avlc needs the count before the variable's own entries.
        if (available < t.size(v)) nlistu += available;
    }
}

// Asks how many components are wanted, then has rdcmp read that many numbers into the work array
// after its first skcomp entries. chsome passes the same array and skcomp on to chai1v.
void chgcn(std::string_view vname, int32_t ncomp0, std::string_view desc, const terminal_choice::component_work& work,
           int32_t llinew, int32_t& ncmp, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHGCN"};
    kv_callinfo::call_frame frame(name);
    const std::string_view d = fixed::trim(desc);
    // A variable over an empty set has no components to choose some of.
    if (ncomp0 < 1) {
        say("\\\\n Variable '", fixed::trim(vname), "' has no components to set ", d, ".");
        ncmp = 0;
        doneok = false;
        return;
    }
    say("\\\\n Type in the NUMBER of components of '", fixed::trim(vname), "' you wish to set ", d, ".");
    kvbet(1, ncomp0, ncmp, errmes);
    say("\\\\n Type in the ", number(ncmp), " ACTUAL COMPONENT(S) of '", fixed::trim(vname), "' you wish to set ", d,
        ".");
    std::string reply = "  ";
    rdcmp(work.comps, work.dname, ncmp, work.skcomp, llinew, reply, errmes);
    // A reply of "no" from rdcmp means the numbers were not given; chsome then treats the answer
    // as failed.
    doneok = reply != "no";
}

// Shows which components of one variable can be chosen. nlistu must be the number of list entries
// ahead of this variable's own, as chsome counts them.
void avlc(std::string_view desc, const closure_tables::variable_table& table, int32_t wanted,
          std::span<const int32_t> comp, int32_t totlis, std::span<const int32_t> list, int32_t nlistu, int32_t llinew,
          std::string& errmes) {
    static const kv_callinfo::routine_name name{"AVLC"};
    kv_callinfo::call_frame frame(name);
    (void)totlis;
    const int32_t available = comp[at(wanted)];
    const int32_t size = table.size(wanted);
    // The texts below assume 1 <= available <= size. chsome keeps to this by skipping variables
    // with nothing available.
    tstlei(1, available, "E 1 110", errmes);
    tstlei(available, size, "E 1 120 ", errmes);
    const std::string_view vname = fixed::trim(table.name(wanted));
    const std::string_view d = fixed::trim(desc);
    say(" ");
    if (available == size) {
        // A blank description or "original" names no selection worth stating, so only the number
        // of components is given.
        if (!d.empty() && d != "original") {
            say(" All ", number(size), " components of variable '", vname, "' are\\\\n     ", d, ".");
        } else {
            say(" Variable '", vname, "' has ", number(size), " components.");
        }
    } else {
        say(" Just ", number(available), " of the ", number(size), " components of variable '", vname, "' are\\\\n   ",
            d, ". These are components numbered:");
        // Only this branch reads list, as a fully available variable has no entries there. With
        // nlistu 2 and 3 available, its numbers are entries 3 to 5.
        prcmp(0, list, available, nlistu, llinew, errmes);
    }
    say(" ");
}
