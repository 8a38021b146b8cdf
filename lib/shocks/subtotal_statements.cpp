// Subtotal and retained-list statements: their items chosen out of the old choice, marked
// in a state string and turned into a pointer list.
#include "shocks/subtotal_statements.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "closure/argument_selection.h"
#include "closure/component_choice.h"
#include "base/state_strings.h"
#include "closure/statement_choices.h"
#include "closure/variable_lists.h"
#include "cmdfile/statement_lookup.h"
#include "shocks/statement_words.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr int32_t mmarg = 7;
constexpr std::size_t word_length = 512;

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("CMCHSS", text, type, errmes);
}

void say(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

// Holds the state of one cmchss call. run finds the statements, read_statement splits each into
// items, and every item marks its components in two places that must agree: r_.sset, one character
// per component over all variables, and newcom_, the number chosen per variable. At the end ssctl
// turns the two into the pointer list of the result.
class subtotal_reading {
public:
    subtotal_reading(const cmchss_args& a, cmchss_result& r, std::string& errmes)
        : a_(a), r_(r), errmes_(errmes), store_(*a.store) {}

    void run() {
        const auto& t = a_.table;
        // The number of components of all variables together, which is the length of both state
        // strings.
        ncol_ = std::accumulate(t.ncomp.begin(), t.ncomp.begin() + t.nvar, 0);
        // A subtotal statement ends its items at "=" and has a description behind it; other
        // statements end at ";". The flag also decides how many statements one call reads.
        subtotal_ = a_.newdes == "subtotal";
        choice_word_ = subtotal_ ? "summed over" : std::string(a_.newdes);
        end_word_ = subtotal_ ? "=" : ";";
        newcom_.assign(static_cast<std::size_t>(t.nvar), 0);
        // At least one element, even when mmcomp is 0.
        comps_.assign(static_cast<std::size_t>(std::max(a_.mmcomp, 1)), 0);
        int32_t cmdnum = 0;
        cmgnck(a_.newdes, cmdnum, store_, errmes_);
        if (cmdnum == 0) {
            no_statement();
        } else {
            // The old choice spelled out as 'y' and 'n' per component, against which new items are
            // checked. It must be complete before the first statement is read.
            bset_.assign(static_cast<std::size_t>(ncol_), 'n');
            ssltc('y', 'n', a_.old.counts, a_.old.list, t.ncomp, ncol_, t.nvar,
                  static_cast<int32_t>(a_.old.list.size()), bset_, 1, errmes_);
            // Set up once before the loop, so the items of several statements add to one choice.
            r_.sset.assign(static_cast<std::size_t>(ncol_), 'n');
            while (cmdnum != 0) {
                read_statement(cmdnum);
                cmdnum = 0;
                // For a subtotal cmdnum stays 0 and the loop ends after one statement, as each
                // subtotal is a choice of its own. For other kinds the search goes on until none
                // is left.
                if (!subtotal_) cmgnck(a_.newdes, cmdnum, store_, errmes_);
            }
            r_.chosen.counts = newcom_;
            // The list can never need more than ncol_ entries; it is made that long for ssctl to
            // fill and then cut to the entries used.
            r_.chosen.list.assign(static_cast<std::size_t>(ncol_), 0);
            int32_t total = 0;
            ssctl('y', r_.sset, 1, t.nvar, t.ncomp, newcom_, 0, r_.chosen.list, "MMLIST", 0, total, errmes_);
            r_.chosen.list.resize(static_cast<std::size_t>(total));
        }
        // Summed from the counts, not from the list length, because a variable chosen in full has
        // no list entries. Counts of 5 (of 5) and 2 (of 4) make 7, while the list holds only 2.
        // This also covers the choices that no_statement copies.
        r_.totalc = std::accumulate(r_.chosen.counts.begin(), r_.chosen.counts.end(), 0);
        kv_output::kv_to_out('t', 0, "\\\\n  Total number (of components) chosen to\\\\n   be ", choice_word_, " is ",
                             m_str::str_from_int(r_.totalc), ".\\\\n");
    }

private:
    // Puts a complete choice in r_.chosen without touching the state strings: the old choice, none
    // at all, or the given default. With 'n' there is still one zero count per variable, so the
    // result can be indexed like the others. With '?' a statement is required and the run ends.
    void no_statement() {
        switch (a_.deflt) {
            case 'a': r_.chosen = a_.old; return;
            case 'n': r_.chosen = component_choice{std::vector<int32_t>(newcom_.size(), 0), {}}; return;
            case 'd': r_.chosen = a_.def; return;
            case '?':
                say("\\\\n The " + std::string(fixed::trim(a_.newdes)) + " variables have not been specified.");
                stop("E-set not specified", termination::ordinary_error, errmes_);
            default: stop("E-Unexpected DEFLT", termination::internal_error, errmes_);
        }
    }

    // Both the statement's start in the store and the position within it count from 1, hence the
    // -1: start 200 and position 9 give 208.
    void show(int32_t cmdnum, int32_t position) {
        cmsep("sm", cmdnum, std::abs(store_.st(cmdnum)) + position - 1, store_, errmes_);
    }

    // Handles one item per turn until the end word. The handlers get the position of the item, not
    // the place behind it, because they read it again themselves and may take in further words
    // such as component numbers; what they return is where the next item starts.
    void read_statement(int32_t cmdnum) {
        // A phrase has one word more than it has blanks. "subtotal" gives 1 and so skips nothing
        // extra, while a phrase of two words passes 1, so that position ends up behind both.
        const auto phrase_words = static_cast<int32_t>(std::count(a_.newdes.begin(), a_.newdes.end(), ' ')) + 1;
        std::string word = fixed::blanks(word_length);
        int32_t position = 0;
        cmgnwc(word, cmdnum, 1, position, phrase_words - 1, store_, errmes_);
        while (true) {
            int32_t after = 0;
            cmgnwc(word, cmdnum, position, after, 0, store_, errmes_);
            const std::string item(fixed::trim(word));
            const int32_t start = after - static_cast<int32_t>(item.size());
            if (item == end_word_) {
                if (subtotal_) description(cmdnum, after);
                return;
            }
            // The order of the tests matters. A leading "%" is a group such as %all; a leading "("
            // is a bare list of sets such as (COM,IND); a "(" further on belongs to a name with
            // arguments such as x(COM); what is left is a name or numbers. Testing for any "("
            // before the leading one would give a set list an empty name.
            if (item.front() == '%') {
                group(cmdnum, start, item);
                position = after;
            } else if (item.front() == '(') {
                position = pattern(cmdnum, position, item);
            } else if (item.find('(') != std::string::npos) {
                position = with_arguments(cmdnum, position, start, item);
            } else {
                position = with_numbers(cmdnum, position, start);
            }
        }
    }

    // Groups act on what has been marked so far. "%all" and "%none" overwrite both sset and
    // newcom_, so items before them lose their effect: after "x %none y" only y is chosen. The
    // macro and scalar groups add to the marks instead.
    void group(int32_t cmdnum, int32_t start, const std::string& item) {
        const std::string_view name = std::string_view(item).substr(1);
        if (shock_text::same_word(name, "all")) {
            // The old choice's marks and counts are copied together; copying one alone would leave
            // ssctl with counts that do not match the marks.
            r_.sset = bset_;
            newcom_ = a_.old.counts;
        } else if (shock_text::same_word(name, "none")) {
            std::fill(r_.sset.begin(), r_.sset.end(), 'n');
            std::fill(newcom_.begin(), newcom_.end(), 0);
        } else if (shock_text::same_word(name, "macro") || shock_text::same_word(name, "scalar")) {
            // An empty set list matches the variables without arguments.
            if (choose_by_sets({}) == 0) stop("E-No macros chosen", termination::ordinary_error, errmes_);
        } else {
            show(cmdnum, start);
            say("\\\\n Unknown % command '" + item + "',.");
            stop("E-Unknown % command", termination::ordinary_error, errmes_);
        }
    }

    // Ends the run through stop, so its callers go on only when the tables they need are there.
    void unavailable(const std::string& item, std::string_view what) {
        say("Cannot process '" + item + "'.\\\\n " + std::string(what));
        stop("E-Set or variable info not available", termination::ordinary_error, errmes_);
    }

    // An argument list read from the word at position on; the position behind it.
    int32_t arguments(int32_t cmdnum, int32_t position, bool elements, int32_t& narg, std::vector<int32_t>& arg,
                      std::vector<std::string>& arge) {
        // Both vectors are given mmarg entries before the call, of which the first narg are
        // meaningful afterwards.
        const auto& m = mrmgcom1::vars();
        arg.assign(mmarg, 0);
        arge.assign(mmarg, fixed::blanks(12));
        int32_t next = 0;
        cmgas(cmdnum, position, next, m.numst, m.stnam.store(), elements, mmarg, narg, arg, arge, store_, errmes_);
        return next;
    }

    // Chooses every matching variable at once. Only set names are accepted here, since elements is
    // passed as false, and a pattern that matches nothing ends the run instead of being passed
    // over.
    int32_t pattern(int32_t cmdnum, int32_t position, const std::string& item) {
        if (!a_.table.knowseteltinfo) unavailable(item, "Set name and/or variable argument info is not available.");
        int32_t narg = 0;
        std::vector<int32_t> arg;
        std::vector<std::string> arge;
        const int32_t next = arguments(cmdnum, position, false, narg, arg, arge);
        // Cut to the arguments really given, because choose_by_sets takes the length as the number
        // of sets to match.
        arg.resize(static_cast<std::size_t>(narg));
        if (choose_by_sets(arg) == 0) stop("E-None chosen from set specification", termination::ordinary_error, errmes_);
        return next;
    }

    // Works on one named variable whose arguments may be sets or single elements, so subset
    // information is needed on top of what pattern asks for. clcmpa leaves the component numbers
    // in comps_ and their number in number, and choose then marks them.
    int32_t with_arguments(int32_t cmdnum, int32_t position, int32_t start, const std::string& item) {
        if (!a_.table.knowseteltinfo || !a_.ssinav)
            unavailable(item, "Set,subset and/or variable argument info is not available.");
        int32_t narg = 0;
        std::vector<int32_t> arg;
        std::vector<std::string> arge;
        const int32_t next = arguments(cmdnum, position, true, narg, arg, arge);
        // The name ends at the first "("; read_statement has made sure that there is one and that
        // it is not the first character.
        const std::string name = item.substr(0, item.find('('));
        int32_t number = 0;
        bool argok = false, isinc = false;
        clcmpa(name, mmarg, narg, arg, arge, a_.table, static_cast<int32_t>(comps_.size()), a_.dname, 0, comps_,
               number, argok, isinc, errmes_);
        if (!argok) stop("E-CLCMPA error", termination::internal_error, errmes_);
        choose(cmdnum, start, name, 's', number, "E-NOTNEW > 0 after CLCMPA called.");
        return next;
    }

    // Here cmgvcl reads the item together with any numbers behind it and sets which, which tells
    // choose how comps_ and number are to be taken.
    int32_t with_numbers(int32_t cmdnum, int32_t position, int32_t start) {
        std::string vnam = fixed::blanks(word_length);
        char which = 'a';
        int32_t number = 0, next = 0;
        bool isinc = true;
        cmgvcl(cmdnum, position, next, vnam, which, a_.table, a_.dname, comps_, number, isinc, store_, errmes_);
        choose(cmdnum, start, vnam, which, number, "E-NOTNEW > 0 after CHAI1V called.");
        return next;
    }

    // Hands over the old choice as the larger set and sset with newcom_ as the set being built, so
    // one call updates both. The components themselves come from comps_, which the caller must
    // have filled just before.
    cai1v2_result mark(std::string_view vname, char which, int32_t number, bool known, int32_t cmdnum, int32_t start) {
        const cai1v2_args args{a_.table, a_.olddes, choice_word_, bset_,  0,       r_.sset, 0,     vname,
                               which,    'y',       't',          0,      number,  comps_,  true,  'y',
                               a_.old.counts, newcom_, 80,        known,  cmdnum,  start - 1};
        cai1v2_result result;
        cai1v2(args, result, errmes_);
        if (!result.doneok) stop("E-CHAI1V error", termination::internal_error, errmes_);
        return result;
    }

    // The marking is done first and repeats are judged from its result, so sset may already have
    // changed when the run ends here. The text passed as twice tells which of the two callers was
    // at work.
    void choose(int32_t cmdnum, int32_t start, std::string_view vname, char which, int32_t number,
                std::string_view twice) {
        const cai1v2_result result = mark(vname, which, number, true, cmdnum, start);
        if (result.notnew == 0) return;
        show(cmdnum, start);
        say("\\\\n Some components of '" + std::string(fixed::trim(a_.table.name(result.vnum))) +
            "' have been specified more than once.");
        stop(twice, termination::ordinary_error, errmes_);
    }

    // Every variable with components in the old choice whose argument sets are exactly
    // `sets`, in order, chosen with all those components; how many there were.
    int32_t choose_by_sets(const std::vector<int32_t>& sets) {
        // Uses the same pair of sset and newcom_ as mark, but gives back only how many variables
        // were found. Zero is left to the callers to refuse, each with its own message.
        const terminal_choice::marking m{.table = a_.table,
                                         .bsdesc = a_.olddes,
                                         .ssdesc = choice_word_,
                                         .bigset = bset_,
                                         .subset = r_.sset,
                                         .chkbig = true,
                                         .bgcomp = a_.old.counts,
                                         .sscomp = newcom_,
                                         .llinew = 80};
        terminal_choice::choice_order order;
        int32_t nfound = 0;
        chsvs(m, static_cast<int32_t>(sets.size()), sets, nfound, order, errmes_);
        return nfound;
    }

    // The text between "= " and " ;".
    void description(int32_t cmdnum, int32_t after_equals) {
        // The position behind "=" counts from 1, so used as an index from 0 it also skips the
        // blank. In "subtotal x = tax cut ;" it is 13, the text has 22 characters, and 22 - 2 - 13
        // = 7 gives "tax cut".
        const std::string_view text = store_.text(cmdnum);
        const auto from = static_cast<std::size_t>(after_equals);
        // The test keeps the unsigned subtraction from wrapping: with nothing between "=" and ";"
        // the description is empty.
        const std::string_view said =
            from + 2 <= text.size() ? text.substr(from, text.size() - 2 - from) : std::string_view();
        // A description that is too long is refused, not cut.
        if (said.size() > a_.description_length) {
            show(cmdnum, after_equals);
            say("\\\\n Subtotal description is too long.\\\\n  (Subtotal descriptions cannot exceed " +
                std::to_string(a_.description_length) + " characters.)");
            stop("E-Subtotal too long", termination::ordinary_error, errmes_);
        }
        r_.sbtdes = fixed::make(said, a_.description_length);
        say(" (Subtotal description is\\\\b '" + std::string(fixed::trim(said)) + "'.)");
    }

    // The arguments, result and error text are held by reference and must outlive the object;
    // cmchss uses it only within one expression.
    const cmchss_args& a_;
    cmchss_result& r_;
    std::string& errmes_;
    kvcm::statement_store& store_;
    int32_t ncol_ = 0;
    bool subtotal_ = false;
    std::string choice_word_;
    std::string end_word_;
    std::string bset_;
    std::vector<int32_t> newcom_;
    // Scratch space for the components of one item, overwritten by the next; it must be able to
    // hold the largest variable.
    std::vector<int32_t> comps_;
};

}  // namespace

// Clears the result first, so nothing from an earlier call is left in the description or the
// choice.
void cmchss(const cmchss_args& a, cmchss_result& r, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMCHSS"};
    kv_callinfo::call_frame frame(name);
    r = cmchss_result{};
    subtotal_reading(a, r, errmes).run();
}

// The returned function keeps references to table and exogenous, a view of olddes and the store
// pointer, so all four must live as long as it does. Changes made to the tables in between are
// seen, as the largest size is worked out anew at each call.
subtotal_reader subtotal_statement_reader(const closure_tables::variable_table& table,
                                          const component_choice& exogenous, std::string_view olddes, bool ssinav,
                                          kvcm::statement_store* store) {
    return [&table, &exogenous, olddes, ssinav, store](subtotal_choice& choice, std::string& errmes) {
        int32_t largest = 0;
        for (int32_t v = 1; v <= table.nvar; ++v) largest = std::max(largest, table.size(v));
        // With '?' a missing statement ends the run, so the default choice given here is not used.
        const cmchss_args a{.olddes = olddes, .newdes = "subtotal", .deflt = '?', .table = table, .old = exogenous,
                            .def = exogenous, .ssinav = ssinav, .mmcomp = largest, .store = store};
        cmchss_result r;
        cmchss(a, r, errmes);
        choice.components = r.chosen;
        choice.chosen = r.totalc;
        choice.description = std::string(fixed::trim(r.sbtdes));
    };
}
