/*
 * Parses the parenthesised arguments of a coefficient or variable with a three-state loop: state 1
 * takes the "(", state 2 takes an index name or quoted element, state 3 takes "," or ")". Tokens
 * come from the statement text or, in replay, are made up from entries read earlier, so both
 * sources go through the same checks. An argument's tokens are appended only when its closing ","
 * or ")" is seen, and the checks on the whole list follow the ")". Semantic errors are reported
 * and the parse goes on; syntax errors set syer and end it.
 */
#include "extra/argument_lists.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "extra/index_sets.h"
#include "extra/parser_reports.h"
#include "extra/rwd_statement_parser.h"
#include "extra/set_name_tokens.h"
#include "extra/statement_reading.h"
#include "extra/statement_tokens.h"
#include "extra/token_writers.h"
#include "model/axt_reader_stores.h"
#include "tables/mrmgcom1.h"

mrieos::block& mrieos::vars() {
    static run_state::registered<block> b;
    return b;
}

// Grows rec to at least double its size, so that a run of small appends seldom reallocates, and
// fills the new records with blanks. With 100 records, tprec 90 and n 20, 110 are needed and rec
// becomes 200 long; with n 10 it is left alone.
void argument_lists::reserve_records(token_records::records& rec, int32_t tprec, int32_t n) {
    const auto needed = static_cast<std::size_t>(tprec + n);
    if (needed > rec.size()) rec.resize(std::max(needed, 2 * rec.size()), std::string(token_records::llrec, ' '));
}

void argument_lists::append_token(token_records::records& rec, int32_t& tprec, std::string_view tktp, int32_t tkint,
                                  std::string_view tkchar, std::string& errmes) {
    const int32_t unit = parser_state::vars().recun;
    int32_t nrec = 0;
    // The first call only works out nrec, the records this token takes, so that room can be made
    // before the second call writes them. The size of rec is taken afresh for the second call
    // because the reservation may have changed it.
    mrttk0(unit, static_cast<int32_t>(rec.size()), "MMREC", rec, tprec + 1, tktp, tkint, tkchar, nrec, true, errmes);
    reserve_records(rec, tprec, nrec);
    mrttk1(unit, static_cast<int32_t>(rec.size()), "MMREC", rec, tprec + 1, tktp, tkint, tkchar, nrec, errmes);
    tprec += nrec;
}

namespace {

// Appends an index argument's token through the index writer, growing rec first as
// append_token does; these statements refuse index offsets, so none is written.
void append_index_token(token_records::records& rec, int32_t& tprec, int32_t index, std::string& errmes) {
    const int32_t unit = parser_state::vars().recun;
    int32_t nrec = 0;
    // The count comes from the general token routine with type "in", while the index writer does
    // the writing; tprec then advances by the nrec the writer returned.
    mrttk0(unit, static_cast<int32_t>(rec.size()), "MMREC", rec, tprec + 1, "in", index, "", nrec, true, errmes);
    argument_lists::reserve_records(rec, tprec, nrec);
    mrtio(unit, static_cast<int32_t>(rec.size()), "MMREC", rec, tprec + 1, false, index, 0, nrec, errmes);
    tprec += nrec;
}

using argument_lists::max_arguments;


std::string quoted(std::string_view name) { return "\"" + std::string(fixed::trim(name)) + "\""; }

// Does not return, so callers carry on after it without a return of their own.
[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("MRSGA", errmes, termination::internal_error);
}

// One parse of an argument list of the read, write and display class.
class argument_parser {
public:
    // Apart from its own parse state the parser holds only references, so the caller's arguments
    // must outlive it; mrsga uses it as a temporary within one call.
    argument_parser(const argument_lists::request& req, const argument_lists::replayed_arguments& replay,
                    const index_stack& stack, element_store_ref store,
                    const parser_state::statement_text& text, token_records::records& rec, int32_t& tprec, argument_lists::result& res, std::string& errmes)
        : req_(req), replay_(replay), stack_(stack), store_(store), text_(text), rec_(rec), tprec_(tprec), res_(res), errmes_(errmes) {}

    void run();

private:
    parser_state::context& ps() { return parser_state::vars(); }
    // Replayed arguments have no place in the statement text, so their errors are shown at the
    // position the caller gave.
    int32_t position() const { return replay_.have ? req_.osttok : tk_.sttok; }
    // Reports and returns with syer untouched: the parse continues and can report further errors
    // in the same list.
    void semantic(const std::string& line, int32_t pos) {
        mrsme2(parser_state::vars().rdlno, pos, text_, errmes_);
        explain(line);
    }
    void semantic(const std::string& line) { semantic(line, position()); }
    // The syntax error of the current state; the parse ends.
    void syntax_error(bool report);
    // Sets syer but cannot end the parse itself; the caller must return false straight afterwards.
    void syntax(const std::string& line, int32_t pos) {
        mrsse2(parser_state::vars().rdlno, pos, text_, errmes_);
        explain(line);
        res_.syer = true;
    }
    bool next_token();
    int32_t offset_sign_at();
    void start_argument();
    bool argument();
    bool name_argument();
    bool element_argument();
    void argument_tokens();
    void say_element_past_token(int32_t eltno) const;
    void subset_test(int32_t setno, int32_t k);
    bool earlier_same_index(int32_t k) const;
    void end_checks();

    const argument_lists::request& req_;
    const argument_lists::replayed_arguments& replay_;
    const index_stack& stack_;
    element_store_ref store_;
    const parser_state::statement_text& text_;
    token_records::records& rec_;
    int32_t& tprec_;
    argument_lists::result& res_;
    std::string& errmes_;

    std::string desc_;
    statement_token tk_;
    // 1 before the "(", 2 where an argument must start, 3 after an argument, where "," or ")" must
    // follow.
    int32_t state_ = 1;
    // Declared set of the current argument position, 0 when there is none to check against; the
    // subset and element checks are then skipped.
    int32_t exsetn_ = 0;
    int32_t element_set_ = 0;  // set in which the current element was found
    // Stays true while each argument checked so far ranges over the whole of its declared set; one
    // quoted element, smaller set or repeated index turns it false for the rest of the list.
    bool fullas_ = true;
};

// With report false only the "Expecting" line is written, without the mrsse2 report. State 1 has
// no text here because run has already seen the "(" before entering the loop, so an error there is
// an internal one.
void argument_parser::syntax_error(bool report) {
    if (report) mrsse2(ps().rdlno, tk_.sttok, text_, errmes_);
    switch (state_) {
    case 2: explain(" Expecting a set mapping, index or element name."); break;
    case 3: explain(" Expecting ',' or ')' to end an argument."); break;
    default: internal("E-Unexpected state", errmes_);
    }
    res_.syer = true;
}

// The next token, read or (in replay) supplied; false when the parse ended there.
bool argument_parser::next_token() {
    if (replay_.have) {
        // Replay produces the tokens that the written list would have given. With numargfound 2
        // and set numbers 5 and 0 the sequence is "(", the name of set 5, ",", the quoted element
        // name of entry 2, and ")".
        const auto dimarrays = static_cast<int32_t>(replay_.argsetnumbers.size());
        tk_ = statement_token{};
        auto supply = [&](char type, std::string_view text) {
            tk_.type = type;
            fixed::assign(tk_.token, text);
            // A blank text still counts as one character long.
            tk_.ltoken = std::max<int32_t>(1, static_cast<int32_t>(fixed::trimmed_length(text)));
            tk_.sttok = req_.osttok;
        };
        const int32_t k = res_.narg;
        if (state_ == 1) {
            supply('o', "(");
        } else if (state_ == 2) {
            if (k > dimarrays) {
                supply('o', ")");
            } else if (k > replay_.numargfound) {
                internal("E-NARG too large, HaveFoundArguments case", errmes_);
            } else if (const int32_t s = replay_.argsetnumbers[static_cast<std::size_t>(k - 1)]; s != 0) {
                // The set's own name stands where an index name would be; name_argument does not
                // look it up but takes the set number from the replay entry.
                supply('n', mrmgcom1::vars().stnam(s));
            } else {
                supply('q', replay_.argelementnames[static_cast<std::size_t>(k - 1)]);
            }
        } else if (state_ == 3) {
            supply('o', k < replay_.numargfound ? "," : ")");
        } else {
            internal("E-Unexpected STATE when HaveFoundArguments is true", errmes_);
        }
        return true;
    }
    mrsnt2(req_.echinf, tk_, text_, errmes_);
    // The end of the statement inside a list is both eof and a syntax error, so syer is set along
    // with eof.
    if (tk_.type == 'f') {
        res_.eof = true;
        syntax_error(true);
        return false;
    }
    if (tk_.type == 'e') {
        syntax_error(false);
        return false;
    }
    return true;
}

// Looks at the token after the current one without consuming it: the position of an
// offset sign there, else 0.
int32_t argument_parser::offset_sign_at() {
    statement_token next;
    // The reading position is saved before the extra read and restored after it, so the main loop
    // meets the same token again as its next one.
    mrssrp(errmes_);
    mrsnt2(false, next, text_, errmes_);
    mrsrrp(errmes_);
    return next.is('o', "+") || next.is('o', "-") ? next.sttok : 0;
}

// Must run after narg has been set for the new argument, since the declared set is picked by it:
// with a list pointer of 10, argument 3 takes entry 12. An argument past the declared count keeps
// exsetn_ at 0 and is not checked against a set; end_checks reports the wrong count instead.
void argument_parser::start_argument() {
    state_ = 2;
    exsetn_ = 0;
    element_set_ = 0;
    const int32_t k = res_.narg;
    const auto& m = mrmgcom1::vars();
    if (!ps().semchk || req_.cvno <= 0) return;
    if (req_.which == "c" && k <= m.csnind(req_.cvno)) exsetn_ = m.csstn(m.csstnp(req_.cvno) + k - 1);
    if (req_.which == "v" && k <= m.vcnind(req_.cvno)) exsetn_ = m.vcstn(m.vcstnp(req_.cvno) + k - 1);
}

// Compares with earlier index arguments only: an element's ieint is a position in a set, and an
// equal number there is no repeat.
bool argument_parser::earlier_same_index(int32_t k) const {
    const int32_t n = res_.ieint[static_cast<std::size_t>(k - 1)];
    for (int32_t j = 1; j < k; ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        if (res_.isinel[i] == 'i' && res_.ieint[i] == n) return true;
    }
    return false;
}

// The argument in state 2; false when a syntax error ended the parse.
bool argument_parser::argument() {
    const int32_t k = res_.narg;
    if (tk_.type != 'n' && tk_.type != 'q') {
        syntax_error(true);
        return false;
    }
    if (ps().semchk) {
        if (k > max_arguments) {
            // Reported once, at the eighth argument. Later ones are still parsed for syntax, but
            // nothing is stored for them, as the result arrays hold seven entries.
            if (k == max_arguments + 1) {
                semantic(" Number of arguments must not exceed " + std::to_string(max_arguments) + ".");
            }
        } else {
            res_.isinel[static_cast<std::size_t>(k - 1)] = tk_.type == 'n' ? 'i' : 'e';
            res_.ieint[static_cast<std::size_t>(k - 1)] = 0;
        }
    }
    const bool ok = tk_.type == 'n' ? name_argument() : element_argument();
    if (ok) state_ = 3;
    return ok;
}

// Resolves a name first among the active quantifier indices, then among the loop indices. A name
// found in neither is a syntax error if it is a coefficient or variable, as that would be a set
// mapping; otherwise it is an inactive index, reported as a semantic error, and the argument keeps
// index number 0 and set 0.
bool argument_parser::name_argument() {
    const int32_t k = res_.narg;
    const bool within = k <= max_arguments;
    const auto& m = mrmgcom1::vars();
    const std::string name(tk_.text());
    int32_t setno = 0;
    int32_t index_number = 0;
    bool known = replay_.have;
    if (!replay_.have) {
        bool found = false;
        int32_t j = 0;
        gicfd(name, stack_.inisk, 1, stack_.tpinsk, found, j, errmes_);
        if (found) {
            known = true;
            // The search counts stack entries from 1 and the vectors from 0, hence j - 1.
            setno = stack_.stnisk[static_cast<std::size_t>(j - 1)];
            index_number = stack_.innisk[static_cast<std::size_t>(j - 1)];
        } else {
            auto& names = pvinc5::vars();
            bool loop_index = false;
            int32_t loop_set = 0;
            mrmgcom1::indexisloopindex(name, names.mmnin, names.innam.store(), loop_index, index_number, loop_set,
                                       errmes_);
            if (loop_index) {
                known = true;
                setno = loop_set;
            } else {
                index_number = 0;
                bool cv_found = false;
                char which = ' ';
                int32_t pos = 0;
                char postsimch = ' ';
                mrsmcv(name, cv_found, which, pos, m.numcs, m.csnam.store(), m.numvc, m.vcnam.store(), postsimch,
                       errmes_);
                if (cv_found) {
                    syntax(" Set Mappings not allowed in " + desc_ + ".", tk_.sttok);
                    return false;
                }
                semantic(" Index is not active (or unknown set mapping).");
            }
        }
    }
    // Leaving here skips the look for an offset sign, but a "+" or "-" after the name is still
    // refused: it arrives in state 3, where only "," and ")" are accepted.
    if (!within || !ps().semchk) return true;
    auto& ieint = res_.ieint[static_cast<std::size_t>(k - 1)];
    if (replay_.have) {
        setno = replay_.argsetnumbers[static_cast<std::size_t>(k - 1)];
        ieint = 9999;
    } else if (known) {
        ieint = index_number;
    }
    // Replayed names all carry the same 9999, so comparing them would report repeats that are not
    // there; unknown indices, at 0, are left out too.
    if (!replay_.have && k > 1 && ieint > 0 && earlier_same_index(k)) semantic(" Repeated indices not allowed here.");
    const std::string index_name = replay_.have ? std::string(m.stnam(setno))
                                   : ieint > 0   ? std::string(pvinc5::vars().innam(ieint))
                                                 : name;
    if (ps().kvok) mrsitch(setno, exsetn_, "i", index_name, ps().currentpostsim, position(), text_, errmes_);
    if (!replay_.have) {
        if (const int32_t at = offset_sign_at(); at > 0) {
            syntax(" Index offsets not allowed in " + desc_ + ".", at);
            return false;
        }
    }
    subset_test(setno, k);
    return true;
}

// A zero for the variable, the index's set or the declared set means there is nothing to compare,
// and no error is raised.
void argument_parser::subset_test(int32_t setno, int32_t k) {
    if (req_.cvno <= 0 || setno <= 0 || exsetn_ <= 0) return;
    const auto& m = mrmgcom1::vars();
    const std::string& postsim = ps().currentpostsim;
    if (index_sets::is_listed_subset(setno, exsetn_, postsim, errmes_)) {
        if (req_.ckastp && ps().kvok && fullas_) {
            // Subset in both directions means the two sets have the same elements. An index over a
            // smaller set passes the first test and fails this one, so the list is accepted but no
            // longer counts as full.
            fullas_ = index_sets::is_listed_subset(exsetn_, setno, postsim, errmes_);
            // A repeated index covers only the diagonal, so X(i,i) is not the whole of X even when
            // both sets match.
            if (k > 1 && res_.ieint[static_cast<std::size_t>(k - 1)] > 0 && earlier_same_index(k)) fullas_ = false;
        }
        return;
    }
    if (replay_.have) {
        semantic(" Expected set " + quoted(m.stnam(replay_.argsetnumbers[static_cast<std::size_t>(k - 1)])) +
                 " to be a subset of " + quoted(m.stnam(exsetn_)) + ".");
    } else {
        // A positive setno in a parsed statement means the index was found, so ieint holds a
        // number that innam can be asked for.
        semantic(" Expected index " + quoted(pvinc5::vars().innam(res_.ieint[static_cast<std::size_t>(k - 1)])) +
                 " to range over (a subset of) " + quoted(m.stnam(exsetn_)) + ".");
    }
}

// An empty element is reported but does not end the parse, and the lookup in the set is then
// skipped. Any quoted element makes the list partial, as it picks one position of the set.
bool argument_parser::element_argument() {
    const int32_t k = res_.narg;
    const std::string element(fixed::trim(tk_.text()));
    if (element.empty()) semantic(" Expected an element name between the quotes \"\".");
    if (!replay_.have) {
        if (const int32_t at = offset_sign_at(); at > 0) {
            syntax(" Integer offset not allowed after set element.", at);
            return false;
        }
    }
    if (!ps().semchk || k > max_arguments) return true;
    if (req_.ckastp) fullas_ = false;
    if (req_.cvno > 0 && exsetn_ > 0 && !element.empty()) {
        int32_t eltno = 0;
        mrscen(tk_.text(), exsetn_, eltno, element_set_, position(), store_, text_, errmes_);
        // argument() has just set the entry to 0, so this stores the element's position in the
        // declared set; element_set_ receives the set it was found in, for the "st" token.
        res_.ieint[static_cast<std::size_t>(k - 1)] += eltno;
    }
    return true;
}

// An index gives one "in" token; an element gives "el" with its position, followed by "st" with
// its set when that set is known. Nothing is written once semok is false or past the seventh
// argument.
void argument_parser::argument_tokens() {
    const int32_t k = res_.narg;
    if (!ps().semok || k > max_arguments) return;
    const auto i = static_cast<std::size_t>(k - 1);
    auto& seteltisin = mrsrwd1::vars().seteltisin;
    // Cleared for each argument written, so that a set number from an earlier list cannot remain
    // in the shared block.
    seteltisin[i] = 0;
    if (res_.isinel[i] == 'i') {
        append_index_token(rec_, tprec_, res_.ieint[i], errmes_);
    } else if (res_.isinel[i] == 'e') {
        if (res_.ieint[i] > token_records::max_integer) say_element_past_token(res_.ieint[i]);
        argument_lists::append_token(rec_, tprec_, "el", res_.ieint[i], "", errmes_);
        if (exsetn_ > 0 && element_set_ > 0) {
            argument_lists::append_token(rec_, tprec_, "st", element_set_, "", errmes_);
            seteltisin[i] = element_set_;
        }
    }
}

// The position of an element in its set goes to a token of at most six digits: a set listed
// with more elements than that cannot have the later ones named, and the token writer stops.
void argument_parser::say_element_past_token(int32_t eltno) const {
    const std::string set(fixed::trim(mrmgcom1::vars().stnam(exsetn_)));
    kv_output::kv_to_out_1('t', 0,
                           " %% Command file statement number " + std::to_string(text_.cmdnum) + " names element number " +
                               std::to_string(eltno) + " of set '" + set + "': a statement names the elements of a set at "
                               "positions up to " + std::to_string(token_records::max_integer) +
                               " only; write the element through an index over a subset of '" + set + "'.");
}

// Runs for a missing list as well, with narg 0. A bare name is not reported for its argument
// count, but it still fails the quantifier test below if an ALL index is active.
void argument_parser::end_checks() {
    if (!ps().semchk) return;
    const auto& m = mrmgcom1::vars();
    const int32_t narg = res_.narg;
    if (req_.cvno > 0) {
        const int32_t expected = req_.which == "c" ? m.csnind(req_.cvno) : m.vcnind(req_.cvno);
        if (narg != expected && narg != 0) {
            semantic(" Expected " + std::to_string(expected) + " argument(s), but found " + std::to_string(narg) + ".",
                     ps().rdcpos);
        }
    }
    if (req_.ckastp) {
        // On a left-hand side with fewer quantifiers than arguments the result is "s" whatever
        // fullas_ says: two arguments under one ALL index cannot run over every combination.
        const bool lhs_short = req_.islhs && stack_.tpinsk < narg && narg > 0;
        res_.astp = !lhs_short && ps().kvok && fullas_ ? "a" : "s";
    }
    // Past seven arguments the loop below would index beyond the result arrays.
    if (!req_.ckallp || narg > max_arguments) return;
    for (int32_t j = 1; j <= stack_.tpinsk; ++j) {
        const int32_t index_number = stack_.innisk[static_cast<std::size_t>(j - 1)];
        bool used = false;
        for (int32_t a = 1; a <= narg; ++a) {
            const auto i = static_cast<std::size_t>(a - 1);
            // An element's position may happen to equal an index number, so elements do not count
            // as a use.
            if (res_.isinel[i] != 'e' && res_.ieint[i] == index_number) used = true;
        }
        if (!used) {
            semantic(" ALL index '" + std::string(fixed::trim(pvinc5::vars().innam(index_number))) +
                     "' expected in one argument.");
        }
    }
}

void argument_parser::run() {
    if (req_.igtype == "rd") {
        desc_ = "Read statement";
    } else if (req_.igtype == "wr") {
        desc_ = "Write statement";
    } else if (req_.igtype == "ds") {
        desc_ = "Display statement";
    } else {
        internal("E-Unexpected IGTYPE: " + req_.igtype, errmes_);
    }
    if (req_.which != "c" && req_.which != "v" && req_.which != " ") internal("E-Unexpected WHICH", errmes_);
    mrieos::vars().reset();
    if (ps().semchk && req_.cvno > 0 && req_.which == " ") internal("E-Unexpected value of WHICH", errmes_);
    // Cleared before any return below, so a call that finds no list leaves narg 0 and no flags
    // from the caller's previous use.
    res_ = argument_lists::result{};
    if (ps().semchk && req_.ckastp) res_.astp = "s";
    fullas_ = true;

    if (!replay_.have) {
        // Only "(" opens a list; anything else is left for the caller.
        mrssrp(errmes_);
        mrsnt2(false, tk_, text_, errmes_);
        if (tk_.type == 'e') {
            res_.syer = true;
            end_checks();
            return;
        }
        // Puts the reading position back in front of the token: a "(" is then read again by the
        // loop in state 1, and anything else, the end of the statement included, is left for the
        // caller with syer and eof false.
        mrsrrp(errmes_);
        if (!tk_.is('o', "(")) {
            end_checks();
            return;
        }
    }
    state_ = 1;
    for (;;) {
        // A parse ended by a syntax error returns without end_checks, so no argument count or
        // unused index is reported on top of it, and astp keeps its starting value.
        if (!next_token()) return;
        if (state_ == 1) {
            if (!tk_.is('o', "(")) internal("E-Expected (", errmes_);
            res_.narg = 1;
            start_argument();
        } else if (state_ == 2) {
            if (!argument()) return;
        } else if (state_ == 3) {
            if (!tk_.is('o', ",") && !tk_.is('o', ")")) {
                syntax_error(true);
                return;
            }
            // Must come before narg advances and start_argument clears exsetn_ and element_set_,
            // as the tokens are made from all three.
            argument_tokens();
            if (tk_.is('o', ")")) break;
            ++res_.narg;
            start_argument();
        } else {
            internal("E-Unexpected state", errmes_);
        }
    }
    end_checks();
}

}  // namespace

// Adds only the call frame; all results go through res, rec and tprec.
void mrsga(const argument_lists::request& req, const argument_lists::replayed_arguments& replay,
           const index_stack& stack, element_store_ref store, const parser_state::statement_text& text,
           token_records::records& rec, int32_t& tprec, argument_lists::result& res, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSGA"};
    kv_callinfo::call_frame frame(name);
    argument_parser(req, replay, stack, store, text, rec, tprec, res, errmes).run();
}
