/*
 * Widens the solve's result to one value per condensed column and moves such vectors into and out
 * of the variables' storage. mgpbu does this for one slot: the cumulative slot goes through fulsln
 * and a subtotal slot through mgfssb, while a complementarity redo skips both and takes what the
 * first try saved, from pvinc5 for the cumulative slot and from the work file for a subtotal. In
 * each case mgspdv then spreads the vector over the condensed variables. mgcmpv works in the
 * opposite direction and is not part of mgpbu's path.
 */
#include "multistep/pass_solutions.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "multistep/result_components.h"
#include "statements/component_values.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/program_hooks.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

// Turns a 1-based position into an index. Position 0 would wrap to a huge index, which is why the
// cursors start at 0 and are advanced before each use.
std::size_t at(int64_t i) { return static_cast<std::size_t>(i - 1); }

// Sets the positions of one variable (offset r, size n, count `count`, list cursor) by f.
template <class F>
void each_position(int32_t r, int32_t n, int32_t count, std::span<const int32_t> list, int32_t& cursor, F&& f) {
    // A variable covered in full has no entries in the list, so the cursor must stay where it is
    // for the next variable.
    if (count == n) {
        for (int32_t p = 1; p <= n; ++p) f(r + p);
        return;
    }
    // The cursor carries over from one variable to the next, so variables have to be visited in
    // the order in which the list was filled.
    for (int32_t j = 0; j < count; ++j) f(r + list[at(++cursor)]);
}

char status_of(int32_t v) {
    const std::string& s = mrmgcom1::vars().vcstat(v);
    return s.empty() ? ' ' : s[0];
}

// Walks the model variables: the long position advances over every "b", "c" and "B"
// variable, the short one over the moved ones; f(v, size, short start) for each moved one.
template <class Moved, class F>
void walk_variables(Moved&& moved, F&& f, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    int32_t shortpos = 1;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const char st = status_of(v);
        // Variables of any other status take no room and are not even sized.
        if (st != 'b' && st != 'c' && st != 'B') continue;
        int32_t size = 0;
        mgcvsiz("vc", v, size, errmes);
        // Only moved variables advance the short position: moved sizes 3 and 2 start at 1 and 4,
        // whatever lies between them. Status "B" is sized, but neither caller's test selects it.
        if (moved(st)) {
            f(v, size, shortpos);
            shortpos += size;
        }
    }
}

// Reports the positions where a and b differ (debug option 131); true when any does.
bool report_differences(std::span<const float> a, std::span<const float> b, int32_t n, std::string_view what) {
    bool differ = false;
    for (int32_t i = 1; i <= n; ++i) {
        // The comparison is exact, with no tolerance, and a value that is not a number differs
        // even from itself. The loop runs on after a difference so that each one is listed.
        if (a[at(i)] != b[at(i)]) {
            differ = true;
            kv_output::kv_to_out_1('t', 0, m_str::str(std::string(what) + " differ at position " +
                                                      std::to_string(i) + "."));
        }
    }
    return differ;
}

}  // namespace

// Three list cursors and two value cursors run across all variables, while r is the offset of the
// current one. For a variable of 3 components with endogenous positions 1 and 3, position 2
// exogenous and shocked, endsol (5, 6) and shock 4, the result is (5, 4, 6).
void fulsln(int32_t numcvc, std::span<const int32_t> ncomp, std::span<const int32_t> endcmp,
            std::span<const int32_t> excmp, std::span<const int32_t> shcmp, std::span<const int32_t> endlst,
            std::span<const int32_t> exlst, std::span<const int32_t> shlst, std::span<const float> shock,
            std::span<const float> endsol, std::span<float> fulsol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"FULSLN"};
    kv_callinfo::call_frame frame(name);
    (void)errmes;
    int32_t r = 0;
    int32_t nend = 0, nex = 0, nsh = 0;  // list cursors
    int32_t iend = 0, ishock = 0;       // value cursors
    for (int32_t i = 1; i <= numcvc; ++i) {
        const int32_t n = ncomp[at(i)];
        each_position(r, n, endcmp[at(i)], endlst, nend, [&](int32_t p) { fulsol[at(p)] = endsol[at(++iend)]; });
        each_position(r, n, excmp[at(i)], exlst, nex, [&](int32_t p) { fulsol[at(p)] = 0.0f; });
        // This must follow the zeroing of the exogenous positions, which would otherwise wipe out
        // the shocks.
        each_position(r, n, shcmp[at(i)], shlst, nsh, [&](int32_t p) { fulsol[at(p)] = shock[at(++ishock)]; });
        r += n;
    }
}

void mgfssb(std::span<const float> shock, int32_t tshock, std::span<const float> endsol, int32_t totrow,
            std::span<float> fulsol, int32_t totcol, int32_t ksubto, std::span<const std::string> shenv,
            int32_t mmncol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGFSSB"};
    kv_callinfo::call_frame frame(name);
    std::fill(fulsol.begin(), fulsol.begin() + totcol, 0.0f);
    auto letter = [&](int32_t col, int32_t slot) {
        // shenv is stored slot after slot: with mmncol 10, column 3 of slot 2 is position 13. The
        // product is formed in 64 bits so that large models do not overflow.
        const std::string& t = shenv[at(col + int64_t{slot - 1} * mmncol)];
        return t.empty() ? ' ' : t[0];
    };
    int32_t nrow = 0, nshock = 0;
    for (int32_t col = 1; col <= totcol; ++col) {
        const char first = letter(col, 1);
        if (first == 'n') {
            ++nrow;
            // The bound only prevents a read past endsol; nrow still counts the column, so a
            // mismatch shows in the totals tested at the end.
            if (nrow <= static_cast<int32_t>(endsol.size())) fulsol[at(col)] = endsol[at(nrow)];
        } else if (first == 's') {
            // Counts every shocked column, including those whose shock belongs to another
            // subtotal, because shock has one entry for each of them; skipping one would shift all
            // later shocks.
            ++nshock;
            if (letter(col, ksubto) == 's' && nshock <= static_cast<int32_t>(shock.size())) {
                fulsol[at(col)] = shock[at(nshock)];
            }
        }
    }
    tsteqi(nrow, totrow, "E 1 360", errmes);
    tsteqi(nshock, tshock, "E 2 360", errmes);
}

void mgspdv(std::string_view action, std::span<const float> orig, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSPDV"};
    kv_callinfo::call_frame frame(name);
    if (action != "c" && action != "b") stop("MGSPDV", "E-Unexpected ACTION", termination::internal_error, errmes);
    const bool all = action == "b";
    // orig is packed without gaps for the chosen statuses, so the action has to match the way the
    // vector was built: "c" for a condensed vector such as fulsol.
    walk_variables([&](char st) { return st == 'c' || (all && st == 'b'); },
                   [&](int32_t v, int32_t, int32_t start) { program_hooks::services().mg1datcv(v, orig, start, errmes); },
                   errmes);
}

void mgcmpv(std::span<float> final, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMPV"};
    kv_callinfo::call_frame frame(name);
    walk_variables([](char st) { return st == 'b' || st == 'c'; },
                   [&](int32_t v, int32_t, int32_t start) {
                       // Each variable gets fresh targets, pointing at the same output array but
                       // at its own start, so final needs room for all "b" and "c" components
                       // together.
                       value_targets targets;
                       targets.outrealarray = final;
                       targets.outrealarraystartpos = start;
                       mgcuvtvsd("mg", "vc", v, false, targets, errmes);
                   },
                   errmes);
}

void mgpbu(const multistep::pass_slot& slot, std::span<float> fulsol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPBU"};
    kv_callinfo::call_frame frame(name);
    auto& s = pvinc5::sol();
    const auto& c = pvinc1::vars();
    const auto& run = pvinc1::run();
    const int32_t totcol = run.totcol;
    // Computed once and kept in pvinc5, so the first pass of calculation 1 has to come through
    // here before any other pass relies on tbcol.
    if (slot.kstepa == 1 && slot.kmstsl == 1) s.tbcol = multistep::result_components(errmes);
    const int32_t tbcol = s.tbcol;
    auto cvec = [](const auto& col) { return std::span(col.store()); };
    const int32_t c_slot = slot.ksubto;
    if (c_slot == 1) {
        if (slot.cprdos) {
            for (int32_t i = 1; i <= totcol; ++i) {
                // The saved solution belongs to the step as first tried and is scaled to the part
                // now redone: a saved 8.0 with cpslfr 0.25 gives 2.0.
                fulsol[at(i)] = static_cast<float>(static_cast<double>(s.cpfsol(i)) * slot.cpslfr);
            }
            // The running results are put back unscaled, as they stood when the step was first
            // tried.
            for (int32_t i = 1; i <= tbcol; ++i) s.mstsol_at(i, 1, 1) = s.cpmsol(i);
        } else {
            // cumcol holds mmnrow values per slot, the cumulative slot first. The max keeps a
            // negative count from turning into a huge size.
            const std::span<const float> endsol(s.cumcol.store().data(), static_cast<std::size_t>(std::max(s.mmnrow, 0)));
            fulsln(c.numcvc, cvec(c.cvcncp), cvec(c.endcmp), cvec(c.excmp), cvec(c.shcomp), cvec(s.endlst),
                   cvec(s.exlst), cvec(s.shlst), cvec(s.shock), endsol, fulsol, errmes);
            // Copies are taken before anything is scaled, so that a later redo can apply its own
            // fraction to them.
            if (slot.cpdoap) {
                for (int32_t i = 1; i <= totcol; ++i) s.cpfsol(i) = fulsol[at(i)];
                for (int32_t i = 1; i <= tbcol; ++i) s.cpmsol(i) = s.mstsol_at(i, 1, 1);
            }
        }
    } else {
        std::span<float> running(&s.mstsol_at(1, c_slot, 1), static_cast<std::size_t>(std::max(tbcol, 0)));
        const bool redo = slot.cprdos;
        // A redo reads the records and does not write them again, so the copies of the first try
        // stay in place.
        const bool save = !redo && slot.cpdoap && slot.cprsar;
        if ((redo || save) && !slot.cstsop) {
            stop("MGPBU", "E-Expect Current step subtotals work file (CSTSUN) to be open", termination::internal_error,
                 errmes);
        }
        if (redo) {
            std::string tfilpb = fixed::blanks(4);
            int32_t total = 0;
            // The reads follow the order of the writes below: first the full solution of a
            // subtotal, then its running results.
            r1r1bd(slot.cstsun, "MMNCOL", fulsol, 1, total, "    ", tfilpb, errmes);
            // Slot 2 is subtotal 1. With the option on, any difference from the cumulative copies
            // ends the run, so it suits only runs in which the two should agree. The comparison
            // has to come before the scaling, since cpfsol is unscaled.
            const bool check = mgdebg::is_on(131) && c_slot == 2;
            if (check && report_differences(fulsol, std::span<const float>(s.cpfsol.store()), totcol, "FULSOL,CPFSOL")) {
                stop("MGPBU", "E-FULSOL (subtotal 1) and CPFSOL are different", termination::ordinary_error, errmes);
            }
            for (int32_t i = 1; i <= totcol; ++i) {
                fulsol[at(i)] = static_cast<float>(static_cast<double>(fulsol[at(i)]) * slot.cpslfr);
            }
            r1r1bd(slot.cstsun, "MBNCOL", running, 1, total, "    ", tfilpb, errmes);
            if (check && report_differences(running, std::span<const float>(s.cpmsol.store()), tbcol, "MSTSOL,CPMSOL")) {
                stop("MGPBU", "E-MSTSOL (subtotal 1) and CPMSOL are different", termination::ordinary_error, errmes);
            }
        } else {
            const auto rows = static_cast<std::size_t>(std::max(s.mmnrow, 0));
            // Slot k starts mmnrow * (k - 1) values into cumcol: with 100 rows, slot 3 begins at
            // offset 200.
            const std::span<const float> endsol(s.cumcol.store().data() + rows * static_cast<std::size_t>(c_slot - 1),
                                                rows);
            mgfssb(cvec(s.shock), s.tshock, endsol, run.totrow, fulsol, totcol, c_slot, cvec(s.shenv), s.mmncol,
                   errmes);
            if (save) {
                wr1r1b(slot.cstsun, fulsol, 1, totcol, slot.mmr, "    ", errmes);
                wr1r1b(slot.cstsun, running, 1, tbcol, slot.mmr, "    ", errmes);
            }
        }
    }
    mgspdv("c", fulsol, errmes);
}
