// Choosing from a typed line of variables, and whole variables by argument sets.
#include "closure/variable_lists.h"

#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "closure/argument_selection.h"
#include "closure/choice_dialogues.h"
#include "closure/user_text_refusals.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr int32_t most_arguments = 15;
constexpr std::size_t longest_name = 80;

using kv_output::say;

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("CHASL", text, termination::internal_error, errmes);
}

// Works through one typed line, item by item. It keeps references to the caller's marking, work
// arrays, order and errmes, which must outlive it; chasl builds and runs it in one expression. The
// list parsed last stays in narg_, arg_ and arge_, which the next argument list overwrites, so
// each item must use them before the scan moves on.
class line_choice {
public:
    line_choice(std::string_view line, const terminal_choice::marking& m, char which,
                const terminal_choice::component_work& work, bool ssinav, int32_t mmarg,
                terminal_choice::choice_order& order, std::string& errmes)
        : line_(line), m_(m), which_(which), work_(work), ssinav_(ssinav), mmarg_(mmarg), order_(order),
          errmes_(errmes), arg_(most_arguments), arge_(most_arguments, fixed::blanks(12)) {}

    void run(int32_t startp) {
        // arg_ and arge_ have room for most_arguments entries and mmarg_ is what clas is told it
        // may fill, so a larger limit has to stop here, before any parsing.
        if (mmarg_ > most_arguments) internal("E-XMMARG too small", errmes_);
        kvrec(isrec_, errmes_);
        int32_t position = startp;
        for (bool first = true;; first = false) {
            bool found = false;
            int32_t tstart = 0, tend = 0;
            kvgnwl(line_, position, found, tstart, tend, errmes_);
            if (!found) {
                // Finding no word is a refusal only on the first pass, when nothing at all was
                // typed after startp. On later passes it is the normal end of the line.
                if (first) {
                    say("\\\\n No variables specified. (No change made.)");
                    refused();
                }
                return;
            }
            // tstart and tend count from 1 and both belong to the word: 3 and 7 give substr(2, 5).
            // The word is a view into line_, not a copy.
            const std::string_view word =
                line_.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
            // This is the place to go on from for a plain name. For an item with arguments it is
            // provisional, since the list can run on past this word; arguments() then moves it
            // behind the whole list.
            position = tend + 1;
            const std::size_t open = word.find('(');
            bool go_on = true;
            // The place of the "(" decides the kind of item: "(WARE,ZONE)" has it at 0 and is a
            // pattern, "xflow(WARE)" has it at 5 and is a name with arguments, "xflow" has none.
            // The test for 0 must come first, because the second test would accept 0 too. With
            // another which, even a word with "(" is looked up whole as a name.
            if (which_ == 'a' && open == 0) {
                go_on = pattern(word, tstart, position);
            } else if (which_ == 'a' && open != std::string_view::npos) {
                go_on = with_arguments(word, tstart, open, position);
            } else {
                plain(word);
            }
            // Only a syntax error in an argument list gives false: without a known end of the list
            // there is no place from which to seek the next word.
            if (!go_on) return;
        }
    }

private:
    // Outside recovery mode the run ends here.
    void refused() {
        if (!isrec_) termination::error_stop("CHASL", errmes_, termination::unexpected_input);
    }

    // Parses the argument list that begins at the "(" at position open_at; false ends the
    // line. The next word is sought after the closing parenthesis.
    bool arguments(int32_t open_at, bool argeok, bool& argok, int32_t& position) {
        const auto& sets = mrmgcom1::vars();
        bool syntok = false, fndend = false;
        int32_t endpos = 0;
        // clas gets the line from the "(" onwards, not just the word, so it can read beyond the
        // word's end. pattern() passes argeok false and goes on to use the set numbers in arg_
        // alone, while with_arguments() passes true and hands on arge_ as well.
        clas('w', line_.substr(static_cast<std::size_t>(open_at - 1)), sets.numst, sets.stnam.store(), argeok, mmarg_,
             narg_, arg_, arge_, syntok, argok, fndend, endpos, false, errmes_);
        if (!syntok) {
            refused();
            say("\\\\n Ignoring the rest of this input line.");
            return false;
        }
        if (!fndend) internal("E-FNDEND should be TRUE", errmes_);
        // endpos counts from the "(" as 1, so the sum is the position just after it: a "(" at 6
        // and "(WARE)" with endpos 6 give 12, the ")" being at 11.
        position = open_at + endpos;
        // Arguments that parse but are not acceptable still return true with argok false. The
        // callers test argok and pass over this item only, as position already stands behind it.
        if (!argok) refused();
        return true;
    }

    bool information_missing(std::string_view word, bool need_subsets) {
        // A pattern needs only the set and argument tables; a name with arguments needs the subset
        // information too, hence the extra test of ssinav_.
        if (m_.table.knowseteltinfo && (!need_subsets || ssinav_)) return false;
        say("Cannot process '", word, "'.\\\\n ",
            need_subsets ? "Set,subset and/or variable argument info is not available."
                         : "Set name and/or variable argument info is not available.");
        refused();
        return true;
    }

    // (SET1,SET2): every variable with exactly these argument sets.
    bool pattern(std::string_view word, int32_t tstart, int32_t& position) {
        if (information_missing(word, false)) return true;
        bool argok = false;
        if (!arguments(tstart, false, argok, position)) return false;
        if (!argok) return true;
        int32_t nfound = 0;
        chsvs(m_, narg_, std::span<const int32_t>(arg_).first(static_cast<std::size_t>(narg_)), nfound, order_,
              errmes_);
        // chsvs has already told the user that nothing matched, so only the end of the run outside
        // recovery mode is left to do here.
        if (nfound == 0) refused();
        return true;
    }

    // name(arguments): the components the arguments select.
    bool with_arguments(std::string_view word, int32_t tstart, std::size_t open, int32_t& position) {
        if (information_missing(word, true)) return true;
        const std::string_view vname = word.substr(0, open);
        if (vname.size() > longest_name) internal("E-VNAME not long enough", errmes_);
        bool argok = false;
        if (!arguments(tstart + static_cast<int32_t>(open), true, argok, position)) return false;
        if (!argok) return true;
        // The copy shares the vectors of m_.table through its references and differs only in
        // levok, so clcmpa is given a table that does not admit levels names, while the caller's
        // table stays as it was.
        closure_tables::variable_table linear = m_.table;
        linear.levok = false;
        int32_t ncmp = 0;
        bool isinc = false;
        clcmpa(vname, mmarg_, narg_, arg_, arge_, linear, static_cast<int32_t>(work_.comps.size()), work_.dname,
               work_.skcomp, work_.comps, ncmp, argok, isinc, errmes_);
        if (!argok) {
            if (!isrec_) internal("E-CLCMPA error", errmes_);
            return true;
        }
        cai1v2_result r;
        // clcmpa has left the numbers of the selected components in work_.comps and their count in
        // ncmp, so the choice is made as 's' with that list, although the line itself is read with
        // which 'a'.
        chai1v(m_.request(vname, 's', work_.comps, work_.skcomp, ncmp), r, errmes_);
        if (!r.doneok) {
            if (!isrec_) internal("E-CHAI1V error", errmes_);
            return true;
        }
        // Repeated components end the run outside recovery mode. In it, the message is all that
        // happens, and the variable is still recorded below.
        if (r.notnew > 0) {
            say("\\\\n Some components of '", fixed::trim(m_.table.name(r.vnum)),
                "' have been specified more than once.");
            refused();
        }
        order_.record(r.vnum, "CHASL", errmes_);
        return true;
    }

    // A variable's name: all its components, or with which 's' those then asked for.
    void plain(std::string_view word) {
        int32_t ncmp = 0;
        // The variable is looked up first because chgcn needs its name and size to ask for
        // components. If it is not found, nothing is asked, ncmp stays 0 and chai1v gets the word
        // as typed.
        if (which_ == 's') {
            bool found = false;
            int32_t v = 0;
            gicfd(word, m_.table.vnam, 1, m_.table.nvar, found, v, errmes_);
            if (found) {
                bool doneok = false;
                chgcn(fixed::trim(m_.table.name(v)), m_.table.size(v), m_.ssdesc, work_, m_.llinew, ncmp, doneok,
                      errmes_);
                if (!doneok) {
                    say(" No change made to the variable '", word, "'.)");
                    refused();
                    return;
                }
            }
        }
        cai1v2_result r;
        chai1v(m_.request(word, which_, work_.comps, work_.skcomp, ncmp), r, errmes_);
        if (r.doneok) order_.record(r.vnum, "CHASL", errmes_);
    }

    std::string_view line_;
    const terminal_choice::marking& m_;
    char which_;
    const terminal_choice::component_work& work_;
    bool ssinav_;
    int32_t mmarg_;
    terminal_choice::choice_order& order_;
    std::string& errmes_;
    bool isrec_ = false;
    int32_t narg_ = 0;
    std::vector<int32_t> arg_;
    std::vector<std::string> arge_;
};

// " '(WARE,ZONE)'": the sets of a pattern as the user would write it.
std::string pattern_text(int32_t narg, std::span<const int32_t> arg, std::string& errmes) {
    const auto& stnam = mrmgcom1::vars().stnam.store();
    std::string text = " '(";
    for (int32_t i = 0; i < narg; ++i) {
        if (i > 0) text += ',';
        // Set numbers count from 1, the name store from 0.
        text += fixed::trim(stnam.at(static_cast<std::size_t>(arg[static_cast<std::size_t>(i)] - 1)));
    }
    text += ")'";
    // Five characters go to the blank, quotes and parentheses and one to each comma: five names of
    // 12 characters make 5 + 4 + 60 = 69 and fit, six make 5 + 5 + 72 = 82 and stop the run.
    if (text.size() > 80) {
        say("\\\\n %% No variable has the arguments of this list of sets, whose set names take more than");
        say("  the 80 columns of its report: write the list with fewer or shorter sets.");
        error_text::stop_with_errmes("CHSVS", "E-LINE not long enough", termination::reached_by_input, errmes);
    }
    return text;
}

}  // namespace

void chasl(std::string_view line, int32_t startp, const terminal_choice::marking& m, char which,
           const terminal_choice::component_work& work, bool ssinav, int32_t mmarg,
           terminal_choice::choice_order& order, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHASL"};
    kv_callinfo::call_frame frame(name);
    line_choice(line, m, which, work, ssinav, mmarg, order, errmes).run(startp);
}

void chsvs(const terminal_choice::marking& m, int32_t narg, std::span<const int32_t> arg, int32_t& nfound,
           terminal_choice::choice_order& order, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHSVS"};
    kv_callinfo::call_frame frame(name);
    const auto& t = m.table;
    nfound = 0;
    int32_t skip = 0;
    // skip is the number of argument sets of the variables before v, so v's own sets start at
    // vcstn[skip]. It is advanced in the loop header so that every continue keeps it in step:
    // argument counts 2, 0, 1 give skips 0, 2, 2.
    for (int32_t v = 1; v <= t.nvar; skip += t.vcnind.at(static_cast<std::size_t>(v - 1)), ++v) {
        if (m.bgcomp[static_cast<std::size_t>(v - 1)] == 0) continue;
        if (t.vcnind.at(static_cast<std::size_t>(v - 1)) != narg) continue;
        // With narg 0 the loop below does not run and same stays true, which is how the variables
        // without arguments are matched.
        bool same = true;
        for (int32_t i = 0; i < narg && same; ++i) {
            same = t.vcstn.at(static_cast<std::size_t>(skip + i)) == arg[static_cast<std::size_t>(i)];
        }
        if (!same) continue;
        ++nfound;
        cai1v2_result r;
        chai1v(m.request(t.name(v), 'a'), r, errmes);
        // The variable came from the table itself, so a failed choice is treated as an internal
        // error and not as a refusal of the user's text.
        if (!r.doneok) {
            error_text::stop_with_errmes("CHSVS", "E-var by set arg choice not done correctly",
                                         termination::internal_error, errmes);
        }
        order.record(v, "CHSVS", errmes);
    }
    if (nfound > 0) return;
    if (narg > 0) {
        say("\\\\n There are no variables of the form");
        say(pattern_text(narg, arg, errmes));
        say("\\\\n available for selection.");
    } else {
        say("\\\\n There are no macro variables available for selection.");
    }
}
