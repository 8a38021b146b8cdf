// The statement walker where an operator is expected: the reduction of held-back
// operators, the ends of constructs and of the statement, and function calls.
#include "extra/expression_compiler.h"
#include "extra/expression_stacks.h"
#include "extra/statement_walker_machine.h"
#include "model/expression_stacks.h"

namespace statement_walker {

// Compiles every held-back operator that binds at least as tightly as the new one; false
// when the walk ends (a stop, a division by the constant zero, or the failing operation).
bool walker::reduce() {
    // A larger mrprec number means a weaker operator, and the loop goes on while the new number is
    // not below that of the stack top. Equal precedence therefore reduces too: in A R- B R- C the
    // second R- first compiles A R- B. The opening operator of a construct must rank weaker than
    // what follows it, or it would reach the refusal below.
    auto& s = mrstack::vars();
    const int32_t precedence = mrprec(tkop_, errmes_);
    while (true) {
        if (s.tpopsk == 0) refuse("E- No operators in stack");
        const std::string topop = s.opsk(s.tpopsk);
        if (precedence < mrprec(topop, errmes_) || failed()) return !failed();
        const std::string_view code = fixed::trim(topop);
        if (one_of(code, {"NOT", "RN", "RP", "VN", "VP"})) {
            mrrwou(topop, false, false, errmes_);
        } else if (one_of(code, {"*", "/", ":=", "AND", "EQ", "GE", "GT", "LE", "LT", "NE", "OR", "R+", "R-", "SM",
                                 "V+", "V-", "^"})) {
            // The search has to look before mrrwob runs, while the two operands are still separate
            // entries on top of the value stack.
            if (rq_.findaritherrorexp && search_.before_two_operand(code, res_)) return false;
            mrrwob(topop, rq_.dzfat, res_.isdvbz, false, false, errmes_);
            if (res_.isdvbz) return false;
        } else {
            say("\\\\n [TOPOP=" + statement_text::quoted(code) + "]");
            refuse("E-Invalid use of an operation");
        }
        if (failed()) return false;
    }
}

// Everything held back that binds tightly enough is compiled before the new operator is looked at,
// so an end operator finds its own opening operator on top of the stack. Any operator that is not
// an end is held back in its turn.
walker::step walker::operator_expected() {
    if (tktp_ != "op") refuse("E-Expected OP in state 2");
    if (pstate_ == 27 && op_ != "ECOND") refuse("E-Expect ECOND");
    if (formula_like() && assnxt_) {
        if (op_ != ":=") refuse("E-Expected :=");
        assnxt_ = false;
    }
    if (!reduce()) return step::finished;
    if (one_of(op_, {")", "EALL", "EEQ", "EFM", "EUD", "ECE", "EPROD", "EMAXS", "EMINS", "ESUM", "ECOND", "EFARG"})) {
        return construct_end();
    }
    push_operator_token();
    state_ = 1;
    return step::next;
}

// Closes the construct whose opening operator is on top. Except after EFARG, ECOND and the end of
// the statement, state_ stays 2, because a closed construct is itself an operand and an operator
// must follow.
walker::step walker::construct_end() {
    auto& s = mrstack::vars();
    // A copy, not a reference, because it is still needed while mrrwoe works on the stacks.
    const std::string topop = s.opsk(s.tpopsk);
    const auto close = [&] {
        mrrwoe(topop, tkop_, stream_, stpos_, nxtpos_, res_.anxst, false, false, errmes_);
        return !failed();
    };
    const auto take_length = [&] {
        // The length is taken once, at the first EALL or at the end operator if there are no
        // quantifiers, and before that construct is closed. With veskip 1 and tpvesk 21 it is 20,
        // so anxend becomes 2 + 20 - 1 = 21.
        if (!finexp_) leqexp_ = s.tpvesk - rq_.veskip;
        finexp_ = true;
    };
    // The construct letter that must be on top of the modifier stack, removed after the end.
    const auto end_mode = [&](std::string_view allowed) {
        if (s.tpmosk < 1 || allowed.find(s.mosk(s.tpmosk)[0]) == std::string_view::npos) {
            refuse("E-Expect s/e/p/x/n on MOSK");
        }
        expression_stacks::pop_mode();
        return true;
    };
    if (op_ == ")") return close() ? step::next : step::finished;
    if (op_ == "EALL") {
        take_length();
        ++neall_;
        return close() ? step::next : step::finished;
    }
    if (op_ == "EEQ" || op_ == "EFM" || op_ == "EUD") {
        take_length();
        return close() ? end_of_statement(false) : step::finished;
    }
    if (op_ == "ECE") return close() && end_mode("eE") ? step::next : step::finished;
    if (op_ == "EPROD") return close() && end_mode("p") ? step::next : step::finished;
    if (op_ == "EMAXS") return close() && end_mode("x") ? step::next : step::finished;
    if (op_ == "EMINS") return close() && end_mode("n") ? step::next : step::finished;
    if (op_ == "ESUM") {
        const bool vsum = fixed::trim(topop) == "VSUM";
        // Lowering the count frees the index entry, so two VSUMs standing side by side use the
        // same one, while nested ones use successive entries.
        if (vsum) --nvsum_;
        if (!close() || !end_mode("s")) return step::finished;
        if (vsum) --localtpinsk_;
        return step::next;
    }
    if (op_ == "EFARG") {
        if (!close()) return step::finished;
        state_ = 8;
        return step::next;
    }
    // ECOND
    if (!close()) return step::finished;
    if (s.tpmosk < 2) stop("E-TPMOSK too small at ECOND");
    // The letter below "c" tells whose condition ends here, and with it what must be read next.
    const char below = s.mosk(s.tpmosk - 1)[0];
    if (s.mosk(s.tpmosk) != "c" || std::string_view("aEenpsx").find(below) == std::string_view::npos) {
        stop("E-Expect 'c' and 's/a/e' on MOSK");
    }
    expression_stacks::pop_mode();
    if (below == 'a') {
        // An ALL keeps its "a" only for the length of its condition, as EALL checks no letter;
        // state 0 then allows further quantifiers. Other constructs keep their letter until their
        // own end operator.
        expression_stacks::pop_mode();
        state_ = 0;
    } else {
        state_ = 1;
    }
    return step::next;
}

walker::step walker::end_of_statement(bool copied_whole) {
    const auto& s = mrstack::vars();
    if (!copied_whole) {
        // A complete statement leaves no held-back operator, as many EALL as ALL, its last token
        // ending exactly at rdend, and a single value entry. A statement copied whole skips this,
        // since its begin operator is still stacked.
        if (s.tpopsk != 0 || neall_ != res_.nquant || nxtpos_ != rq_.rdend + 1 || s.tpvtsk != 1) {
            say("TPOPSK=" + std::to_string(s.tpopsk) + ", TPVTSK=" + std::to_string(s.tpvtsk));
            say("NEALL=" + std::to_string(neall_) + ", NQUANT=" + std::to_string(res_.nquant));
            say("NXTPOS=" + std::to_string(nxtpos_) + ", RDEND=" + std::to_string(rq_.rdend));
            refuse("E-problem at EEQ");
            return step::finished;
        }
        res_.anxend = res_.anxst + leqexp_ - 1;
    }
    const int32_t open_calls = mrpvim::vars().tpfskmrrwof;
    if (!rq_.findaritherrorexp && !res_.isdvbz && open_calls != 0) {
        say("\\\\n  tpfskMRRWOF=" + std::to_string(open_calls));
        stop("E-Expect tpfskMRRWOF=0 at end of MRRWOV2");
    }
    return step::finished;
}

walker::step walker::in_function() {
    // In state 8 a ")" closes the call, not a bracket. The search must see it before mrrwof does,
    // while the argument is still the top value.
    if (state_ == 8 && tktp_ == "op" && op_ == ")" && rq_.findaritherrorexp) {
        if (search_.before_call_closed(res_, errmes_)) return step::finished;
    }
    mrrwof(state_, tktp_, tkop_, chr_, lchar_, false, false, errmes_);
    return step::next;
}

}  // namespace statement_walker
