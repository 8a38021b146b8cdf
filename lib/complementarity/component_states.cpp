// States of one complementarity's components and what depends on them.
#include "complementarity/component_states.h"

#include <algorithm>
#include <cmath>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/cplog9.h"
#include "complementarity/cp_blocks.h"

namespace complementarity {

namespace {

// Works out, for every component of one complementarity, which of three states it is in before and
// after, and acts on the pair as the action word asks. "end-step" finds how far into the step a
// change of state falls and whether the step should be redone; "acc" stores the final states and
// rewrites closure and shocks so that the accurate run ends in them; "end-subint" and "end" check
// the outcome. The complementarities must be passed in order from 1 to numcp, because the first
// call resets shared counters and flags and, for "end-step", the last one takes the redo decision.
constexpr std::string_view caller = "MGCPS1";

using m_str::str;
using m_str::str_from_int;
using m_str::str_from_re;

// Never returns, which is why some branches below can leave their result unset after calling it.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

str istr(int32_t i) { return str_from_int(i); }
str rstr(float r) { return str_from_re(r); }

// Right for the single digits 1 to 3. "end-subint" turns the letter back by subtracting '0'.
char state_char(int32_t s) { return static_cast<char>('0' + s); }

// The value of an array at a 0-based component, checked against the array's length.
double at(std::span<const double> a, int64_t k, std::string& errmes) {
    // Arrays that do not apply to an action or a kind of bound arrive empty, so reading one by
    // mistake stops here instead of running past its end.
    if (k < 0 || k >= static_cast<int64_t>(a.size())) stop("E-Complementarity value array too short", termination::internal_error, errmes);
    return a[static_cast<std::size_t>(k)];
}

// cvcncp or colbfc of a 1-based condensed number.
int32_t of_variable(std::span<const int32_t> table, int32_t cvn, std::string& errmes) {
    if (cvn < 1 || cvn > static_cast<int32_t>(table.size())) stop("E-CVCNCP problem", termination::internal_error, errmes);
    return table[static_cast<std::size_t>(cvn - 1)];
}

// A 1-based column of a state string.
char& column(std::string& s, int64_t col, std::string& errmes) {
    // Returns a reference, so the same checked access serves to test a letter and to overwrite it.
    if (col < 1 || col > static_cast<int64_t>(s.size())) stop("E-Column outside the state string", termination::internal_error, errmes);
    return s[static_cast<std::size_t>(col - 1)];
}

// The writable counterpart of of_variable, used to raise and lower the closure and shock counts in
// place.
int32_t& count_of(std::vector<int32_t>& counts, int32_t cvn, std::string& errmes) {
    if (cvn < 1 || cvn > static_cast<int32_t>(counts.size())) stop("E-CVCNCP problem", termination::internal_error, errmes);
    return counts[static_cast<std::size_t>(cvn - 1)];
}

// 1 + the shocked columns before the first column of a variable.
int32_t insert_position(const std::string& shenv, int32_t colbfc) {
    // For the letters "ynyy" and a colbfc of 2, the first two letters hold one 'y' and the result
    // is 2: a shock to that variable's first column would be the second in the list.
    const auto end = shenv.begin() + std::clamp<int64_t>(colbfc, 0, static_cast<int64_t>(shenv.size()));
    return 1 + static_cast<int32_t>(std::count(shenv.begin(), end, 'y'));
}

// Insertion at the 1-based position p; the list keeps column order.
void insert_shock(std::vector<float>& shock, int32_t p, double value, std::string& errmes) {
    // A position one past the end is allowed and appends. Inserting 9 at position 2 of {5, 7}
    // gives {5, 9, 7}, so positions already worked out for later variables must then move up by
    // one.
    if (p < 1 || p > static_cast<int32_t>(shock.size()) + 1) stop("E-Shock position out of range", termination::internal_error, errmes);
    shock.insert(shock.begin() + (p - 1), static_cast<float>(value));
}

}  // namespace

// One object shared by all calls. The number of state changes has to add up over the
// complementarities of a step, so it cannot be local to mgcps1.
state_counts& last_counts() {
    static run_state::registered<state_counts> c;
    return c;
}

// Unused dimensions hold 1 and an empty set makes the product 0. The product is 64 bits wide so
// that mgcps1 can compare it with the 32-bit limit before narrowing it.
int64_t component_values::esize() const {
    int64_t e = 1;
    for (int32_t x : n) e *= x;
    return e;
}

// Shared with mgcpsc, so both read the action words alike. The parameter who puts the calling
// routine's name in the error. A word that matches none of the five, apart from surrounding
// blanks, stops the run.
action decode_action(std::string_view word, std::string_view who, std::string& errmes) {
    const std::string_view w = fixed::trim(word);
    if (w == "acc") return action::acc;
    if (w == "end-step") return action::end_step;
    if (w == "end-subint") return action::end_subint;
    if (w == "end") return action::end;
    if (w == "rep-states") return action::rep_states;
    error_text::stop_with_errmes(who, "E-Unexpected ACTION", termination::internal_error, errmes);
}

// Here d is the variable minus the expression. Below the lower bound gives state 1 (variable on
// its lower bound), above the upper gives 3 (on its upper bound), and between them, ends included,
// gives 2 (expression zero). For kind 'B' with bounds 0 and 10, a d of -2 gives 1, 0, 4 and 10
// give 2, and 12 gives 3. Kind 'L' never gives 3 and kind 'U' never gives 1. An unknown kind gives
// 0, which callers treat as no state.
int32_t component_state(char cptp, double d, float l, float u) {
    const double lo = l, up = u;
    switch (cptp) {
        case 'L': return lo > d ? 1 : 2;
        case 'U': return up >= d ? 2 : 3;
        case 'B':
            if (lo > d) return 1;
            if (d >= lo && up >= d) return 2;
            return 3;
        default: return 0;
    }
}

// Reads v, and changes t, the shared counters and the redo flags. A failed check does not stop the
// run here: it sets t.cpacpr, and mgcpsc decides what follows. Errors in the tables' sizes or in
// the letters do stop.
void mgcps1(std::string_view action_word, const component_values& v, component_tables& t, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPS1"};
    kv_callinfo::call_frame frame(name);
    const action act = decode_action(action_word, caller, errmes);
    const bool post = act != action::rep_states;
    auto& counts = last_counts();
    auto& rdos = cplog2::vars();
    auto& rds2 = cplog3::vars();
    auto& slfr = cpdbl1::vars();

    // Resets at the first complementarity.
    if (v.cpno == 1) {
        // Reset at the first complementarity only, so that the last one sees the changes of the
        // whole step.
        counts.nstch = 0;
        if (act == action::end_subint || act == action::end) t.cpacpr = false;
        if (act == action::end_step) {
            // In a redo the fraction found by the first pass must be kept, so it goes back to 1
            // only when the step is not being redone. It then shrinks to the earliest change
            // found.
            if (rdos.cprdos) rds2.cprds2 = false;
            else slfr.cpslfr = 1.0;
        }
    }
    // Unlike nstch, the table of before and after states describes a single complementarity and is
    // cleared in every call.
    for (auto& row : counts.states) row.fill(0);

    // State tolerances (zero under switch 186) and check tolerances.
    const float st_b = mgdebg::is_on(186) ? 0.0f : v.cpbactol;
    // Switch 186 makes the accuracy warnings fire for any difference at all, while the checks that
    // decide success go on using tol_b and tol_e.
    const float st_e = mgdebg::is_on(186) ? 0.0f : v.cpeactol;
    const float tol_b = v.cpbactol, tol_e = v.cpeactol;

    // Size check.
    const int64_t n64 = v.esize();
    if (n64 > INT32_MAX) stop("E-CVCNCP problem", termination::internal_error, errmes);
    const int32_t n = static_cast<int32_t>(n64);
    // The expression, the dummy and the bound differences must have exactly n components. The
    // variable itself may have more, as the complementarity can cover a part of it.
    if (of_variable(v.cvcncp, v.cpecvn, errmes) != n || of_variable(v.cvcncp, v.cpdcvn, errmes) != n ||
        (v.ldcvn > 0 && of_variable(v.cvcncp, v.ldcvn, errmes) != n) ||
        (v.udcvn > 0 && of_variable(v.cvcncp, v.udcvn, errmes) != n) || n > of_variable(v.cvcncp, v.cpvcvn, errmes)) {
        stop("E-CVCNCP problem", termination::internal_error, errmes);
    }
    if (static_cast<int64_t>(v.cmpwk1.size()) < n) stop("E-CVCNCP problem", termination::internal_error, errmes);

    const bool has_lower = v.cptp == 'L' || v.cptp == 'B';
    const bool has_upper = v.cptp == 'U' || v.cptp == 'B';
    // These are the numbers of columns before each variable, so adding a component number that
    // counts from 1 gives the column.
    const int32_t col_v = of_variable(v.colbfc, v.cpvcvn, errmes);
    const int32_t col_e = of_variable(v.colbfc, v.cpecvn, errmes);
    const int32_t col_d = of_variable(v.colbfc, v.cpdcvn, errmes);
    // Stays 0 when the bound has no difference variable; the code below tests ldcvn and udcvn, or
    // a zero insertion position, before using it.
    const int32_t col_l = v.ldcvn > 0 ? of_variable(v.colbfc, v.ldcvn, errmes) : 0;
    const int32_t col_u = v.udcvn > 0 ? of_variable(v.colbfc, v.udcvn, errmes) : 0;

    // Insertion positions of the shocks of the accurate run.
    int32_t p_v = 0, p_e = 0, p_l = 0, p_u = 0;
    if (act == action::acc) {
        // The dummy is about to become endogenous, and an endogenous variable cannot carry a
        // shock.
        for (int32_t i = 1; i <= of_variable(v.cvcncp, v.cpdcvn, errmes); ++i) {
            if (column(t.shenv, col_d + i, errmes) == 'y') stop("E-Dummy variable was shocked in approx sim", termination::internal_error, errmes);
        }
        // Taken from the letters before the loop marks new shocks. From then on the positions are
        // advanced by hand after each insertion, not counted again.
        p_v = insert_position(t.shenv, col_v);
        p_e = insert_position(t.shenv, col_e);
        p_l = v.ldcvn > 0 ? insert_position(t.shenv, col_l) : 0;
        p_u = v.udcvn > 0 ? insert_position(t.shenv, col_u) : 0;
    }

    // The caller may supply the store; without one the shared store is used.
    std::string& cpcst = t.cpcst != nullptr ? *t.cpcst : cpstates::vars().cpcst;
    if (act == action::end) {
        // Six columns for states, variable and expression, and two more for each bound.
        const int32_t columns = v.cptp == 'B' ? 10 : 8;
        t.starr.assign(static_cast<std::size_t>(std::max(n, 1)) * columns, 0.0f);
    }

    const std::string_view cpname = fixed::trim(v.cpname);
    const std::string vname(v.cpvcnm.substr(0, fixed::significant_length(v.cpvcnm)));
    auto args_of = [&](int32_t k) -> std::string {
        // A missing name gives empty text, since it affects messages and not results.
        if (k < static_cast<int32_t>(v.args.size())) return std::string(fixed::trim(v.args[static_cast<std::size_t>(k)]));
        return {};
    };
    const double cpslen = cpdbl2::vars().cpslen;
    // Counts of components by state after, at indices 1 to 3; index 0 is not used.
    int32_t tot[4] = {0, 0, 0, 0};

    for (int32_t k = 0; k < n; ++k) {
        const int32_t cmpno = k + 1;
        const std::string args = args_of(k);
        // Values.
        const float x_pre = static_cast<float>(at(v.c1pre, k, errmes));
        const float e_pre = static_cast<float>(at(v.e1pre, k, errmes));
        const double d_pre = static_cast<double>(x_pre - e_pre);
        float x_pst = 0.0f, e_pst = 0.0f;
        double d_pst = 0.0;
        if (post) {
            x_pst = static_cast<float>(at(v.c1pst, k, errmes));
            e_pst = static_cast<float>(at(v.e1pst, k, errmes));
            d_pst = static_cast<double>(x_pst - e_pst);
        }
        // Start from the constant bound, which is the same before and after. A bound held in a
        // coefficient replaces these values just below.
        float l_pre = v.cpstlv, l_pst = v.cpstlv, u_pre = v.cpstuv, u_pst = v.cpstuv;
        if (has_lower && v.cplbtp == 'a') {
            l_pre = static_cast<float>(at(v.lbpre, k, errmes));
            if (post) l_pst = static_cast<float>(at(v.lbpst, k, errmes));
        }
        if (has_upper && v.cpubtp == 'a') {
            u_pre = static_cast<float>(at(v.ubpre, k, errmes));
            if (post) u_pst = static_cast<float>(at(v.ubpst, k, errmes));
        }
        // Indexed by state. An 'a' says that the equality belonging to the component's own final
        // state holds within tolerance, a 'c' that the equality of another state holds too, and
        // 'n' that neither was found. Index 0 is a filler.
        char pstvc[4] = {' ', 'n', 'n', 'n'};

        // The state before is judged against the bound before and the state after against the
        // bound after, so a moving bound can change the state even if the variable and expression
        // stay still.
        const int32_t stpre = component_state(v.cptp, d_pre, l_pre, u_pre);
        const int32_t stpst = post ? component_state(v.cptp, d_pst, l_pst, u_pst) : 0;

        // Markers of the equalities that hold after the subinterval.
        if (act == action::end_subint) {
            auto near_l = [&] { return std::fabs(x_pst - l_pst) <= tol_b; };
            auto near_u = [&] { return std::fabs(x_pst - u_pst) <= tol_b; };
            const bool near_e = std::fabs(e_pst) <= tol_e;
            // Take state 1 with x on its lower bound and the expression also near 0. Entry 1
            // becomes 'a' and entry 2 becomes 'c', so a final state of 2 from the approximate run
            // will count as close enough.
            if (stpst == 1) {
                if (near_l()) pstvc[1] = 'a';
                if (near_e) pstvc[2] = 'c';
                if (v.cptp == 'B' && near_u()) pstvc[3] = 'c';
            } else if (stpst == 2) {
                if (has_lower && near_l()) pstvc[1] = 'c';
                if (near_e) pstvc[2] = 'a';
                if (has_upper && near_u()) pstvc[3] = 'c';
            } else if (stpst == 3) {
                if (v.cptp == 'B' && near_l()) pstvc[1] = 'c';
                if (near_e) pstvc[2] = 'c';
                if (near_u()) pstvc[3] = 'a';
            }
        }

        // Leaves the pass at this point, because nothing after it has meaning without values from
        // after the step. The counts stay zero and no summary is printed.
        if (act == action::rep_states) {
            kv_output::say(str(" Complementarity "), str(cpname), str(args), str(": Pre-step state is "), istr(stpre), str("."));
            continue;
        }

        // Accuracy of the states with the state tolerances.
        auto difference = [&](int32_t s, float x, float e, float l, float u) -> float {
            // Each state has one equality that should hold: the variable on its lower bound, the
            // expression zero, or the variable on its upper bound. The result is how far the
            // levels are from it.
            switch (s) {
                case 1: return std::fabs(x - l);
                case 2: return std::fabs(e);
                case 3: return std::fabs(x - u);
                default: return 0.0f;
            }
        };
        // State 2 is measured on the expression and uses its tolerance; states 1 and 3 are
        // measured on the variable and use the bound tolerance.
        auto accurate = [&](int32_t s, float diff) { return s == 2 ? diff <= st_e : diff <= st_b; };
        // The state before is tested once, at the first step, where it describes the starting
        // data. A poor one brings a warning but does not count as a failed check.
        if (act == action::end_step && v.kstep == 1) {
            const float diff = difference(stpre, x_pre, e_pre, l_pre, u_pre);
            if (stpre != 0 && !accurate(stpre, diff)) {
                kv_output::say(str(" %%WARNING for Complementarity "), str(cpname), str(args), str(":\\\\n   Pre-sim state "),
                               istr(stpre), str(" is not very accurate.\\\\n   [Difference from expected value is "),
                               rstr(diff), str(".]"));
                termination::kvwrn("in", 1, "accuracy");
                fixed::assign(errmes, "W-At least one pre-sim state not very accurate");
            }
        }
        // The same test on the state after the subinterval. It too only warns; the comparison with
        // the approximate run further down decides success.
        if (act == action::end_subint) {
            const float diff = difference(stpst, x_pst, e_pst, l_pst, u_pst);
            if (stpst != 0 && !accurate(stpst, diff)) {
                kv_output::say(str(" %%WARNING for Complementarity "), str(cpname), str(args), str(":\\\\n   Post-sim state "),
                               istr(stpst), str(" is not very accurate.\\\\n   [Difference from expected value is "),
                               rstr(diff), str(".]"));
                termination::kvwrn("in", 1, "accuracy");
                fixed::assign(errmes, "W-At least one post-sim state not very accurate");
            }
        }

        // Where in the step the difference crosses the bound, by linear interpolation.
        double f = 1.0;
        // Left at 1, the whole step, when the state stays the same.
        if (act == action::end_step && stpre != stpst && stpre != 0) {
            const double lp = l_pre, lq = l_pst, up = u_pre, uq = u_pst;
            // The crossing is sought at the bound of the state that is entered or, for a change
            // into state 2, of the state that is left.
            if (stpst == 1) {
                // With d minus the bound going from 3 to -1, the crossing comes after 3 / (3 + 1)
                // = 0.75 of the step.
                f = (d_pre - lp) / ((d_pre - lp) - (d_pst - lq));
            } else if (stpst == 3) {
                // (up - d_pre) is -(d_pre - up) but for the sign of a zero: a difference that
                // starts on the bound crosses it after 0, not -0, of the step.
                f = (up - d_pre) / ((d_pst - uq) - (d_pre - up));
            } else {
                // From state 1, with d minus the lower bound going from -1 to 3, this gives 1 / (3
                // + 1) = 0.25. From state 3 the same is done with the upper bound.
                const double f0 = stpre == 1 ? -(d_pre - lp) / ((d_pst - lq) - (d_pre - lp))
                                             : (d_pre - up) / ((d_pre - up) - (d_pst - uq));
                // Lengthened by about one part in 100000, so that the step reaches just past the
                // bound and into state 2 rather than stopping short of it through rounding.
                f = f0 * static_cast<double>(1.00001f);
                // For an ordinary float the lengthening is far larger than the spacing between
                // neighbouring values, so the test passes. It fails for zero, for the tiniest
                // numbers and for infinity, and the negated form refuses a NaN as well.
                if (!(static_cast<float>(f0) < static_cast<float>(f))) {
                    // The levels after the step are so far beyond the bound, against how near
                    // it they were before, that the part of the step before the change is no
                    // number that can be lengthened: the shocks or the data ask for it.
                    kv_output::say(str(" %% Complementarity "), str(cpname), str(args), str(": its state changes from "),
                                   istr(stpre), str(" to 2 in step "), istr(v.kstep),
                                   str(", but the part of the step before the change,\\\\n   "), rstr(static_cast<float>(f0)),
                                   str(", is too small to take: the step moves the levels too far. Use smaller shocks"
                                       " or more steps."));
                    stop("E-STFRA0 problem", termination::reached_by_input, errmes);
                }
            }
            // The smallest fraction over all components and complementarities wins, as the step
            // has to be cut at the earliest change. It is not touched during a redo.
            if (!rdos.cprdos) slfr.cpslfr = std::min(slfr.cpslfr, f);
        }

        // Counting.
        if (stpre >= 1 && stpst >= 1) {
            // Rows are states before and columns states after, so the diagonal holds the
            // components that did not change.
            ++counts.states[static_cast<std::size_t>(stpre)][static_cast<std::size_t>(stpst)];
            if (stpre != stpst) ++counts.nstch;
            ++tot[stpst];
        }

        // The state store: where the approximate run ended.
        if (act == action::acc && stpst >= 1) {
            // With 3 letters used by earlier complementarities, component 2 goes to letter 5.
            // "end-subint" looks in the same place, which is why cstsk must be the same in both
            // calls.
            const int64_t pos = static_cast<int64_t>(v.cstsk) + cmpno;
            if (pos < 1 || pos > static_cast<int64_t>(cpcst.size())) stop("E-DCPCST too small", termination::internal_error, errmes);
            cpcst[static_cast<std::size_t>(pos - 1)] = state_char(stpst);
        }

        // Reports and checks.
        if (act == action::end_step) {
            // The fraction f is 1 unless a crossing was worked out above.
            if (stpre != stpst) {
                kv_output::say(str(" [Complementarity "), str(cpname), str(args), str(":\\\\n   State change from "), istr(stpre),
                               str(" to "), istr(stpst), str(" during this step.\\\\n    Occurs after "),
                               rstr(static_cast<float>(f)), str(" part of the step.]"));
                // Tells code outside this routine that a state changed in this step. It is set
                // only under cpdoap and is not cleared here.
                if (cplog1::vars().cpdoap) cplog9::vars().cpstatechthisstep = true;
            }
        } else if (act == action::end_subint || act == action::end) {
            const bool subint = act == action::end_subint;
            bool differs = false, close = false;
            int32_t aprpst = 0;
            // The accurate run is measured against the state that the approximate run reached, not
            // against the state before the simulation.
            if (subint) {
                const int64_t pos = static_cast<int64_t>(v.cstsk) + cmpno;
                const char c = pos >= 1 && pos <= static_cast<int64_t>(cpcst.size()) ? cpcst[static_cast<std::size_t>(pos - 1)] : ' ';
                // A blank means that "acc" has not stored this component, and no comparison would
                // then make sense.
                if (c != '1' && c != '2' && c != '3') stop("E-Unexpected APRPST value", termination::internal_error, errmes);
                aprpst = c - '0';
                if (stpst != aprpst) {
                    // Differing states are accepted when the levels satisfy both equalities: that
                    // of the actual state, marked 'a', and that of the expected one, marked 'c'.
                    // This happens close to the point where one state passes into the other.
                    if (pstvc[stpst] == 'a' && pstvc[aprpst] == 'c') close = true;
                    else differs = true;
                }
            } else {
                // With pgdocpsim set, a change of state over the whole simulation is accepted.
                // Without it, a change counts as a failure.
                differs = stpst != stpre && !v.pgdocpsim;
            }
            if (close) {
                kv_output::say(str(" %\\INFORMATION. Complementarity "), str(cpname), str(args), str(": State "), istr(stpst),
                               str(" after\\\\n   accurate simulation is different from state "), istr(aprpst),
                               str(" after\\\\n    approx run, but states are sufficiently close to be ok."));
            } else {
                // Bound checks, relative to the bound.
                bool below = false, above = false;
                if (has_lower) {
                    // The tolerance always widens the allowed range, whatever the sign of the
                    // bound. With a tolerance of 0.01, a bound of 100 allows down to 99 and one of
                    // -100 down to -101. A bound of 0 has no relative size, so the tolerance
                    // itself is used and the limit is -0.01.
                    const float th = l_pst > 0.0f ? l_pst * (1.0f - tol_b) : l_pst < 0.0f ? l_pst * (1.0f + tol_b) : -tol_b;
                    below = th > x_pst;
                }
                if (has_upper) {
                    // The mirror image for the upper bound: 100 allows up to 101, -100 up to -99,
                    // and 0 up to 0.01.
                    const float th = u_pst > 0.0f ? u_pst * (1.0f + tol_b) : u_pst < 0.0f ? u_pst * (1.0f - tol_b) : tol_b;
                    above = x_pst > th;
                }
                if (differs) {
                    if (subint) {
                        kv_output::say(str(" %% Complementarity "), str(cpname), str(args), str(": State "), istr(stpst),
                                       str(" after accurate\\\\n   simulation is different from state "), istr(aprpst),
                                       str(" after approx\\\\n    run (so complementarity simulation has not worked).\\\\n "));
                    } else {
                        kv_output::say(str(" %% Complementarity "), str(cpname), str(args), str(": Post-sim state "), istr(stpst),
                                       str("\\\\n   is different from pre-sim state "), istr(stpre),
                                       str("\\\\n    so complementarity simulation has not worked.\\\\n "));
                    }
                }
                const std::string var = (vname + args).substr(0, 128);
                const str after = subint ? str(" after accurate simulation is ") : str(" after simulation is ");
                const str tail = subint ? str("\\\\n    (so complementarity simulation has not worked).\\\\n ")
                                        : str("\\\\n    so complementarity simulation has not worked.\\\\n ");
                if (below) {
                    kv_output::say(str(" %% Complementarity "), str(cpname), str(": Value of complementarity variable\\\\n   "),
                                   str(var), after, rstr(x_pst), str(".\\\\n  This is lower than specified lower bound of "),
                                   rstr(l_pst), tail);
                }
                if (above) {
                    kv_output::say(str(" %% Complementarity "), str(cpname), str(": Value of complementarity variable\\\\n   "),
                                   str(var), after, rstr(x_pst), str(".\\\\n  This is larger than specified upper bound of "),
                                   rstr(u_pst), tail);
                }
                // Only ever set here, so one bad component marks the whole walk as failed even if
                // later ones pass.
                if (differs || below || above) t.cpacpr = true;
            }
        }

        // The state table of the SLC file.
        if (act == action::end) {
            // One row of the table. Its order must follow the element names that mgcpsc puts into
            // the header, in both forms.
            std::vector<float> col;
            if (mgdebg::is_on(181)) {
                col = {x_pre, e_pre};
                if (has_lower) col.push_back(l_pre);
                if (has_upper) col.push_back(u_pre);
                col.push_back(static_cast<float>(stpre));
                col.insert(col.end(), {x_pst, e_pst});
                if (has_lower) col.push_back(l_pst);
                if (has_upper) col.push_back(u_pst);
                col.push_back(static_cast<float>(stpst));
            } else {
                col = {static_cast<float>(stpre), static_cast<float>(stpst), x_pre, x_pst, e_pre, e_pst};
                if (has_lower) col.insert(col.end(), {l_pre, l_pst});
                if (has_upper) col.insert(col.end(), {u_pre, u_pst});
            }
            // Stored with the component running fastest, as the header's sizes list the sets first
            // and the columns last. With 4 components, column 2 of component index 1 lands at 2 *
            // 4 + 1 = 9.
            for (std::size_t c = 0; c < col.size(); ++c) t.starr[c * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] = col[c];
        }

        // The closure and shocks of the accurate run: each component driven to its final state.
        if (act == action::acc) {
            const int32_t pd = col_d + cmpno, pe = col_e + cmpno;
            // The variable's column goes through the position list, since the complementarity may
            // cover just some of its components. The dummy and the expression use the plain
            // component number.
            const int32_t pv = col_v + v.cmpwk1[static_cast<std::size_t>(k)];
            const char xd = column(t.xnenv, pd, errmes);
            // The exchange below assumes the closure of the approximate run, with the dummy
            // exogenous and variable and expression endogenous. Starting from anything else would
            // make the counts wrong.
            if (xd != 'x') stop(std::string("E-Unexpected DPOS value ") + xd, termination::internal_error, errmes);
            const char xv = column(t.xnenv, pv, errmes), xe = column(t.xnenv, pe, errmes);
            if (xv != 'n' || xe != 'n') {
                stop(std::string("E-Unexpected VPOS/EPOS value ") + xv + " " + xe, termination::internal_error, errmes);
            }
            // The dummy becomes endogenous here, and below one other column of the same component
            // becomes exogenous in its place. The number of exogenous columns therefore stays the
            // same.
            column(t.xnenv, pd, errmes) = 'n';
            --count_of(t.excmp, v.cpdcvn, errmes);
            ++count_of(t.endcmp, v.cpdcvn, errmes);
            // A difference variable that already had a shock would get a second value in the list
            // for the same column.
            if (v.ldcvn > 0 && column(t.shenv, col_l + cmpno, errmes) == 'y') {
                stop("E-Expect no shock in approx run to lower-bound-diff", termination::ordinary_error, errmes);
            }
            if (v.udcvn > 0 && column(t.shenv, col_u + cmpno, errmes) == 'y') {
                stop("E-Expect no shock in approx run to upper-bound-diff", termination::ordinary_error, errmes);
            }
            auto make_exogenous = [&](int32_t cvn, int32_t col) {
                // Letters and counts have to change together, because the lists are rebuilt from
                // both after the walk. The shock value itself is inserted separately by the caller
                // of this lambda.
                column(t.xnenv, col, errmes) = 'x';
                ++count_of(t.excmp, cvn, errmes);
                --count_of(t.endcmp, cvn, errmes);
                column(t.shenv, col, errmes) = 'y';
                ++count_of(t.shcomp, cvn, errmes);
            };
            auto shock_variable = [&](double target) {
                make_exogenous(v.cpvcvn, pv);
                double s;
                const double x = x_pre;
                // For a percentage variable, going from 50 to 60 needs a shock of 20, and going to
                // 0 needs -100. Equality is tested first, so 0 to 0 gives no shock instead of a
                // division by zero; from 0 to any other level no percentage exists and the run
                // stops.
                if (v.cpvltp == 'p') {
                    if (target == x) s = 0.0;
                    else if (target == 0.0) s = -100.0;
                    else if (x == 0.0) stop("E-Division by zero getting Comp Var shock", termination::ordinary_error, errmes);
                    else s = 100.0 * (target - x) / x;
                } else {
                    // For an ordinary change the shock is the plain difference: from 50 to 60 it
                    // is 10.
                    s = target - x;
                }
                insert_shock(t.shock, p_v, s, errmes);
                // The next shock to this variable goes right behind the one just inserted.
                ++p_v;
                // Columns follow the condensed numbers, so the insertion pushes back the places of
                // variables with higher numbers and leaves the lower ones alone. With p_v at 2 and
                // p_e at 4, and the expression numbered after the variable, they become 3 and 5.
                // Without this, later shocks would land under the wrong column.
                if (v.cpecvn > v.cpvcvn) ++p_e;
                if (p_l != 0 && v.ldcvn > v.cpvcvn) ++p_l;
                if (p_u != 0 && v.udcvn > v.cpvcvn) ++p_u;
            };
            auto shock_lower_diff = [&] {
                make_exogenous(v.ldcvn, col_l + cmpno);
                // This is the change that brings x minus the bound to zero: for x at 8 and the
                // bound at 5 it is -3. The component then meets its bound wherever the bound
                // itself moves.
                insert_shock(t.shock, p_l, static_cast<double>(l_pre - x_pre), errmes);
                ++p_l;
                // The same shifting as in shock_variable, seen from the difference variable. A
                // position of 0 stands for a variable that does not exist and must stay 0.
                if (v.ldcvn < v.cpvcvn) ++p_v;
                if (v.ldcvn < v.cpecvn) ++p_e;
                if (p_u != 0 && v.ldcvn < v.udcvn) ++p_u;
            };
            auto shock_upper_diff = [&] {
                make_exogenous(v.udcvn, col_u + cmpno);
                // The counterpart for the upper bound: with x at 8 and the bound at 12 the shock
                // is 4.
                insert_shock(t.shock, p_u, static_cast<double>(u_pre - x_pre), errmes);
                ++p_u;
                if (v.udcvn < v.cpvcvn) ++p_v;
                if (v.udcvn < v.cpecvn) ++p_e;
                if (p_l != 0 && v.udcvn < v.ldcvn) ++p_l;
            };
            auto shock_expression = [&] {
                make_exogenous(v.cpecvn, pe);
                double s;
                // The target comes from mgcpsc, which sets it to 0. An expression at 4 is
                // therefore shocked by -100 as a percentage variable or by -4 as an ordinary
                // change, and one already at 0 gets a shock of 0.
                const double e = e_pre, target = v.cpepst;
                if (v.cpeltp == 'p') {
                    if (e == target) s = 0.0;
                    else if (target == 0.0) s = -100.0;
                    else if (e == 0.0) stop("E-Division by zero getting Comp Exp shock", termination::ordinary_error, errmes);
                    else s = 100.0 * (target - e) / e;
                } else {
                    s = target - e;
                }
                insert_shock(t.shock, p_e, s, errmes);
                // The same bookkeeping as above, with the expression as the variable that received
                // the shock.
                ++p_e;
                if (v.cpvcvn > v.cpecvn) ++p_v;
                if (p_l != 0 && v.ldcvn > v.cpecvn) ++p_l;
                if (p_u != 0 && v.udcvn > v.cpecvn) ++p_u;
            };
            // A bound that is a levels variable and endogenous here moves: its difference is fixed.
            auto bound_moves = [&](bool levv, int32_t bcvn, int32_t dcvn) {
                return levv && bcvn > 0 && dcvn > 0 && column(t.xnenv, of_variable(v.colbfc, bcvn, errmes) + cmpno, errmes) == 'n';
            };
            // In state 1 the variable must finish on its lower bound. If the bound is determined
            // within the model its final level can still differ from the approximate run, so the
            // gap is closed; otherwise the variable is sent straight to the bound's level after
            // the simulation.
            if (stpst == 1) {
                if (bound_moves(v.lblevv, v.lbcvn, v.ldcvn)) shock_lower_diff();
                else shock_variable(static_cast<double>(l_pst));
            } else if (stpst == 3) {
                if (bound_moves(v.ublevv, v.ubcvn, v.udcvn)) shock_upper_diff();
                else shock_variable(static_cast<double>(u_pst));
            } else if (stpst == 2) {
                // In state 2 the variable is free between its bounds and remains endogenous, so
                // the expression is what gets fixed.
                shock_expression();
            }
        }
    }

    // The state-change summary.
    const bool summary = act == action::acc || act == action::end || (act == action::end_subint && (v.wrsmei || t.cpacpr));
    // At "end-subint" the failure flag also calls for the summary. As the flag lasts through the
    // walk, summaries then appear from the first failing complementarity onwards, including those
    // that passed.
    if (summary) {
        const auto& s = counts.states;
        int32_t changes = 0;
        // Sums just the changes that the kind can have, as kind 'L' has no state 3 and kind 'U' no
        // state 1.
        if (v.cptp == 'L') changes = s[1][2] + s[2][1];
        else if (v.cptp == 'U') changes = s[2][3] + s[3][2];
        else if (v.cptp == 'B') changes = s[1][2] + s[1][3] + s[2][1] + s[2][3] + s[3][1] + s[3][2];
        auto say = [](auto... p) { kv_output::say(str(p)...); };
        if (changes > 0) {
            if (v.cptp == 'L') {
                kv_output::say(str("  [Are "), istr(s[1][2]), str(" changing from state 1 to state 2, and\\\\n       "), istr(s[2][1]), str(" changing from state 2 to state 1.]"));
                kv_output::say(str("  [Are "), istr(s[1][1]), str(" remaining unchanged in state 1, and\\\\n       "), istr(s[2][2]), str(" remaining unchanged in state 2.]"));
                kv_output::say(str("  [Total numbers in post-sim states 1 and 2 are\\\\n    "), istr(tot[1]), str(" and "), istr(tot[2]), str(" respectively.]"));
            } else if (v.cptp == 'U') {
                kv_output::say(str("  [Are "), istr(s[2][3]), str(" changing from state 2 to state 3, and\\\\n       "), istr(s[3][2]), str(" changing from state 3 to state 2.]"));
                kv_output::say(str("  [Are "), istr(s[2][2]), str(" remaining unchanged in state 2, and\\\\n       "), istr(s[3][3]), str(" remaining unchanged in state 3.]"));
                kv_output::say(str("  [Total numbers in post-sim states 2 and 3 are\\\\n    "), istr(tot[2]), str(" and "), istr(tot[3]), str(" respectively.]"));
            } else {
                kv_output::say(str("  [Are "), istr(s[1][2]), str(" changing from state 1 to state 2, and\\\\n       "), istr(s[1][3]), str(" changing from state 1 to state 3.]"));
                kv_output::say(str("  [Are "), istr(s[2][1]), str(" changing from state 2 to state 1, and\\\\n       "), istr(s[2][3]), str(" changing from state 2 to state 3.]"));
                kv_output::say(str("  [Are "), istr(s[3][1]), str(" changing from state 3 to state 1, and\\\\n       "), istr(s[3][2]), str(" changing from state 3 to state 2.]"));
                kv_output::say(str("  [Numbers remaining unchanged in states 1,2 and 3 are\\\\n    "), istr(s[1][1]), str(", "), istr(s[2][2]), str(" and "), istr(s[3][3]), str(" respectively.]"));
                kv_output::say(str("  [Total numbers in post-sim states 1,2 and 3 are\\\\n    "), istr(tot[1]), str(", "), istr(tot[2]), str(" and "), istr(tot[3]), str(" respectively.]"));
            }
        } else if (v.cptp == 'L' || v.cptp == 'U' || v.cptp == 'B') {
            // Without changes the counts lie on the diagonal, so tot gives the numbers before and
            // after alike and one line can report both.
            say("  [Are no state changes.]");
            if (v.cptp == 'L') {
                kv_output::say(str("  [Total numbers in pre- and post-sim states 1 and 2 are\\\\n    "), istr(tot[1]), str(" and "), istr(tot[2]), str(" respectively.]"));
            } else if (v.cptp == 'U') {
                kv_output::say(str("  [Total numbers in pre- and post-sim states 2 and 3 are\\\\n    "), istr(tot[2]), str(" and "), istr(tot[3]), str(" respectively.]"));
            } else {
                kv_output::say(str("  [Total numbers in pre- and post-sim states 1,2 and 3 are\\\\n    "), istr(tot[1]), str(", "), istr(tot[2]), str(" and "), istr(tot[3]), str(" respectively.]"));
            }
        }
    }

    // What follows concerns the length of the step and applies to "end-step" alone.
    if (act != action::end_step) return;

    // The numbers initially in each state, at the first step.
    if (v.kstep == 1 && !rdos.cprdos) {
        int32_t pre[4] = {0, 0, 0, 0};
        // Adds along the rows to get the numbers before the step, while tot was gathered by the
        // state after it.
        for (int32_t a = 1; a <= 3; ++a)
            for (int32_t b = 1; b <= 3; ++b) pre[a] += counts.states[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        if (v.cptp == 'L') {
            kv_output::say(str(" [Complementarity "), str(cpname), str(". Numbers initially in states\\\\n  1 and 2 are "), istr(pre[1]), str(" and "), istr(pre[2]), str(" respectively.]"));
        } else if (v.cptp == 'U') {
            kv_output::say(str(" [Complementarity "), str(cpname), str(". Numbers initially in states\\\\n  2 and 3 are "), istr(pre[2]), str(" and "), istr(pre[3]), str(" respectively.]"));
        } else if (v.cptp == 'B') {
            kv_output::say(str(" [Complementarity "), str(cpname), str(". Numbers initially in states\\\\n  1, 2 and 3 are "), istr(pre[1]), str(", "), istr(pre[2]), str(" and "), istr(pre[3]), str(" respectively.]"));
        }
    }

    // The redo decision, once every complementarity of the step has been seen.
    if (v.cpno != v.numcp) return;
    // This pass was itself a redo. Once a change of state shows up, the shortened step has done
    // its work and both flags are cleared. If none shows, the step ended just before the change,
    // and cprds2 asks for a slightly longer one. Switch 187 accepts the step either way.
    if (rdos.cprdos) {
        if (counts.nstch > 0 || mgdebg::is_on(187)) {
            rdos.cprdos = false;
            rds2.cprds2 = false;
        } else {
            rds2.cprds2 = true;
            kv_output::say(str("\\\\n No state change when redoing this step.\\\\n Will increase step length slightly and redo the step again."));
        }
        return;
    }
    // A step of about 0.00001 or less is not cut further, which keeps redos from shrinking the
    // steps without end. Switch 189 raises the limit to about 0.0001.
    const bool long_enough = cpslen > static_cast<double>(1.0e-5f) && (!mgdebg::is_on(189) || cpslen > static_cast<double>(1.0e-4f));
    // A change in the last thousandth of the step, or no change at all, does not start a redo.
    if (cplog5::vars().cprsar && slfr.cpslfr < static_cast<double>(0.999f) && long_enough) {
        rdos.cprdos = true;
        rds2.cprds2 = false;
        // Moves the end of the redone step a little past the crossing, so that the change falls
        // inside it: 0.25 becomes 0.2501, or 0.2503 with switch 192 also on. Since the fraction
        // was below 0.999, the sum stays below 1 and the redone step is still the shorter one.
        if (!mgdebg::is_on(183)) slfr.cpslfr += static_cast<double>(1.0e-4f);
        if (mgdebg::is_on(192)) slfr.cpslfr += static_cast<double>(2.0e-4f);
    }
}

}  // namespace complementarity
