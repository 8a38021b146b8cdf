/*
 * Turns set sizes kept from an earlier run into this run's upper bounds and numbers the sets that
 * take part in the ordering. The two routines share no state and work on 1-based columns that the
 * caller hands in. Bad input ends the run.
 */
#include "sets/set_bounds.h"

#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

void mgszub(std::string_view action, int32_t /*mmnst*/, int32_t& numst, int32_t numstf,
            const mrmgcom1::column<int32_t>& ssz, mrmgcom1::column<int32_t>& szub,
            const mrmgcom1::column<int32_t>& szubf, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGSZUB", 1};
    kv_callinfo::call_frame frame(name);
    auto stop = [](std::string_view text) { termination::error_stop("MGSZUB", text, termination::internal_error); };
    if (numstf < numst) return stop("E-NUMST,NUMSTF problem");
    // Looks at all stored sets before any bound is written, so the sets that action "o" leaves
    // alone are checked too.
    for (int32_t i = 1; i <= numstf; ++i) {
        if (szubf(i) >= ssz(i)) continue;
        std::string at(1, '(');
        at += std::to_string(i) + ")=";
        kv_output::kv_to_out_1('t', 0, m_str::str("SZUBF" + at + std::to_string(szubf(i))));
        kv_output::kv_to_out_1('t', 0, m_str::str("SSZ" + at + std::to_string(ssz(i))));
        return stop("E-SZUBF/SSZ problem");
    }
    int32_t first = 1;
    // With numst 3 and numstf 5, "o" fills sets 4 and 5 and "e" fills 1 to 5; numst is raised last
    // because the start is taken from its old value.
    if (action == "o") first = numst + 1;
    else if (action != "e") return stop("E-Unexpected ACTION " + std::string(action));
    for (int32_t i = first; i <= numstf; ++i) szub(i) = ssz(i);
    numst = numstf;
}

void mgords(int32_t /*mmnst*/, int32_t numst, const mrmgcom1::column<std::string>& stpostsim,
            mrmgcom1::column<int32_t>& ordsetno, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGORDS", 1};
    kv_callinfo::call_frame frame(name);
    // Codes n, y, n give 1, 0, 2: a "y" set leaves no hole in the numbering.
    int32_t ordnum = 0;
    for (int32_t i = 1; i <= numst; ++i) {
        if (stpostsim(i) == "y") ordsetno(i) = 0;
        else if (stpostsim(i) == "n") ordsetno(i) = ++ordnum;
        else
            return termination::error_stop("MGORDS", "E-Unexpected STPOSTSIM: " + stpostsim(i),
                                           termination::internal_error);
    }
}
