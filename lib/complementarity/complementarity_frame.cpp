// The frame of every complementarity action.
#include "complementarity/complementarity_frame.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <string>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/state_strings.h"
#include "base/termination.h"
#include "complementarity/component_states.h"
#include "complementarity/cp_blocks.h"

namespace complementarity {

namespace {

// Walks the complementarities for one action word, gathers each one's bounds, positions and before
// and after values, and hands them to mgcps1, which judges the components. The closure and shock
// letters are written from the lists at "acc" and at step 1 of "end-step". At "acc" mgcps1 edits
// them and they are turned back into lists for the accurate run. A state store kept between calls
// carries the final states of the approximate run from "acc" to "end-subint". After the walk, the
// closing steps turn the accumulated failure flag into a redo, a warning or a stop.
constexpr std::string_view caller = "MGCPSC";
using m_str::str;

// Because this never returns, callers can end a branch on it without giving a value.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

// Numbers count from 1 while the spans start at index 0. A 0, which elsewhere means "no such
// variable", stops the run here instead of reading before the table.
template <class T>
const T& entry(std::span<const T> table, int32_t number, std::string& errmes) {
    if (number < 1 || number > static_cast<int32_t>(table.size())) stop("E-Number outside the model tables", termination::internal_error, errmes);
    return table[static_cast<std::size_t>(number - 1)];
}

// A number outside the table gives a blank, which equals neither 'c' nor 'b', so such a variable
// fails the condensed check in mgcpsc instead of causing a bad read.
char status_of(std::string_view vcstat, int32_t vcno) {
    return vcno >= 1 && vcno <= static_cast<int32_t>(vcstat.size()) ? vcstat[static_cast<std::size_t>(vcno - 1)] : ' ';
}

// The condensed number of a variable: the count of status "c" among variables 1..vcno.
int32_t condensed_number(std::string_view vcstat, int32_t vcno) {
    // With statuses "cbc", variable 3 gets 2. Variable 2, which is not condensed, gets 1, the
    // number of its neighbour, so the result means something only for a variable whose status is
    // 'c'. The clamp makes a vcno of 0 or less count nothing.
    const auto end = vcstat.begin() + std::clamp<int64_t>(vcno, 0, static_cast<int64_t>(vcstat.size()));
    return static_cast<int32_t>(std::count(vcstat.begin(), end, 'c'));
}

// Ends in stop, so control does not come back although the signature does not say so. The
// positions it complains about are therefore not used.
void element_order_report(std::string_view cpname, int32_t acdim, std::string_view what, std::string_view thing,
                          run_access& run, std::string& errmes) {
    const str d = m_str::str_from_int(acdim);
    kv_output::say(str("\\\\n %% Complementarity \""), str(fixed::trim(cpname)), str("\".\\\\n "),
                   str(" The Complementarity statement ranges over ") + d + str(" sets.\\\\n  The Complementarity ") +
                       str(what) + str(" \"") + str(fixed::trim(thing)) + str("\" has ") + d + str(" arguments."));
    kv_output::say(str(" For at least one of these "), d,
                   str(" sets, the elements are not\\\\n  in the same order as the elements of the\\\\n  corresponding argument of the Complementarity "),
                   str(what), str(".\\\\n "), str("Unfortunately, this is not allowed."));
    run.manual_reference("kvd2.4.14", "[See section 4.14 of DUV-2.]");
    kv_output::say(str(" [However, it should be easy for you to change the order\\\\n  of the elements in the relevant subset.]"));
    stop("E-Element order problem for a Complementarity", termination::ordinary_error, errmes);
}

}  // namespace

// Called once per action. "acc" must come before "end-subint", since it fills the states that the
// latter compares with. The letters, counts and shocks in t are changed in place and have to
// survive between calls. The flag cpsiok is only ever cleared here, so a true value has to come
// from the caller.
void mgcpsc(std::string_view action_word, frame_call& c, frame_tables& t, run_access& run, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPSC"};
    kv_callinfo::call_frame frame(name);
    const action act = decode_action(action_word, caller, errmes);
    const int32_t numcvc = static_cast<int32_t>(t.cvcncp.size());
    // The number of columns over all condensed variables, one letter each in xnenv and shenv.
    const int32_t ncol = std::accumulate(t.cvcncp.begin(), t.cvcncp.end(), 0);

    // The closure and shocks of the approximate run, recorded at its first step and at "acc".
    if (act == action::acc || (act == action::end_step && c.kstep == 1)) {
        // The strings are lengthened to ncol if they are shorter, with 'n' in the new places, and
        // are not cut if they are longer.
        if (static_cast<int32_t>(t.xnenv.size()) < ncol) t.xnenv.resize(static_cast<std::size_t>(ncol), 'n');
        if (static_cast<int32_t>(t.shenv.size()) < ncol) t.shenv.resize(static_cast<std::size_t>(ncol), 'n');
        // Exogenous columns are marked 'x' in xnenv and shocked ones 'y' in shenv, against 'n' for
        // the others. The first-step check below and mgcps1 both test these letters.
        ssltc('x', 'n', t.excmp, t.exlst, t.cvcncp, ncol, numcvc, static_cast<int32_t>(t.exlst.size()), t.xnenv, 1, errmes);
        ssltc('y', 'n', t.shcomp, t.shlst, t.cvcncp, ncol, numcvc, static_cast<int32_t>(t.shlst.size()), t.shenv, 1, errmes);
    }

    // The state store, once.
    auto& store = cpstates::vars();
    // The store outlives the call, so it is sized once and later actions find the states written
    // at "acc".
    if (!store.allocated) {
        int64_t total = 0;
        for (int32_t k = 1; k <= t.numcp; ++k) {
            // This runs before the check that the expression variable is condensed, so a count of
            // 0 must add nothing rather than stop in entry.
            const int32_t cn = condensed_number(t.vcstat, entry(t.cpint, k, errmes)[3]);
            total += cn >= 1 ? entry(t.cvcncp, cn, errmes) : 0;
        }
        // One letter for each component of each expression variable: expressions with 3 and 4
        // components need 7. A blank is not a state, so an "end-subint" that finds one stops in
        // mgcps1.
        store.cpcst.assign(static_cast<std::size_t>(std::max<int64_t>(total, 1)), ' ');
        store.allocated = true;
    }

    bool wrsmei = false;
    if (act == action::end_subint) {
        // With one subinterval and no automatic accuracy the heading is left out, and mgcps1 then
        // prints its summary at "end-subint" only after a failed check.
        wrsmei = c.nsint > 1 || c.autacc;
        if (wrsmei) kv_output::say(str("\\\\n Summary of state changes after accurate\\\\n   run for this subinterval:\\\\n"));
    } else if (act == action::end) {
        kv_output::say(str("\\\\n Summary of state changes over whole simulation:\\\\n"));
    } else if (act == action::rep_states) {
        kv_output::say(str("\\\\n In order to analyse this singularity problem, you may need\\\\n  to know the effective closure."));
        kv_output::say(str(" Because complementarity state changes affect this, below\\\\n  we list the pre-step states for all complementarities.\\\\n"));
    }

    // One set of tables serves the whole loop. The pointer lets mgcps1 write the store itself
    // rather than a copy.
    component_tables ct;
    ct.cpcst = &store.cpcst;
    // The number of letters in the store that belong to earlier complementarities. After
    // expressions of 3 and 4 components it is 7, so the third one starts at letter 8.
    int32_t cstsk = 0;
    bool cpacpr = false;
    for (int32_t k = 1; k <= t.numcp; ++k) {
        const auto& cp = entry(t.cpint, k, errmes);
        // The fixed layout is kind at 0, the two bound types at 1 and 2, the name at 3 to 22, the
        // lower bound text at 23 to 42 and the upper at 43 to 62. The cuts below rely on the full
        // 63 characters.
        const std::string cpchar = fixed::make(entry(t.cpchar, k, errmes), 63);
        const char kind = cpchar[0], lbk = cpchar[1], ubk = cpchar[2];
        const std::string cpname = cpchar.substr(3, 20);
        // Kind 'B' has both bounds, 'L' just the lower and 'U' just the upper. The bound that does
        // not exist is neither converted nor looked up.
        const bool has_lower = kind == 'L' || kind == 'B', has_upper = kind == 'U' || kind == 'B';
        if (act == action::acc || act == action::end_subint || act == action::end) {
            kv_output::say(str(" [Processing complementarity "), str(fixed::trim(cpname)), str(".]"));
        }
        // Built anew in every pass, because args is filled with push_back and would otherwise
        // still hold the names of the complementarity before.
        component_values v;
        v.cpname = cpname, v.cpno = k, v.numcp = t.numcp, v.cptp = kind, v.cplbtp = lbk, v.cpubtp = ubk;
        int32_t lbvar = 0, ubvar = 0;
        // Sorts a bound into one of two types. Type 's' is a number written in the text. Type 'a'
        // is a coefficient, and a positive csdif entry for it is the number of its levels
        // variable, which makes the bound one that can move. A zero or negative entry leaves levv
        // alone; the negative one is refused further down, before positions are asked for.
        auto bound = [&](bool has, char bk, std::string_view text, int32_t csno, std::string_view convert_error,
                         std::string_view kind_error, float& constant, bool& levv, int32_t& var) {
            if (!has) return;
            if (bk == 's') {
                bool ok = false;
                kvchtr(fixed::trim(text), ok, constant, errmes);
                if (!ok) stop(convert_error, termination::internal_error, errmes);
            } else if (bk == 'a') {
                const int32_t d = entry(t.csdif, csno, errmes);
                levv = d > 0;
                if (levv) var = d;
            } else {
                stop(std::string(kind_error) + bk, termination::internal_error, errmes);
            }
        };
        // The temporary made by substr lives until the call has ended, so the view that the lambda
        // receives stays valid while it is converted.
        bound(has_lower, lbk, cpchar.substr(23, 20), cp[4], "E-Error converting LB to real", "E-Unexpected CPLBT0 ", v.cpstlv,
              v.lblevv, lbvar);
        bound(has_upper, ubk, cpchar.substr(43, 20), cp[5], "E-Error converting UB to real", "E-Unexpected CPUBT0 ", v.cpstuv,
              v.ublevv, ubvar);

        // The complementarity's variables must all be in the condensed system.
        const auto cond = [&](int32_t vcno) { return status_of(t.vcstat, vcno) == 'c'; };
        // The bound's own variable may also have status 'b'. It then gets no condensed number
        // below, and mgcps1 does not treat the bound as moving.
        const auto kept = [&](int32_t vcno) { const char s = status_of(t.vcstat, vcno); return s == 'c' || s == 'b'; };
        // This has to come before the condensed numbers are taken, since condensed_number gives a
        // variable that is not condensed the number of an earlier one. The bound-difference
        // variables cp[8] and cp[10] are needed only when the bound is a levels variable.
        if (!cond(cp[2]) || !cond(cp[3]) || !cond(cp[6]) || (v.lblevv && (!kept(lbvar) || !cond(cp[8]))) ||
            (v.ublevv && (!kept(ubvar) || !cond(cp[10])))) {
            kv_output::say(str("\\\\n A variable associated with a complementarity is \\\\n    not in the condensed system."));
            // The variables come from the complementarity's table (CPIN), the bounds' variables
            // from CSDI and the statuses from VCST of the table file, each checked alone.
            kv_output::say(str(" %% Complementarity ") + str(fixed::trim(cpname)) +
                           str(": its variables (header CPIN) and its bounds' variables (CSDI) must be condensed"
                               " (VCST of the auxiliary table file); the table file is damaged."));
            stop("E-Var assoc with complementarity not in condensed", termination::reached_by_input, errmes);
        }
        const std::vector<int32_t> sets = run.argument_sets(cp[1]);
        const int32_t acdim = static_cast<int32_t>(sets.size());
        // The variable may range over larger sets than the expression, but it must have the same
        // number of arguments, or its components could not be matched one to one.
        if (static_cast<int32_t>(run.argument_sets(cp[0]).size()) != acdim) stop("E-ADCIM problem", termination::internal_error, errmes);
        // Dimensions that are not used stay 1 and leave the products unchanged.
        std::vector<int32_t> n(15, 1);
        // The two products differ when a set is empty: sizes 3, 0 and 4 give an esize of 0 and a
        // prodedims of 12.
        int64_t esize = 1, prodedims = 1;
        for (int32_t i = 0; i < std::min(acdim, 15); ++i) {
            n[static_cast<std::size_t>(i)] = run.set_size(sets[static_cast<std::size_t>(i)]);
            esize *= n[static_cast<std::size_t>(i)];
            prodedims *= std::max(1, n[static_cast<std::size_t>(i)]);
        }
        // Testing prodedims rather than esize keeps an empty set from hiding the size of the
        // others. As esize is never the larger of the two, the narrowing of it to 32 bits further
        // down loses nothing once this test has passed.
        if (prodedims > INT32_MAX) {
            // The sets' sizes come from the model's data.
            kv_output::say(str(" %% Complementarity \"") + str(fixed::trim(cpname)) +
                           str("\": the sizes of its sets multiply to ") + str(std::to_string(prodedims)) +
                           str("\\\\n    (an empty set counted as 1), more than ") + m_str::str_from_int(INT32_MAX) +
                           str(". Give it smaller sets."));
            stop("E-IntI8 is too large", termination::reached_by_input, errmes);
        }
        v.cpvcvn = condensed_number(t.vcstat, cp[2]);
        v.cpecvn = condensed_number(t.vcstat, cp[3]);
        v.cpdcvn = condensed_number(t.vcstat, cp[6]);
        // A 0 tells mgcps1 that there is no difference variable for this bound, and it skips the
        // size and shock checks of that variable.
        v.ldcvn = v.lblevv ? condensed_number(t.vcstat, cp[8]) : 0;
        v.udcvn = v.ublevv ? condensed_number(t.vcstat, cp[10]) : 0;
        if (v.lblevv && cond(lbvar)) v.lbcvn = condensed_number(t.vcstat, lbvar);
        if (v.ublevv && cond(ubvar)) v.ubcvn = condensed_number(t.vcstat, ubvar);

        // Where each component sits in the variable's and the bounds' coefficients.
        auto positions_of = [&](int32_t csno, std::string_view what) {
            // The components are those of the expression cp[1], and the result gives, for each of
            // them, its place in coefficient csno. A variable over a larger set may give 2, 5, 7
            // for components 1, 2, 3.
            std::vector<int32_t> p;
            bool argok = true, isinc = true;
            run.component_positions(csno, cp[1], p, argok, isinc);
            if (static_cast<int64_t>(p.size()) != esize) stop("E-NCOMP/ESIZE problem", termination::internal_error, errmes);
            if (!argok) stop("E-ARGOK problem", termination::internal_error, errmes);
            // Increasing positions matter beyond this check: mgcps1 inserts the variable's shocks
            // one after another, and they stay in column order only if the positions rise.
            if (!isinc) element_order_report(cpname, acdim, what, entry(t.csnam, csno, errmes), run, errmes);
            return p;
        };
        std::vector<int32_t> plb, pub;
        if (has_lower && lbk == 'a') {
            // Zero is a coefficient without a levels variable and a positive entry one with it;
            // neither is an error.
            if (entry(t.csdif, cp[4], errmes) < 0) stop("E-Unexpected CSDIF for lower bound", termination::internal_error, errmes);
            plb = positions_of(cp[4], "Lower Bound");
        }
        if (has_upper && ubk == 'a') {
            if (entry(t.csdif, cp[5], errmes) < 0) stop("E-Unexpected CSDIF for upper bound", termination::internal_error, errmes);
            pub = positions_of(cp[5], "Upper Bound");
        }
        const std::vector<int32_t> pvar = positions_of(cp[0], "Variable");

        // The eight arrays of values before and after.
        const bool step_values = act == action::end_step || act == action::rep_states;
        // Positions count from 1: {2, 5} takes elements 1 and 4 of the full array. A position
        // beyond the array stops the run instead of reading past it.
        const auto pick = [&](const std::vector<double>& all, const std::vector<int32_t>& p) {
            std::vector<double> out(p.size());
            for (std::size_t i = 0; i < p.size(); ++i) {
                const int32_t q = p[i];
                if (q < 1 || q > static_cast<int32_t>(all.size())) stop("E-NCOMP/ESIZE problem", termination::internal_error, errmes);
                out[i] = all[static_cast<std::size_t>(q - 1)];
            }
            return out;
        };
        const auto presim = [&](int32_t csno, const std::vector<int32_t>& p, bool all) {
            std::vector<double> out(static_cast<std::size_t>(std::max<int64_t>(esize, 0)));
            mgcplv(csno, !all, static_cast<int32_t>(esize), t.prelev, out, 0, t.levels, p, errmes);
            return out;
        };
        // The expression has just the complementarity's components, in order, so its positions are
        // 1, 2, 3 and so on.
        std::vector<int32_t> every(static_cast<std::size_t>(std::max<int64_t>(esize, 0)));
        std::iota(every.begin(), every.end(), 1);
        std::vector<double> xpre, epre, xpst, epst, lpre, lpst, upre, upst;
        // "rep-states" has no values after the step. The four "after" arrays then stay empty, and
        // mgcps1 does not read them for that action.
        const bool after = act != action::rep_states;
        if (step_values) {
            xpre = pick(run.coefficient_values(cp[0], false), pvar);
            epre = pick(run.coefficient_values(cp[1], false), every);
        } else {
            xpre = presim(cp[0], pvar, false);
            epre = presim(cp[1], every, true);
        }
        if (after) {
            xpst = pick(run.coefficient_values(cp[0], true), pvar);
            epst = pick(run.coefficient_values(cp[1], true), every);
        }
        auto bound_values = [&](int32_t csno, bool levv, const std::vector<int32_t>& p, std::vector<double>& pre,
                                std::vector<double>& pst) {
            // A bound without a levels variable does not change during the simulation, so one
            // reading of the coefficient serves for both before and after.
            if (!levv) {
                pre = pick(run.coefficient_values(csno, false), p);
                pst = pre;
                return;
            }
            pre = step_values ? pick(run.coefficient_values(csno, false), p) : presim(csno, p, false);
            if (after) pst = pick(run.coefficient_values(csno, true), p);
        };
        if (has_lower && lbk == 'a') bound_values(cp[4], v.lblevv, plb, lpre, lpst);
        if (has_upper && ubk == 'a') bound_values(cp[5], v.ublevv, pub, upre, upst);

        // At the first step: the variable and expression endogenous, the dummy not shocked.
        if (act == action::end_step && c.kstep == 1) {
            // An entry of colbfc is the number of columns before the variable's first one, so
            // adding a position that counts from 1 gives the column: 10 and position 3 give column
            // 13.
            const int32_t cv = entry(t.colbfc, v.cpvcvn, errmes), ce = entry(t.colbfc, v.cpecvn, errmes),
                          cd = entry(t.colbfc, v.cpdcvn, errmes);
            // A column outside the string gives a blank. In the two closure tests below that
            // counts as exogenous, while in the shock test it counts as not shocked.
            auto letter = [&](const std::string& s, int64_t col) { return col >= 1 && col <= static_cast<int64_t>(s.size()) ? s[static_cast<std::size_t>(col - 1)] : ' '; };
            int32_t nv = 0, ne = 0, nd = 0;
            for (int64_t i = 0; i < esize; ++i) {
                if (letter(t.xnenv, cv + pvar[static_cast<std::size_t>(i)]) != 'n') ++nv;
                if (letter(t.xnenv, ce + i + 1) != 'n') ++ne;
                if (letter(t.shenv, cd + i + 1) == 'y') ++nd;
            }
            const str nm = str(fixed::trim(cpname));
            if (nv > 0) {
                kv_output::say(str("\\\\n %% Complementarity ") + nm + str(". All components of the\\\\n  variable ") +
                                   str(fixed::trim(entry(t.cvcnam, v.cpvcvn, errmes))) +
                                   str(" relevant to this complementarity must be endogenous.\\\\n However, "),
                               m_str::str_from_int(nv) + str(" such components are exogenous."));
            }
            if (ne > 0) {
                kv_output::say(str("\\\\n %% Complementarity ") + nm + str(". All components of the\\\\n  complementarity expression variable ") +
                                   str(fixed::trim(entry(t.cvcnam, v.cpecvn, errmes))) + str(" must be endogenous.\\\\n However, "),
                               m_str::str_from_int(ne) + str(" components are exogenous."));
            }
            if (nd > 0) {
                kv_output::say(str("\\\\n %% Complementarity ") + nm + str(". No components of the\\\\n  complementarity dummy variable ") +
                                   str(fixed::trim(entry(t.cvcnam, v.cpdcvn, errmes))) + str(" can be shocked.\\\\n However, "),
                               m_str::str_from_int(nd) + str(" components are shocked."));
            }
            // The stop waits until all three counts have been reported, so the user sees every
            // kind of conflict for this complementarity at once.
            if (nv + ne + nd > 0) stop("E-Problem with closure/shocks and complementarities", termination::ordinary_error, errmes);
        }
        // Just the first seven sizes are copied into v.n below, and mgcps1 multiplies those to get
        // the number of components.
        if (acdim > 7) stop("E-MGCPS1 is not implemented for ACDIM>7", termination::internal_error, errmes);

        for (int32_t i = 0; i < 7; ++i) v.n[static_cast<std::size_t>(i)] = n[static_cast<std::size_t>(i)];
        v.c1pre = xpre, v.e1pre = epre, v.c1pst = xpst, v.e1pst = epst;
        v.lbpre = lpre, v.lbpst = lpst, v.ubpre = upre, v.ubpst = upst;
        v.cpvcnm = fixed::trim(entry(t.csnam, cp[0], errmes));
        // Decides how mgcps1 states the shock. Type 'p' gives a percentage, and a number outside
        // the table falls back to 'c', an ordinary change.
        v.cpvltp = v.cpvcvn >= 1 && v.cpvcvn <= static_cast<int32_t>(t.cvctp.size()) ? t.cvctp[static_cast<std::size_t>(v.cpvcvn - 1)] : 'c';
        v.cpeltp = v.cpecvn >= 1 && v.cpecvn <= static_cast<int32_t>(t.cvctp.size()) ? t.cvctp[static_cast<std::size_t>(v.cpecvn - 1)] : 'c';
        // The level to which mgcps1 drives the expression of a component that ends in state 2,
        // where the expression has to be zero.
        v.cpepst = 0.0f;
        v.cvcncp = t.cvcncp, v.colbfc = t.colbfc;
        // The places of the components within the variable. With its colbfc entry they give the
        // column that mgcps1 makes exogenous and shocks.
        v.cmpwk1 = pvar;
        for (int64_t i = 0; i < esize; ++i) v.args.push_back(run.component_args(v.cpvcvn, pvar[static_cast<std::size_t>(i)]));
        v.cstsk = cstsk, v.kstep = c.kstep, v.wrsmei = wrsmei, v.pgdocpsim = c.pgdocpsim;
        v.cpeactol = entry(t.cpeactol, k, errmes), v.cpbactol = entry(t.cpbactol, k, errmes);

        // Moved rather than copied, so between here and the moves back below these members of t
        // must not be read. The tables cvcncp and colbfc are separate spans and remain usable.
        ct.xnenv = std::move(t.xnenv), ct.shenv = std::move(t.shenv);
        ct.excmp = std::move(t.excmp), ct.endcmp = std::move(t.endcmp), ct.shcomp = std::move(t.shcomp);
        ct.shock = std::move(t.shock);
        // Passing the flag in and out lets a failure in one complementarity last to the end of the
        // walk. mgcps1 clears it at the first one for "end-subint" and "end".
        ct.cpacpr = cpacpr;
        mgcps1(action_word, v, ct, errmes);
        cpacpr = ct.cpacpr;
        t.xnenv = std::move(ct.xnenv), t.shenv = std::move(ct.shenv);
        t.excmp = std::move(ct.excmp), t.endcmp = std::move(ct.endcmp), t.shcomp = std::move(ct.shcomp);
        t.shock = std::move(ct.shock);

        if (act == action::end) {
            if (acdim == 7) {
                // The model's own statement: its state table needs a dimension beyond its sets.
                kv_output::say(str(" %% Complementarity \"") + str(fixed::trim(cpname)) +
                               str("\" ranges over 7 sets: its state table, one dimension more,\\\\n"
                                   "    does not fit the 7 dimensions of a header of the SLC file. Declare it over"
                                   " at most 6 sets."));
                stop("E-ACDIM=7 so cannot write CPINFO to SLC file", termination::reached_by_input, errmes);
            }
            if (c.wrslc) {
                slc_header h;
                // Pads the number to three digits: 7 gives "C007", 42 gives "C042", and 1234 is
                // left whole as "C1234".
                h.name = "C" + std::string(k < 1000 ? 3 - std::min<std::size_t>(3, std::to_string(k).size()) : 0, '0') + std::to_string(k);
                h.longname = fixed::make("Complementarity " + cpname, 70);
                h.coefficient = fixed::make(cpname.substr(0, 12), 12);
                h.sets = sets;
                h.sizes.assign(n.begin(), n.begin() + acdim);
                // These names label the columns of the table in ct.starr, so their order must
                // match the order in which mgcps1 fills col, both with switch 181 and without it.
                if (mgdebg::is_on(181)) {
                    h.cpinfo = {"VAR-PRE", "EXP-PRE"};
                    if (has_lower) h.cpinfo.push_back("LB-PRE");
                    if (has_upper) h.cpinfo.push_back("UB-PRE");
                    h.cpinfo.insert(h.cpinfo.end(), {"STATE-PRE", "VAR-POST", "EXP-POST"});
                    if (has_lower) h.cpinfo.push_back("LB-POST");
                    if (has_upper) h.cpinfo.push_back("UB-POST");
                    h.cpinfo.push_back("STATE-POST");
                } else {
                    h.cpinfo = {"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST"};
                    if (has_lower) h.cpinfo.insert(h.cpinfo.end(), {"LB-PRE", "LB-POST"});
                    if (has_upper) h.cpinfo.insert(h.cpinfo.end(), {"UB-PRE", "UB-POST"});
                }
                for (auto& e : h.cpinfo) e = fixed::make(e, 12);
                // The names form the last dimension after the sets. There are 6 of them plus 2 for
                // each bound, which agrees with the 8 or 10 columns of starr.
                h.sizes.push_back(static_cast<int32_t>(h.cpinfo.size()));
                h.values = ct.starr;
                run.write_slc_header(h);
            }
        }
        // This must add the same component counts that sized the store, or later complementarities
        // would read and write each other's states.
        cstsk += entry(t.cvcncp, v.cpecvn, errmes);
    }

    // Closing steps.
    if (act == action::acc) {
        // mgcps1 has changed letters, counts and shock values but not the lists, so the three
        // lists are made again from the letters before the shocks are written.
        ssctl('x', t.xnenv, 1, numcvc, t.cvcncp, t.excmp, 0, t.exlst, "MMLIST", 0, t.texlst, errmes);
        ssctl('n', t.xnenv, 1, numcvc, t.cvcncp, t.endcmp, 0, t.endlst, "MMLIST", 0, t.tndlst, errmes);
        ssctl('y', t.shenv, 1, numcvc, t.cvcncp, t.shcomp, 0, t.shlst, "MMLIST", 0, t.tshlst, errmes);
        run.rewrite_shocks(t.shock);
        return;
    }
    if (act == action::rep_states) {
        kv_output::say(str("\\\\n End of pre-step state information which you may need\\\\n  in order to analyse this singularity problem."));
        kv_output::say(str("\\\\n ** Earlier fatal error because LHS matrix is singular."));
        kv_output::say(str(" Search the LOG file from the top looking for "), str("\"singular\""),
                       str(" in\\\\n  order to find the start of this very long error message. **\\\\n"));
        return;
    }
    if (act == action::end_step) return;
    // Closing comes before the failure checks, because a stop there does not return and would
    // leave the file open.
    if (act == action::end && c.wrslc) {
        if (c.delnewslc) kv_output::say(str("Closing and deleting new SLC file"));
        run.close_slc(c.delnewslc);
    }

    // What a failed check means for the run. A subinterval that fails it is redone shorter;
    // the check of the whole simulation comes when nothing is left to redo, so a failure there
    // ends the run as it does without automatic accuracy.
    if (!cpacpr) return;
    // No stop and no warning here: clearing cpsiok is the whole message to the caller that the
    // subinterval must be redone.
    if (c.autacc && act == action::end_subint) {
        c.cpsiok = false;
        kv_output::say(str("\\\\n [Because of errors reported earlier, will reduce subinterval length.]\\\\n"));
        return;
    }
    // The same failed check stops the run when cpsbef is set and otherwise ends in a warning, with
    // a "W-" text in errmes.
    const bool fatal = cplog6::vars().cpsbef;
    const str remove = str("\\\\n    from your Command file and then rerun the simulation.");
    if (c.pgdocp) {
        if (fatal) {
            kv_output::say(str("\\\\n %% Stopping because of errors reported earlier\\\\n    with the accurate complementarity simulation."));
            stop("E-Problem with accurate simulation", termination::ordinary_error, errmes);
        }
        kv_output::say(str("\\\\n %%WARNING. Not stopping despite errors noted earlier\\\\n    with the accurate complementarity simulation."));
        termination::kvwrn("in", 1, "accuracy");
        fixed::assign(errmes, "W-Problem with accurate simulation");
        return;
    }
    if (fatal) {
        kv_output::say(str("\\\\n %% Stopping because of complementarity variable bound problem or state changes reported earlier."));
        // With cpalsc set this is the end. Otherwise the user is first told which statement keeps
        // the approximate run from being done.
        if (c.cpalsc) stop("E-Complementarity simulation has not worked", termination::ordinary_error, errmes);
        kv_output::say(str("\\\\n \\\\n %% You should remove the statement\\\\n   "), str("\"complementarity do_approx_run = no ;\""), remove);
        stop("E-Need to do approx and accurate runs", termination::ordinary_error, errmes);
    }
    kv_output::say(str("\\\\n%%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier."));
    if (!c.cpalsc) {
        kv_output::say(str("\\\\n%% Maybe you should remove the statement'\\\\n   "), str("\"complementarity do_approx_run = no ;\""), remove);
    }
    termination::kvwrn("in", 1);
    fixed::assign(errmes, "W-Need to do approx and accurate runs");
}

}  // namespace complementarity
