// Choosing components of one variable.
#include "closure/component_choice.h"

#include <cctype>
#include <cstdlib>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/text_fields.h"
#include "closure/shock_statement_options.h"
#include "closure/user_text_refusals.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"

namespace {

using m_str::str_from_int;

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("CAI1V2", text, termination::internal_error, errmes);
}

// Works on subset in two passes. mark() puts a temporary mark on each chosen component and counts
// it, then report() lists the marked ones in component order and gives them their final mark. The
// request is checked in full before the first mark, so a refused one leaves subset and the counts
// per variable as they were.
class choice {
public:
    choice(const cai1v2_args& a, cai1v2_result& r, std::string& errmes) : a_(a), r_(r), errmes_(errmes) {}

    void run() {
        if (a_.which != 'a' && a_.which != 's') internal("E-Unexpected WHICH", errmes_);
        // This stays false until the last step, so each refusal returns with it unset.
        r_.doneok = false;
        kvcmdf(iscmdf_, errmes_);
        if (a_.llinew > 80) internal("E-LINE not long enough", errmes_);
        if (fixed::trimmed_length(a_.ssdesc) > 80) internal("E-SSDSC2 not long enough", errmes_);
        ssdesc_ = fixed::trim(a_.ssdesc);
        // All three conditions are needed for the shock rules, under which the old state of a
        // component decides its new mark. With newval 't' the description becomes "tshocked",
        // quotes included.
        shock_ = ssdesc_ == "shocked" && a_.tmpval == '?' && (a_.newval == 'a' || a_.newval == 't');
        description_ = shock_ ? "\"" + std::string(1, a_.newval) + "shocked\"" : std::string(ssdesc_);
        v_ = closure_tables::find_variable(a_.table, a_.vname, errmes_);
        if (v_ == 0) {
            kv_output::kv_to_out('t', 0, " '", fixed::trim(a_.vname), "' is not one of the variables.");
            return end_refused();
        }
        // The number is stored before the request is checked, so it is available even when the
        // components are refused.
        r_.vnum = v_;
        name_ = std::string(fixed::trim(a_.table.name(v_)));
        size_ = a_.table.size(v_);
        if (!request_fits()) {
            kv_output::kv_to_out('t', 0, " (No change made to components of '", name_, "'.)");
            return end_refused();
        }
        mark();
        report();
        if (r_.notnew > 0) {
            kv_output::kv_to_out('t', 0, "\\\\n (", str_from_int(r_.notnew), " of these components were already ",
                                 description_, ".)");
        }
        // With 5 components chosen and 2 of them already in the wanted state, nadd is 3.
        r_.nadd = chosen_ - r_.notnew;
        r_.doneok = true;
    }

private:
    // Component k counts from 1 within its variable. With sksset 10 and 4 components before the
    // variable, its first component is at index 14; at() throws if the index is outside the
    // string.
    char& state(int32_t k) { return a_.subset.at(static_cast<std::size_t>(a_.sksset + a_.table.before(v_) + k - 1)); }
    // With chkbig set, the component must hold bigval in bigset, which is laid out like subset but
    // has its own start skbset.
    bool eligible(int32_t k) const {
        return !a_.chkbig ||
               a_.bigset.at(static_cast<std::size_t>(a_.skbset + a_.table.before(v_) + k - 1)) == a_.bigval;
    }
    int32_t listed(int32_t i) const { return a_.comps[static_cast<std::size_t>(a_.skcomp + i - 1)]; }
    int32_t& count_of(std::span<int32_t> counts) const { return counts[static_cast<std::size_t>(v_ - 1)]; }
    int32_t bigset_count() const { return a_.bgcomp[static_cast<std::size_t>(v_ - 1)]; }

    // The statement and position, before each refusal of the request.
    void show_statement() {
        if (!iscmdf_ || !a_.knowcmdpos) return;
        const auto& store = kvcm::vars().store;
        cmsep("sm", a_.cmdnum, std::abs(store.st(a_.cmdnum)) + a_.cmdpos, store, errmes_);
    }

    void only_has() {
        kv_output::kv_to_out('t', 0, " Variable '", name_, "' only has ", str_from_int(size_), " components.");
    }

    bool request_fits() {
        const bool some = a_.which == 's';
        if (a_.chkbig && bigset_count() == 0) {
            const bool nothing_eligible_is_fine =
                size_ == 0 || ssdesc_ == "summed over" || (ssdesc_ == "shocked" && sh0x::vars().sh0xok);
            // With nothing eligible, a list is refused as soon as it names a component. A request
            // for all is refused too, unless the variable has no components, the purpose is
            // summing, or sh0xok allows an empty shock.
            if (some ? a_.number > 0 : !nothing_eligible_is_fine) {
                show_statement();
                kv_output::kv_to_out('t', 0, "\\\\n No components of '", name_, "' are ", fixed::trim(a_.bsdesc), ".");
                kv_output::kv_to_out('t', 0, " Hence none can be chosen to be ", ssdesc_, ".");
                return false;
            }
        }
        // A request for all needs no further checks, because mark_one() passes over the components
        // that are not eligible.
        if (!some) return true;
        if (a_.number > size_) {
            show_statement();
            kv_output::kv_to_out('t', 0, "\\\\n The number of components nominated (", str_from_int(a_.number),
                                 ") is out of range.");
            only_has();
            return false;
        }
        for (int32_t i = 1; i <= a_.number; ++i) {
            const int32_t c = listed(i);
            // The range must be checked before eligible(), which uses the number as an index.
            if (c < 1 || c > size_) {
                show_statement();
                kv_output::kv_to_out('t', 0, "\\\\n Component number ", str_from_int(c), " chosen is out of range.");
                only_has();
                return false;
            }
            if (eligible(c)) continue;
            show_statement();
            // Element names can be shown only when the set and element tables are available;
            // otherwise the component is given by number.
            if (a_.table.knowseteltinfo) {
                kv_output::kv_to_out('t', 0, "\\\\n ", closure_tables::component_text(a_.table, v_, c, errmes_),
                                     " [this is component number ", str_from_int(c), "] is not\\\\b ",
                                     fixed::trim(a_.bsdesc));
            } else {
                kv_output::kv_to_out('t', 0, "\\\\n Component number ", str_from_int(c), " of variable '", name_,
                                     "' is not\\\\b ", fixed::trim(a_.bsdesc));
            }
            kv_output::kv_to_out('t', 0, "  and so it cannot be chosen to be ", ssdesc_, ".");
            return false;
        }
        return true;
    }

    // A list must name each component only once: chosen_ counts calls, and under the shock rules a
    // component already marked is an unexpected state.
    void mark_one(int32_t k) {
        if (!eligible(k)) return;
        char& ch = state(k);
        // This looks at the old state, so it must come before the mark is written. For a 't'
        // request, a component in state 'a' also counts as already shocked.
        if (ch == a_.newval || (shock_ && a_.newval == 't' && ch == 'a')) ++r_.notnew;
        if (!shock_) {
            // The two shock marks keep apart what settle() needs later: '?' for a component that
            // was 'n', and '+' for one that already had a shock.
            ch = a_.tmpval;
        } else if (ch == 'n') {
            ch = '?';
            ++newly_shocked_;
        } else if (ch == 'a' || ch == 't' || ch == 'y') {
            ch = '+';
        } else {
            internal("E-Unexpected SUBSET case 0", errmes_);
        }
        ++chosen_;
    }

    void mark() {
        const int32_t candidates = a_.which == 'a' ? size_ : a_.number;
        for (int32_t i = 1; i <= candidates; ++i) mark_one(a_.which == 'a' ? i : listed(i));
        // Only additions go into the variable's count. Outside the shock rules, a count of 3 with
        // 5 chosen and 2 not new becomes 6; under them, only components that were 'n' are added.
        count_of(a_.sscomp) += shock_ ? newly_shocked_ : chosen_ - r_.notnew;
        // When all are asked for, the number found in bigset must agree with the count kept in
        // bgcomp.
        if (a_.which == 'a' && a_.chkbig && chosen_ != bigset_count()) {
            internal("E-BGCOMP,BIGSET,BIGVAL problem", errmes_);
        }
    }

    // The temporary mark must be a character that no unchosen component of the variable holds, or
    // that component would be listed and settled as well.
    bool is_marked(char ch) const { return ch == a_.tmpval || (shock_ && ch == '+'); }

    // The final mark of a chosen component.
    void settle(char& ch) {
        if (!shock_) {
            ch = a_.newval;
        } else if (ch == '?') {
            ch = 'N';
        } else if (ch == '+') {
            // A component shocked before gets the capital of the new kind, 'A' or 'T', while one
            // shocked for the first time gets 'N'.
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(a_.newval)));
        } else {
            internal("E-Unexpected SUBSET case 1", errmes_);
        }
    }

    void report() {
        // No list is needed when every component was chosen. A variable without components also
        // comes this way, as 0 equals 0, and the loop does nothing.
        if (chosen_ == size_) {
            kv_output::kv_to_out('t', 0, " (All components of '", name_, "' chosen to be\\\\b ", description_, ".)");
            for (int32_t k = 1; k <= size_; ++k) settle(state(k));
            return;
        }
        std::string line = fixed::blanks(80);
        bool islast = false;
        int32_t last = 0, rngst = 0, curend = 0, found = 0;
        for (int32_t k = 1; k <= size_; ++k) {
            char& ch = state(k);
            if (!is_marked(ch)) continue;
            if (found++ == 0) {
                kv_output::kv_to_out('t', 0, " (The following components of '", name_, "' have been chosen to be\\\\b ",
                                     description_, " :");
            }
            // The line and the range variables carry the unfinished list from one call to the
            // next, so they must not be reset inside the loop. The call after the loop, with
            // false, finishes the list.
            kvlstc(0, a_.llinew, line, true, k, islast, last, rngst, curend, errmes_);
            settle(ch);
        }
        // The marks found must match the number chosen, which guards the two passes against
        // drifting apart.
        tsteqi(found, chosen_, "E 1 320", errmes_);
        if (found > 0) {
            kvlstc(0, a_.llinew, line, false, 0, islast, last, rngst, curend, errmes_);
        } else {
            kv_output::kv_to_out('t', 0, " (Zero components of '", name_, "' have been chosen to be\\\\b ",
                                 description_, ".)");
        }
    }

    // If this call returns, the caller of cai1v2 learns of the refusal from doneok.
    void end_refused() { end_unless_recovery("CAI1V2", errmes_); }

    const cai1v2_args& a_;
    cai1v2_result& r_;
    std::string& errmes_;
    bool iscmdf_ = false;
    bool shock_ = false;
    std::string_view ssdesc_;
    std::string description_;
    int32_t v_ = 0;
    std::string name_;
    int32_t size_ = 0;
    int32_t chosen_ = 0;
    int32_t newly_shocked_ = 0;
};

}  // namespace

void cai1v2(const cai1v2_args& a, cai1v2_result& r, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CAI1V2"};
    kv_callinfo::call_frame frame(name);
    // The counts are built up by increments, so values left from an earlier call have to be
    // cleared first.
    r = cai1v2_result{};
    choice(a, r, errmes).run();
}

void chai1v(const cai1v2_args& a, cai1v2_result& r, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHAI1V"};
    kv_callinfo::call_frame frame(name);
    // The flags are changed in a copy, so the caller's table keeps its own. With knowseteltinfo
    // off, refusals name components by number.
    closure_tables::variable_table plain = a.table;
    plain.levok = false;
    plain.knowseteltinfo = false;
    // The values are matched to the members by position, so this list must follow any change in
    // the order of the members of cai1v2_args.
    const cai1v2_args plain_args{plain,    a.bsdesc, a.ssdesc, a.bigset, a.skbset, a.subset, a.sksset, a.vname,
                                 a.which,  a.newval, a.tmpval, a.skcomp, a.number, a.comps,  a.chkbig, a.bigval,
                                 a.bgcomp, a.sscomp, a.llinew, false,    0,        0};
    cai1v2(plain_args, r, errmes);
}
