/*
 * Evaluates a set expression with two stacks: one of operands, each with a size, a start among the
 * stacked elements and the stretch of terms it came from, and one of waiting operators. run()
 * walks the terms, switching between expecting an operand and expecting an operator; operands
 * bring their elements onto a third stack, and apply() merges the top two operands into the left
 * one. The stacks live in the shared set-expression store, so the result is still there when
 * mgstexp returns, but the next evaluation starts by resetting them. mgstexp1 turns a stretch of
 * terms back into text, which the user-error messages need. Calls for "mr" also read operands from
 * and write the result to the element file.
 */
#include "statements/set_expression_eval.h"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "base/units.h"
#include "model/set_expressions.h"
#include "statements/set_expression_check.h"
#include "statements/statement_text.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

// One element record is the two widths side by side, 52 characters, and read_record and
// write_result must agree on that layout.
constexpr int32_t name_length = 12;
constexpr int32_t long_name_length = 40;

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type = termination::internal_error) {
    termination::error_stop(caller, text, type);
}

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

std::string trimmed(std::string_view s) { return std::string(s.substr(0, fixed::significant_length(s))); }

using set_expression_check::name_key;

// A reserved code without an operator stops the run here.
bool is_operator(int32_t term, std::string& errmes) {
    // The character is thrown away; callers that need it ask mgsetopaschar again.
    char op = ' ';
    return mgbas1::mgintissetop(term, op, errmes);
}

// A user error of an extra SET statement, reported there: the evaluation ends, the run goes on.
struct reported_user_error {};

// One object serves one call of mgstexp. It holds references to the arguments and errmes, so both
// must outlive it, and its counter of literals starts from zero for each expression.
class evaluation {
public:
    evaluation(const mgstexp_args& args, std::string& errmes) : args_(args), errmes_(errmes) {}

    // For A - B + C the "+" finds "-" waiting and applies it first, giving (A - B) + C. For A + (B
    // - C) the "(" shields the "+": the ")" applies "-" and removes the "(", and the "+" is
    // applied only after the last term.
    void run(mgstexp_result& result) {
        // Both skips count the entries that lie before this set's own in the shared term and
        // singleton arrays, so this set's first term is at term_skip_ + 1.
        term_skip_ = mgbas1::setexp_term_skip(args_.setno, errmes_);
        singleton_skip_ = mgbas1::setexp_singleton_skip(args_.setno, errmes_);
        x_.topsetexpstack = 0;
        x_.topsetexpeltstack = 0;
        x_.topsetexpopstack = 1;
        // The 'B' entry marks the bottom of the operator stack. It is never applied; the loops
        // that apply waiting operators end on it.
        x_.setexpopstack(1).assign(1, 'B');
        x_.setexpopposstack(1) = term_skip_;
        bool expect_operand = true;
        const int32_t last = term_skip_ + x_.ntermssetexp(args_.setno);
        for (int32_t pos = term_skip_ + 1; pos <= last; ++pos) {
            const int32_t term = x_.setexparray(pos);
            const bool literal = term <= 0 && !is_operator(term, errmes_);
            // A literal is counted before the state is looked at, and also when only the size is
            // wanted, so that singleton_place_ stays in step with the terms.
            if (literal) next_singleton();
            if (expect_operand) {
                expect_operand = operand_or_bracket(term, literal, pos);
            } else {
                expect_operand = operator_term(term, pos);
            }
        }
        // Reached by an expression with no terms and by one that ends on an operator or a "(".
        if (expect_operand) stop("MGSTEXP", "E-Expect STATE=2 at end of expression");
        while (top_operator() != 'B') apply(top_operator());
        // Catches input that each single step accepted. A ( B ) pushes two operands, and its ")"
        // removes only the "(", so two operands are left with no operator to join them.
        if (x_.topsetexpstack != 1 || x_.topsetexpopstack != 1) {
            say("TopSetExpStack=" + std::to_string(x_.topsetexpstack) +
                ", TopSetExpOpStack=" + std::to_string(x_.topsetexpopstack));
            stop("MGSTEXP", "E-Expect TopSetExpStack=1 and TopSetExpOpStack=1");
        }
        result.setsize = x_.setexpsizestack(1);
        if (args_.doelements) result.neweltstart = x_.setexpstartstack(1);
        // The result is written only after the walk has read every operand, so writing it cannot
        // disturb a record still to be read in this evaluation.
        if (from_file() && args_.doelements) write_result(result.setsize, result.neweltstart);
        result.doneok = true;
    }

    // Public because mgstexp reads it after run() has been left by an exception. It stays blank
    // until user_error fills it.
    std::string errortype = std::string(20, ' ');

private:
    bool from_file() const { return args_.caller == "mr"; }

    // Record `record` of the element file: the name and the long name.
    void read_record(int32_t record, std::string& name, std::string& long_name) {
        std::string r(name_length + long_name_length, ' ');
        const int32_t ios = units::read_direct(args_.eltun, record, std::as_writable_bytes(std::span(r.data(), r.size())));
        if (ios != 0)
            termination::error_stop("MGSTEXP", "E-Read error on element file", termination::read_error, ios, args_.eltun);
        name = r.substr(0, name_length);
        long_name = r.substr(name_length);
    }

    void write_result(int32_t size, int32_t first) {
        // Result element k, counted from 0, goes to record stadd + k; an empty result writes
        // nothing.
        const int32_t stadd = m_.stadd(args_.setno);
        for (int32_t k = 0; k < size; ++k) {
            const std::string r = fixed::make(x_.setexpeltstack(first + k), name_length) +
                                  fixed::make(x_.setexplongeltstack(first + k), long_name_length);
            const int32_t ios = units::write_direct(args_.eltun, stadd + k, std::as_bytes(std::span(r.data(), r.size())));
            if (ios != 0)
                termination::error_stop("MGSTEXP", "E-Write error on element file", termination::write_error, ios,
                                        args_.eltun);
        }
    }

    void next_singleton() {
        // With 5 singletons belonging to earlier sets, the third literal of this expression is at
        // place 8. The bound is tested here, before operand_or_bracket reads that place.
        singleton_place_ = singleton_skip_ + ++singletons_;
        if (singleton_place_ > x_.dimsetsingletonarray) {
            say("SingletonPos=" + std::to_string(singleton_place_) +
                ", DimSetSingletonArray=" + std::to_string(x_.dimsetsingletonarray));
            stop("MGSTEXP", "E-DimSetSingletonArray problem");
        }
    }

    // State 1: an operand or "("; true while an operand is still expected.
    bool operand_or_bracket(int32_t term, bool literal, int32_t pos) {
        if (term > 0) {
            // For the element file the size is the set's upper bound, for the model tables its
            // current size. The entry is pushed before its elements because push_operand takes the
            // present element top + 1 as their start.
            const int32_t size = from_file() ? m_.stszub(term) : m_.ssz(term);
            push_operand(size, pos);
            // Without elements the element top stays at 0, and from here on only the sizes in the
            // operand entries matter.
            if (args_.justdosize) return false;
            // Room for the whole operand is made at once, so the loop below needs no growth of its
            // own.
            reserve_elements(x_.topsetexpeltstack + size);
            std::string name, long_name;
            for (int32_t k = 1; k <= size; ++k) {
                // stadd is the place of the first element: with stadd 10 and size 4 the places
                // read are 10 to 13.
                const int32_t at = m_.stadd(term) + k - 1;
                if (from_file()) {
                    read_record(at, name, long_name);
                    put_element(++x_.topsetexpeltstack, name, long_name);
                } else {
                    put_element(++x_.topsetexpeltstack, el_.stel(at), el_.longstel(at));
                }
            }
            return false;
        }
        if (literal) {
            push_operand(1, pos);
            if (args_.justdosize) return false;
            reserve_elements(x_.topsetexpeltstack + 1);
            const std::string& name = x_.setsingletonarray(singleton_place_);
            // A literal has no long name of its own, so its name is used for both.
            put_element(++x_.topsetexpeltstack, name, fixed::make(name, long_name_length));
            return false;
        }
        const char op = mgbas1::mgsetopaschar(term, errmes_);
        // While an operand is expected the only operator allowed is "(", and it leaves the state
        // unchanged.
        if (op != mgbas1::lbchar) stop("MGSTEXP", std::string("E-Unexpected OP in state 1: ") + op);
        push_operator(op, pos);
        return true;
    }

    // State 2: an operator or ")"; true when an operand is expected next.
    bool operator_term(int32_t term, int32_t pos) {
        if (term >= 0) {
            say("ThisOpInt=" + std::to_string(term));
            stop("MGSTEXP", "E-Unexpected value in state 2");
        }
        const char op = mgbas1::mgsetopaschar(term, errmes_);
        // Each round either returns or applies one waiting operator, which shortens the stack, so
        // the loop ends at a "(" or at the bottom marker at the latest. Since every waiting
        // operator is applied whatever it is, there is no precedence between them.
        for (;;) {
            const char t = top_operator();
            if (op == mgbas1::rbchar && t == mgbas1::lbchar) {
                // The bracket pair disappears from the operator stack but stays in the operand's
                // text: the stretch grows by one term on each side. With "(" at 5, A at 6, "+" at
                // 7, B at 8 and ")" at 9, it goes from 6..8 to 5..9.
                --x_.topsetexpopstack;
                --x_.setexpstposstack(x_.topsetexpstack);
                ++x_.setexpendposstack(x_.topsetexpstack);
                return false;
            }
            if (t == 'B' || t == mgbas1::lbchar) {
                push_operator(op, pos);
                return true;
            }
            apply(t);
        }
    }

    char top_operator() {
        // The bottom marker should keep at least one entry here; an empty stack means the
        // bookkeeping is broken.
        if (x_.topsetexpopstack < 1) stop("MGSTEXP", "E-Expect at least one operator on stack in STATE 2");
        return x_.setexpopstack(x_.topsetexpopstack)[0];
    }

    void push_operand(int32_t size, int32_t pos) {
        // An entry of size 0 is valid: its start is then one past the element top and nothing is
        // read from it.
        const int32_t top = x_.topsetexpstack + 1;
        // Asking for twice the needed height keeps the number of enlargements low for deep
        // expressions.
        if (top > x_.dimsetexpstack) mgbas1::mgrasetexpstack(2 * top, errmes_);
        x_.topsetexpstack = top;
        x_.setexpsizestack(top) = size;
        x_.setexpstartstack(top) = x_.topsetexpeltstack + 1;
        x_.setexpstposstack(top) = pos;
        x_.setexpendposstack(top) = pos;
    }

    void push_operator(char op, int32_t pos) {
        const int32_t top = x_.topsetexpopstack + 1;
        if (top > x_.dimsetexpopstack) mgbas1::mgrasetexpopstack(2 * top, errmes_);
        x_.topsetexpopstack = top;
        x_.setexpopstack(top) = std::string(1, op);
        x_.setexpopposstack(top) = pos;
    }

    void reserve_elements(int32_t needed) {
        // Unlike the other stacks this one grows to just the size asked for, because the caller
        // knows the operand's full size.
        if (needed > x_.dimsetexpeltstack) mgbas1::mgrasetexpeltstack(needed, errmes_);
    }

    void put_element(int32_t at, const std::string& name, const std::string& long_name) {
        x_.setexpeltstack(at) = name;
        x_.setexplongeltstack(at) = long_name;
    }

    void copy_element(int32_t from, int32_t to) {
        // An element already in its place is left alone, which also avoids assigning a string to
        // itself.
        if (from != to) put_element(to, x_.setexpeltstack(from), x_.setexplongeltstack(from));
    }

    // The keys of n names from element `first`; a repeated name stops with `duplicate`.
    std::unordered_set<std::string> names(int32_t first, int32_t n, std::string_view duplicate) {
        std::unordered_set<std::string> keys;
        // The guard keeps a negative n from turning into a huge unsigned count. Three slots per
        // name leave the table thinly filled.
        keys.reserve(static_cast<std::size_t>(std::max(n, 0)) * 3);
        for (int32_t k = 0; k < n; ++k) {
            // Keys come from name_key, so names that differ only in letter case count as
            // duplicates.
            if (!keys.insert(name_key(x_.setexpeltstack(first + k))).second) stop("MGSTEXP", duplicate);
        }
        return keys;
    }

    bool member(const std::unordered_set<std::string>& keys, int32_t at) {
        return keys.contains(name_key(x_.setexpeltstack(at)));
    }

    // The left elements kept by `keep`, in their order, collected above the element top
    // and moved down to the left operand's start; returns their count.
    template <class Keep>
    int32_t filter_left(int32_t e1, int32_t nl, Keep keep) {
        // The kept elements are gathered above both operands first. With e1 = 1, 4 left and 2
        // right elements the top is 6; if the second and fourth are kept they go to 7 and 8, then
        // down to 1 and 2, and 2 is returned. The element top itself is not changed here; apply
        // sets it.
        const int32_t base = x_.topsetexpeltstack;
        int32_t count = 0;
        for (int32_t i = 0; i < nl; ++i) {
            if (!keep(e1 + i)) continue;
            const int32_t at = base + ++count;
            // The stack is enlarged before copy_element refers to the stored strings, so no
            // reference has to survive the enlargement.
            if (at > x_.dimsetexpeltstack) mgbas1::mgrasetexpeltstack(2 * at, errmes_);
            copy_element(e1 + i, at);
        }
        for (int32_t k = 1; k <= count; ++k) copy_element(base + k, e1 + k - 1);
        return count;
    }

    // Real copies, not references: apply overwrites the left operand in place, and the check needs
    // the operands as they were.
    set_expression_check::elements copied(int32_t first, int32_t n) const {
        set_expression_check::elements out;
        for (int32_t k = 0; k < n; ++k)
            out.push_back({x_.setexpeltstack(first + k), x_.setexplongeltstack(first + k)});
        return out;
    }

    // Operator op on the top two operands; the left one takes the result.
    void apply(char op) {
        const int32_t left = x_.topsetexpstack - 1;
        const int32_t right = x_.topsetexpstack;
        // Also stops a lone operand under an unclosed "(", as in ( A, because run() hands the
        // leftover bracket to this method like an operator.
        if (left < 1) stop("MGSTEXP", "E-Expect 2 sets on set expression stack");
        const int32_t nl = x_.setexpsizestack(left);
        const int32_t e1 = x_.setexpstartstack(left);
        const int32_t nr = x_.setexpsizestack(right);
        const int32_t e2 = x_.setexpstartstack(right);
        // Debug option 258: the same operator by linear search, to compare with the hashed result.
        const bool check = mgdebg::is_on(258) && !args_.justdosize;
        set_expression_check::elements expected;
        if (check) {
            const auto l = copied(e1, nl);
            const auto r = copied(e2, nr);
            // The linear search reports a missing element before linear() is called, so linear()
            // is given a "-" only when the right operand lies inside the left one.
            if (op == mgbas1::complementchar) {
                const int missing = set_expression_check::first_missing(l, r);
                if (missing >= 0) user_error("set comp", left, right, r[static_cast<std::size_t>(missing)].name);
            }
            expected = set_expression_check::linear(op, l, r);
        }
        int32_t size = 0;
        if (args_.justdosize) {
            // Sizes alone settle only these two operators: operands of 5 and 3 elements give 8 for
            // "+", whose operands may share nothing, and 2 for "-", whose right operand must lie
            // inside the left. For the others the size depends on which elements are shared.
            if (op != mgbas1::pluschar && op != mgbas1::complementchar) {
                stop("MGSTEXP", std::string("E-When JustDoSize is true, do not expect ") + op);
            }
            size = op == mgbas1::pluschar ? nl + nr : nl - nr;
        } else if (op == mgbas1::unionchar || op == mgbas1::pluschar) {
            const auto keys = names(e1, nl, "E-Found duplicate elements when putting set1 into hash table");
            // The union is built by appending in place, which works only if the right operand
            // starts directly behind the left one. The reset of the element top at the end of this
            // method keeps that true for the operators that follow.
            if (e1 + nl != e2) stop("MGSTEXP", "E-Union elt start Set2 problem");
            // The write place never passes the read place, so no right element is overwritten
            // before it is read. With the left operand at 1..3 and the right one at 4..6, where 5
            // is shared, 4 stays, 6 moves to 5, next ends at 6 and the size is 5.
            int32_t next = e1 + nl;
            for (int32_t j = 0; j < nr; ++j) {
                if (!member(keys, e2 + j)) {
                    copy_element(e2 + j, next++);
                } else if (op == mgbas1::pluschar) {
                    user_error("disj union", left, right, x_.setexpeltstack(e2 + j));
                }
            }
            size = next - e1;
        } else if (op == mgbas1::intersectchar) {
            // The table is made from the right operand and the left one is filtered, so order and
            // long names come from the left operand.
            const auto keys = names(e2, nr, "E-Found duplicate elements when putting set2 into hash table");
            size = filter_left(e1, nl, [&](int32_t at) { return member(keys, at); });
        } else if (op == mgbas1::complementchar || op == mgbas1::relativecomplementchar) {
            // "-" first insists that every right element occurs on the left; after that it filters
            // exactly as "\" does.
            if (op == mgbas1::complementchar) {
                const auto keys = names(e1, nl, "E-Found duplicate elements when putting set1 into hash table");
                for (int32_t j = 0; j < nr; ++j) {
                    if (!member(keys, e2 + j)) user_error("set comp", left, right, x_.setexpeltstack(e2 + j));
                }
            }
            const auto keys = names(e2, nr, "E-Found duplicate elements in set after complement operator");
            size = filter_left(e1, nl, [&](int32_t at) { return !member(keys, at); });
        } else {
            // A stray bracket that was pushed as an operator ends here when two operands are
            // present.
            stop("MGSTEXP", std::string("E-Unexpected operator in state 2: ") + op);
        }
        if (check) set_expression_check::compare(op, copied(e1, size), expected);
        x_.setexpsizestack(left) = size;
        // The left entry now covers the terms of both operands, so a later error message can quote
        // the whole subexpression.
        x_.setexpendposstack(left) = x_.setexpendposstack(right);
        --x_.topsetexpstack;
        --x_.topsetexpopstack;
        // The top falls to the last result element, or to e1 - 1 for an empty result, so that the
        // next operand starts right behind it.
        if (!args_.justdosize) x_.topsetexpeltstack = e1 + size - 1;
    }

    // The text of an operand, as long as its terms need: a set's name, or at most a quoted
    // element for another term.
    std::string operand_text(int32_t entry, bool& isset) {
        // The room must be an upper bound, since mgstexp1 stops the run when the text does not
        // fit. A term that is not a set counts 14: 12 characters and two quotes; operators need
        // only one of these.
        std::size_t room = 0;
        for (int32_t pos = x_.setexpstposstack(entry); pos <= x_.setexpendposstack(entry); ++pos) {
            const int32_t term = x_.setexparray(pos);
            room += term > 0 ? m_.stnam(term).size() : name_length + 2;
        }
        std::string text(room, ' ');
        mgstexp1(term_skip_ + 1, singleton_skip_, x_.setexpstposstack(entry), x_.setexpendposstack(entry),
                 m_.stnam.store(), isset, text, errmes_);
        return trimmed(text);
    }

    // "mg" prints to the terminal and log; "mr" to the terminal and the parser's messages.
    void tell(const std::string& text) {
        if (from_file()) kv_output::kv_to_out_1('b', args_.infun, m_str::str(text));
        else say(text);
    }

    [[noreturn]] void user_error(std::string_view type, int32_t left, int32_t right, const std::string& element) {
        // Both texts are worked out before anything is printed, while the two operand entries are
        // still on the stack.
        bool left_set = false;
        bool right_set = false;
        const std::string l = operand_text(left, left_set);
        const std::string r = operand_text(right, right_set);
        const std::string e = trimmed(element);
        if (from_file()) {
            if (args_.report_position) args_.report_position();
        } else {
            say("\\\\n %% Sorry, there was an error while working out the\\\\n     expression for set \"" +
                trimmed(m_.stnam(args_.setno)) + "\".");
        }
        // The wording for sets is used only if both operands are single set terms; a bracketed set
        // such as (A) covers three terms and is quoted as an expression.
        const bool sets = left_set && right_set;
        // Must come before end_with, which does not return; mgstexp passes this value on.
        fixed::assign(errortype, type);
        if (type == "disj union") {
            tell(sets ? " Problem forming disjoint union of sets \"" + l + "\" and \"" + r + "\"\\\\n  since element \"" +
                           e + "\" is in both sets."
                     : " Problem forming disjoint union of expressions\\\\b  <" + l + "> and\\\\n  <" + r +
                           ">\\\\b  since element \"" + e + "\" is in both sets.");
            tell(" Maybe use operator \"UNION\" here instead of \"+\"?");
            end_with("E-Sets not disjoint");
        }
        tell(sets ? " Problem forming complement of set \"" + r + "\" in \"" + l + "\"\\\\n  since element \"" + e +
                        "\" is in first set above but not in second."
                  : " Problem forming complement of expression <" + r + "> in <" + l + ">\\\\n  since element \"" + e +
                        "\" is in first expression above but not in second.");
        tell(" Maybe use relative complement operator \"\\\" here instead of \"-\"?");
        end_with("E-Error forming set complement");
    }

    // "mg" stops the run; "mr" hands the error back to the statement's parser.
    [[noreturn]] void end_with(std::string_view text) {
        // The stacks are left as they are at this point; the next run() resets their tops.
        if (from_file()) throw reported_user_error{};
        stop("MGSTEXP", text, termination::ordinary_error);
    }

    const mgstexp_args& args_;
    std::string& errmes_;
    mgbas1::set_expressions& x_ = mgbas1::setexp();
    // Operand terms are set numbers in these tables, used for sizes, start places and names.
    const mrmgcom1::variables& m_ = mrmgcom1::vars();
    const pvinc3::variables& el_ = pvinc3::vars();
    int32_t term_skip_ = 0;
    int32_t singleton_skip_ = 0;
    int32_t singletons_ = 0;
    // Place of the latest literal in the shared singleton array, valid once next_singleton has
    // run.
    int32_t singleton_place_ = 0;
};

}  // namespace

void mgstexp(const mgstexp_args& args, mgstexp_result& result, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSTEXP"};
    kv_callinfo::call_frame frame(name);
    result = mgstexp_result{};
    if (args.caller != "mg" && args.caller != "mr") stop("MGSTEXP", "E-Unexpected CALLER: " + std::string(args.caller));
    if (args.caller == "mg" && args.eltun != 0) stop("MGSTEXP", "E-Expect ELTUN zero for MGST");
    if (args.caller == "mr" && args.eltun == 0) stop("MGSTEXP", "E-Expect ELTUN nonzero for MRSST");
    if (args.doelements && args.justdosize) stop("MGSTEXP", "E-Do not allow both JustDoSize and DoElements true");
    // Declared outside the try block so that errortype can still be read in the handler.
    evaluation e(args, errmes);
    try {
        e.run(result);
    } catch (const reported_user_error&) {
        // run() fills the result only at its end, so after a user error the size and start are
        // still the zeros set above.
        result.doneok = false;
        result.errortype = e.errortype;
    }
}

void mgstexp1(int32_t wholeexpressionstartpos, int32_t setsingletonarrayskipthisexp, int32_t startpos,
              int32_t endpos, const std::vector<std::string>& stnam, bool& isset, std::string& thisexpression,
              std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSTEXP1"};
    kv_callinfo::call_frame frame(name);
    const auto& x = mgbas1::setexp();
    // The literals before startpos must be passed over to find the right singleton. With a skip of
    // 5 and two literals ahead of the stretch, place becomes 7 and the first literal inside it
    // reads entry 8.
    int32_t place = setsingletonarrayskipthisexp;
    for (int32_t pos = wholeexpressionstartpos; pos < startpos; ++pos) {
        const int32_t term = x.setexparray(pos);
        if (term < 0 && !is_operator(term, errmes)) ++place;
    }
    std::string text;
    for (int32_t pos = startpos; pos <= endpos; ++pos) {
        const int32_t term = x.setexparray(pos);
        if (term > 0) {
            // Set numbers count from 1 and the vector from 0; at() throws for a number beyond the
            // table.
            text += trimmed(stnam.at(static_cast<std::size_t>(term - 1)));
        } else if (char op = ' '; mgbas1::mgintissetop(term, op, errmes)) {
            text += op;
        } else {
            text += statement_text::quoted(fixed::trim(x.setsingletonarray(++place)));
        }
    }
    isset = startpos == endpos && x.setexparray(startpos) > 0;
    // The caller sets the length of thisexpression beforehand. It is not enlarged here, and a text
    // that is too long stops the run instead of being cut.
    if (text.size() > thisexpression.size()) {
        say("ExpLen=" + std::to_string(text.size()) + ", LenOutputString=" + std::to_string(thisexpression.size()));
        termination::error_stop("MGSTEXP1", "E-ThisExpression not long enough", termination::internal_error);
    }
    fixed::assign(thisexpression, text);
}
