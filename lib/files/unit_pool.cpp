/*
 * Hands out unit numbers from a fixed pool and keeps the facts about each unit in the shared
 * tables of kvbas1_variables, where one slot index serves the taken flag, width, description and
 * temporary-copy mark alike. kvuni2 picks its operation from a text: "begin" clears the pool,
 * "new" takes a unit, and the other actions work on a unit number that the caller passes in.
 * Errors go to pool_stop, which does not return, so the code after a check can rely on that check.
 * No file is opened here.
 */
#include "files/unit_pool.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/numbers_text.h"
#include "base/termination.h"

namespace {

using kvbas1_variables::first_pool_unit;
using kvbas1_variables::pool_size;

[[noreturn]] void pool_stop(std::string_view text, int32_t error_type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("KVUNI2", text, error_type);
}

bool known_action(std::string_view action) {
    return action == "end" || action == "desc" || action == "tempcopy" || action == "nottempc" ||
           action == "tempc?" || (!action.empty() && action[0] == 'w');
}

}  // namespace

void kvuni2(std::string_view action_text, int32_t& lunit, std::string& undesc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVUNI2"};
    kv_callinfo::call_frame frame(name);
    auto& v = kvbas1_variables::vars();
    for (int32_t i = 0; i < pool_size; ++i) v.kvunitnumber[i] = first_pool_unit + i;
    const std::string_view action = fixed::trim(action_text);

    // Has to come before known_action, which accepts whatever starts with 'w'.
    if (action == "w?") {
        kv_output::kv_to_out_1('t', 0, " KVUNI2 called with invalid action = (w?)");
        pool_stop("E - bad KVUNIT action (w?)", termination::internal_error, errmes);
    }
    if (action == "begin") {
        v.unitalloc.fill(false);
        v.istempcopyopen.fill('?');
        return;
    }
    if (action == "new") {
        // The lowest free slot wins, so a unit given back with "end" is handed out again before
        // higher free ones.
        for (int32_t i = 0; i < pool_size; ++i) {
            if (v.unitalloc[i]) continue;
            lunit = v.kvunitnumber[i];
            v.unitalloc[i] = true;
            v.unitwidth[i] = 132;
            v.undsc[i] = fixed::make(undesc, 6);
            v.istempcopyopen[i] = 'n';
            v.kvishafile[i] = false;
            return;
        }
        pool_stop("E - No unit numbers left", termination::ordinary_error, errmes);
    }
    if (!known_action(action)) {
        const std::string text = "E - Unexpected Action - " + std::string(action_text);
        pool_stop(text, termination::ordinary_error, errmes);
    }
    // "begin" and "new" have returned by now, so lunit is an input from here on and must lie in
    // the pool before it becomes a table index.
    if (lunit < first_pool_unit || lunit >= first_pool_unit + pool_size) {
        pool_stop("E - LUNIT does not exist", termination::ordinary_error, errmes);
    }
    const int32_t slot = lunit - first_pool_unit;

    if (action == "end") {
        v.unitalloc[slot] = false;
        v.istempcopyopen[slot] = '?';
        v.kvishafile[slot] = false;
    } else if (action == "width") {
        // The width comes back in lunit itself, so the caller must keep the unit number elsewhere.
        lunit = v.unitwidth[slot];
    } else if (action[0] == 'w') {
        // "width" also starts with 'w' and is therefore tested before this branch. "w80" stores
        // 80, while "w1200" is held to 999.
        int32_t width = 0;
        kvchti(action.substr(1), width, errmes);
        v.unitwidth[slot] = width > 999 ? 999 : width;
    } else if (action == "desc") {
        fixed::assign(undesc, v.undsc[slot]);
    } else if (action == "tempcopy") {
        v.istempcopyopen[slot] = 'y';
    } else if (action == "nottempc") {
        v.istempcopyopen[slot] = 'n';
    } else {  // "tempc?"
        // "z" stays in undesc unless the mark turns out to be 'y' or 'n'. An empty undesc has no
        // room for an answer and is left alone.
        if (!undesc.empty()) fixed::assign(undesc, "z");
        const char state = v.istempcopyopen[slot];
        if (state != 'y' && state != 'n') {
            kv_output::kv_to_out_1('t', 0, " ");
            kv_output::kv_to_out('t', 0, "KVUNI2. ACTION=tempc?. UNIT=", m_str::str_from_int(lunit, "I6"),
                                 ". UNDESC=", v.undsc[slot]);
            const std::string text = std::string("E-Unexpected value \"") + state + "\" in IsTempCopyOpen array";
            pool_stop(text, termination::internal_error, errmes);
        }
        if (!undesc.empty()) fixed::assign(undesc, std::string(1, state));
    }
}

bool pool_unit_free(int32_t lunit) {
    return lunit >= first_pool_unit && lunit < first_pool_unit + pool_size &&
           !kvbas1_variables::vars().unitalloc[lunit - first_pool_unit];
}

int32_t nlfnam(std::string_view name, int32_t /*maxlen*/, std::string& /*errmes*/) {
    return static_cast<int32_t>(fixed::significant_length(name));
}
