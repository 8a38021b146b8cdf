// Applying the closure statements of the Command file in their order.
#include "closure/closure_statements.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "closure/argument_selection.h"
#include "closure/closure_values_item.h"
#include "closure/component_choice.h"
#include "base/state_strings.h"
#include "closure/statement_choices.h"
#include "closure/swap_statements.h"
#include "cmdfile/statement_lookup.h"
#include "tables/mrmgcom1.h"

namespace {

// Width of the blank-filled buffers that receive one word of a statement. The name buffers are
// separate and hold 25 characters.
constexpr std::size_t word_length = 256;
constexpr std::size_t name_length = 25;
constexpr int32_t most_arguments = 7;

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("ENINCF", text, type, errmes);
}

// The result is a view into the word passed in, so it must be used before that string is refilled
// or destroyed.
std::string_view trimmed(const std::string& word) {
    return std::string_view(word).substr(0, fixed::significant_length(word));
}

// One side or item: the variable as written and its components (ncmp -1: all).
struct item {
    // A default item already means the whole variable. When ncmp is zero or more, it says how many
    // entries of comps count, since comps may be sized larger than the choice.
    std::string vname = fixed::blanks(name_length);
    std::vector<int32_t> comps;
    int32_t ncmp = -1;
};

// Works through the closure statements in Command file order, each one changing the shared state
// string a_.subset, where every component has one character: 'x' exogenous, 'n' endogenous,
// anything else unspecified. The counts a_.exog and a_.endog are kept in step with that string
// after each statement, because finish builds the final pointer lists from both. All results go
// into the caller's enincf_args, which must outlive the object, as must the statement store and
// the error text.
class closure_statements {
public:
    closure_statements(enincf_args& a, kvcm::statement_store& store, std::string& errmes)
        : a_(a), store_(store), errmes_(errmes) {}

    void run() {
        // A closure already held is laid into the state string first, so the statements modify it.
        // The start is passed one-based as sksset + 1, the same place that state() reaches with
        // the zero-based offset sksset.
        if (a_.hvclos) {
            ssltc('x', 'n', a_.exog, a_.exlst, a_.table.ncomp, a_.ncol, a_.table.nvar,
                  static_cast<int32_t>(a_.exlst.size()), a_.subset, a_.sksset + 1, errmes_);
        }
        while (true) {
            char kind = ' ';
            const int32_t number = next_statement(kind);
            if (number > store_.ncm) break;
            // A negative start marks the statement as used; its size still gives the position.
            // Without this mark the next search would find the same statement again and the loop
            // would not end.
            store_.st(number) = -std::abs(store_.st(number));
            if (kind == 'r') {
                rest(number);
            } else if (kind == 's') {
                swap(number);
            } else {
                choices(number, kind);
            }
        }
        finish();
    }

private:
    // The first statement not yet used of the four kinds; lookups mark nothing.
    int32_t next_statement(char& kind) {
        // Looks up the next unused statement of one kind. Taking the absolute value clears any
        // mark left by the lookup, since three of the four candidates will not be chosen this time
        // and must be found again later. A kind with no statement gives the value none, which lies
        // above every real statement number.
        const auto first = [&](std::string_view keyword, int32_t none) {
            int32_t number = 0;
            cmgnck(keyword, number, store_, errmes_);
            if (number == 0) return none;
            store_.st(number) = std::abs(store_.st(number));
            return number;
        };
        // The smallest number wins. With ncm 10, "exogenous" at 4, "swap" at 3 and neither of the
        // others, the candidates are 4, 12, 13 replaced by 3, and 14, so statement 3 is returned
        // with kind 's'. When nothing is left the smallest is ncm + 1, which ends the loop in run.
        const int32_t ncm = store_.ncm;
        const int32_t exogenous = first("exogenous", ncm + 1);
        const int32_t endogenous = first("endogenous", ncm + 2);
        const int32_t swap = first("swap", ncm + 3);
        // With a closure already held, "rest" is not looked up at all, so such a statement is
        // neither applied nor marked as used here.
        const int32_t rest = a_.hvclos ? ncm + 4 : first("rest", ncm + 4);
        int32_t number = exogenous < endogenous ? exogenous : endogenous;
        kind = exogenous < endogenous ? 'x' : 'n';
        if (swap < number) {
            number = swap;
            kind = 's';
        }
        if (rest < number) {
            number = rest;
            kind = 'r';
        }
        return number;
    }

    void show_position(int32_t cmdnum, int32_t position) {
        // The start is negative once run has taken the statement, so its sign must be dropped
        // before the offset is added.
        cmsep("sm", cmdnum, std::abs(store_.st(cmdnum)) + position, store_, errmes_);
    }

    // An item whose word holds "(": the variable's name before it and the components its
    // arguments choose.
    void argument_item(int32_t cmdnum, int32_t begin, const std::string& word, int32_t& position, item& it) {
        if (!a_.table.knowseteltinfo) {
            show_position(cmdnum, begin);
            kv_output::kv_to_out('t', 0, "Cannot process '", trimmed(word), "'.\\\\n ",
                                 "Set,subset and/or variable argument info is not available.");
            stop("E-Set or variable info not available", termination::ordinary_error, errmes_);
        }
        // Callers come here only when the word contains "(", so open is a valid index. A word such
        // as "(COM)" gives 0, which means no name stands before the arguments.
        const std::size_t open = word.find('(');
        if (open == 0) {
            show_position(cmdnum, begin);
            kv_output::kv_to_out_1('t', 0,
                                   "\\\\n Variable name expected immediately before '('.\\\\n  (Check that you have "
                                   "not unintentionally left a \\\\n   space between a variable name and its "
                                   "arguments\\\\n   in the Command file.)");
            stop("E-No variable name before '('", termination::ordinary_error, errmes_);
        }
        fixed::assign(it.vname, std::string_view(word).substr(0, open));
        auto& m = mrmgcom1::vars();
        int32_t narg = 0;
        std::array<int32_t, most_arguments> arg{};
        std::vector<std::string> arge(most_arguments, fixed::blanks(12));
        cmgas(cmdnum, begin, position, m.numst, m.stnam.store(), true, most_arguments, narg, arg, arge, store_,
              errmes_);
        // clcmpa fills the array and sets ncmp to the number chosen; the array itself keeps its
        // full size of mmcomp entries.
        it.comps.assign(static_cast<std::size_t>(a_.mmcomp), 0);
        bool argok = false, isinc = false;
        clcmpa(it.vname, most_arguments, narg, arg, arge, a_.table, a_.mmcomp, a_.dname, 0, it.comps, it.ncmp, argok,
               isinc, errmes_);
        if (!argok) stop("E-CLCMPA error", termination::internal_error, errmes_);
    }

    // A variable word with any component numbers after it.
    void numbered_item(int32_t cmdnum, int32_t begin, int32_t& position, item& it) {
        it.comps.assign(static_cast<std::size_t>(a_.mmcomp), 0);
        char which = 'a';
        bool isinc = false;
        cmgvcl(cmdnum, begin, position, it.vname, which, a_.table, a_.dname, it.comps, it.ncmp, isinc, store_, errmes_);
        // Whatever count came back, a choice of the whole variable is turned into -1, the one
        // value that apply tests for.
        if (which == 'a') it.ncmp = -1;
    }

    // An "exogenous" or "endogenous" statement.
    void choices(int32_t cmdnum, char kind) {
        std::string word = fixed::blanks(word_length);
        int32_t position = 0;
        // Steps over the keyword, leaving position at the first item.
        cmgnwc(word, cmdnum, 1, position, 0, store_, errmes_);
        while (true) {
            // The word is read ahead into after while position stays at the start of the item,
            // because the item routines read the name again from begin and move position
            // themselves.
            const int32_t begin = position;
            int32_t after = 0;
            cmgnwc(word, cmdnum, begin, after, 0, store_, errmes_);
            if (trimmed(word) == ";") return;
            item it;
            if (word.find('(') != std::string::npos) {
                argument_item(cmdnum, begin, word, position, it);
            } else {
                // One more word of lookahead tells "name = ..." from a plain variable. That form
                // takes up the rest of the statement, which is why both of its paths return
                // instead of going on to another item. An empty component list means there is
                // nothing to apply.
                std::string next = fixed::blanks(word_length);
                int32_t after_next = 0;
                cmgnwc(next, cmdnum, after, after_next, 0, store_, errmes_);
                if (trimmed(next) == "=") {
                    int32_t v = 0;
                    closure_values_item(cmdnum, after, trimmed(word), kind, a_.table, a_.mmcomp, a_.dname, v, it.comps,
                                        errmes_);
                    if (it.comps.empty()) return;
                    fixed::assign(it.vname, a_.table.name(v));
                    it.ncmp = static_cast<int32_t>(it.comps.size());
                    apply(cmdnum, begin, kind, it);
                    return;
                }
                numbered_item(cmdnum, begin, position, it);
            }
            apply(cmdnum, begin, kind, it);
        }
    }

    // The choice of one item, the other count recounted, and the test of repeats.
    void apply(int32_t cmdnum, int32_t position, char kind, const item& it) {
        const bool exogenous = kind == 'x';
        // The count for the chosen kind is passed as sscomp along with the state string. For a
        // whole variable which is 'a' and number is 0, as the -1 must not be passed on as a count.
        const cai1v2_args choice{.table = a_.table,
                                 .bsdesc = " ",
                                 .ssdesc = exogenous ? "exogenous" : "endogenous",
                                 .bigset = a_.subset,
                                 .skbset = a_.sksset,
                                 .subset = a_.subset,
                                 .sksset = a_.sksset,
                                 .vname = it.vname,
                                 .which = it.ncmp == -1 ? 'a' : 's',
                                 .newval = kind,
                                 .tmpval = 't',
                                 .skcomp = 0,
                                 .number = std::max(it.ncmp, 0),
                                 .comps = it.comps,
                                 .chkbig = false,
                                 .bigval = 'u',
                                 .bgcomp = a_.table.ncomp,
                                 .sscomp = exogenous ? a_.exog : a_.endog,
                                 .llinew = a_.llinew,
                                 .knowcmdpos = true,
                                 .cmdnum = cmdnum,
                                 .cmdpos = position};
        cai1v2_result r;
        cai1v2(choice, r, errmes_);
        if (!r.doneok) stop("E-CHAI1V error", termination::internal_error, errmes_);
        const int32_t v = r.vnum;
        const char other = exogenous ? 'n' : 'x';
        // Components may have just moved over from the other kind, so its count is taken afresh
        // from the state string. If a variable of 5 has 3 exogenous and 2 endogenous components
        // and one of the latter is made exogenous, the endogenous count becomes 1.
        int32_t recount = 0;
        for (int32_t k = 1; k <= a_.table.size(v); ++k) recount += state(v, k) == other ? 1 : 0;
        (exogenous ? a_.endog : a_.exog)[static_cast<std::size_t>(v - 1)] = recount;
        // Choosing a component again is an error only when the closure is being built from
        // nothing. When an existing closure is modified, its components already have a state, so a
        // repeat is expected.
        if (!a_.hvclos && r.notnew > 0) {
            show_position(cmdnum, position);
            kv_output::kv_to_out('t', 0, "\\\\n %% Some components of '", fixed::trim(a_.table.name(v)),
                                 "' have been specified more than once.");
            stop("E-NOTNEW > 0 after CHAI1V called.", termination::ordinary_error, errmes_);
        }
    }

    char& state(int32_t v, int32_t k) {
        // Both v and k count from 1, hence the - 1. With sksset 0 and 5 components before variable
        // v, its first component is at index 5. An index past the end of the string throws.
        return a_.subset.at(static_cast<std::size_t>(a_.sksset + a_.table.before(v) + k - 1));
    }

    // "rest exogenous|endogenous ;": every component not yet specified.
    void rest(int32_t cmdnum) {
        std::string word = fixed::blanks(word_length);
        int32_t position = 0;
        // The 1, where choices and swap pass 0, yields the word after "rest"; the test below
        // checks that it is one of the two kinds by its first three letters.
        cmgnwc(word, cmdnum, 1, position, 1, store_, errmes_);
        const std::string_view start = std::string_view(word).substr(0, 3);
        if (start != "exo" && start != "end") stop("E-Unexpected word", termination::internal_error, errmes_);
        const char value = start == "exo" ? 'x' : 'n';
        for (int32_t v = 1; v <= a_.table.nvar; ++v) {
            for (int32_t k = 1; k <= a_.table.size(v); ++k) {
                char& ch = state(v, k);
                // Earlier choices stand, and only newly filled components add to the count. With 2
                // exogenous, 1 endogenous and 2 unspecified, "rest endogenous" raises the
                // endogenous count from 1 to 3. As "rest" acts at its own place in the order,
                // later statements find these components already specified.
                if (ch == 'n' || ch == 'x') continue;
                ch = value;
                ++(value == 'x' ? a_.exog : a_.endog)[static_cast<std::size_t>(v - 1)];
            }
        }
    }

    // One side of a swap.
    void side(int32_t cmdnum, int32_t& position, item& it) {
        std::string word = fixed::blanks(word_length);
        // The word is only looked at to choose the routine, which then reads again from begin and
        // moves position past this side.
        const int32_t begin = position;
        int32_t after = 0;
        cmgnwc(word, cmdnum, begin, after, 0, store_, errmes_);
        if (word.find('(') != std::string::npos) {
            argument_item(cmdnum, begin, word, position, it);
        } else {
            numbered_item(cmdnum, begin, position, it);
        }
    }

    void swap(int32_t cmdnum) {
        std::string word = fixed::blanks(word_length);
        int32_t position = 0;
        cmgnwc(word, cmdnum, 1, position, 0, store_, errmes_);
        // Both sides and the closing ";" are read before encksw receives the state string and the
        // counts, so no part of the swap is applied while the statement is still being read.
        item left, right;
        side(cmdnum, position, left);
        cmexwd("=", position, position, 0, cmdnum, store_, errmes_);
        side(cmdnum, position, right);
        cmexwd(";", position, position, 0, cmdnum, store_, errmes_);
        encksw({left.vname, left.comps, left.ncmp}, {right.vname, right.comps, right.ncmp}, a_.table, a_.endog, a_.exog,
               a_.subset, a_.sksset, cmdnum, position, errmes_);
    }

    // Every column specified, or the table of those that are not.
    void finish() {
        bool reported = false;
        for (int32_t v = 1; v <= a_.table.nvar; ++v) {
            std::array<int32_t, 3> counts{};  // exogenous, endogenous, unspecified
            for (int32_t k = 1; k <= a_.table.size(v); ++k) {
                const char ch = state(v, k);
                // Any character other than 'x' or 'n' counts as unspecified.
                ++counts[ch == 'x' ? 0 : (ch == 'n' ? 1 : 2)];
            }
            if (counts[2] == 0) continue;
            if (!reported) {
                kv_output::kv_to_out_1('t', 0,
                                       "\\\\n %% Some components of the following variables have\\\\n  not been "
                                       "specified exogenous or endogenous:");
                kv_output::kv_to_out_1('t', 0, "   Variable              Exog        Endog       Unspecified  Total");
                reported = true;
            }
            std::string line = fixed::make("    " + std::string(fixed::trim(a_.table.name(v))), 200);
            // Four fields of width 12 make 48 characters, exactly the stretch replaced from index
            // 16. After the 4 leading blanks that leaves 12 characters for the name. A change to
            // the widths must be matched in the replace call and in the heading.
            char fields[64];
            std::snprintf(fields, sizeof fields, "%12d%12d%12d%12d", counts[0], counts[1], counts[2], a_.table.size(v));
            line.replace(16, 48, fields);
            kv_output::kv_to_out_1('t', 0, fixed::trim(line));
        }
        // The stop waits until every variable has been looked at, so the user sees all the
        // incomplete ones in one run.
        if (reported) {
            kv_output::kv_to_out_1('t', 0, "\\\\n ? Maybe put \"rest endogenous ;\" in Command file?\\\\n");
            stop("E-not all variables specified exogenous or endogenous", termination::ordinary_error, errmes_);
        }
        // Reached only when every component is 'x' or 'n'. The exogenous and endogenous lists are
        // both rebuilt from the final state string, so they replace any list the run started with.
        ssctl('x', a_.subset, a_.sksset + 1, a_.table.nvar, a_.table.ncomp, a_.exog, 0, a_.exlst, a_.mmnam1, 0,
              a_.texlst, errmes_);
        ssctl('n', a_.subset, a_.sksset + 1, a_.table.nvar, a_.table.ncomp, a_.endog, 0, a_.endlst, a_.mmnam1, 0,
              a_.tndlst, errmes_);
        kv_output::kv_to_out_1('t', 0, "(Finished specifying closure.)");
    }

    enincf_args& a_;
    kvcm::statement_store& store_;
    std::string& errmes_;
};

}  // namespace

void enincf(enincf_args& a, kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENINCF"};
    kv_callinfo::call_frame frame(name);
    closure_statements(a, store, errmes).run();
}

void cmusck(bool& found, std::string_view inkey, kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMUSCK"};
    kv_callinfo::call_frame frame(name);
    found = false;
    // All three kinds are looked up even after one is found, and "rest" is not among them. The
    // routine prints its messages and returns, leaving it to the caller to act on found.
    for (const std::string_view keyword : {"exogenous", "endogenous", "swap"}) {
        int32_t number = 0;
        cmgnck(keyword, number, store, errmes);
        found = found || number != 0;
    }
    if (!found) return;
    kv_output::kv_to_out_1('t', 0, " %% Error in command file syntax ");
    kv_output::kv_to_out('t', 0, " '", fixed::trim(inkey), "' cannot be used with statements: \\\\n ",
                         " 'exogenous...' 'endogenous...' 'swap...'");
    kv_output::kv_to_out_1('t', 0,
                           " To modify a existing closure, the statement is :\\\\n  'modify closure from .....'");
}
