// The statement walker: entry, the loop over the tokens, begin, quantifiers, operands and
// the conditions of constructs.
#include "extra/statement_walker.h"

#include "extra/expression_compiler.h"
#include "extra/expression_stacks.h"
#include "extra/statement_walker_machine.h"
#include "model/expression_stacks.h"

namespace statement_walker {

namespace {

// The letter goes on the modifier stack when the construct opens, and construct_end accepts the
// construct's end only if that letter is on top: "p" for EPROD, "s" for ESUM, and so on. A new
// construct therefore needs its letter both here and there. A blank means the operator opens
// nothing on that stack, as with "(" or NOT.
char construct_letter(std::string_view op) {
    if (op == "BCE") return 'e';
    if (op == "MAXS") return 'x';
    if (op == "MINS") return 'n';
    if (op == "RPROD") return 'p';
    if (op == "RSUM" || op == "VSUM") return 's';
    return ' ';
}

}  // namespace

// Checks the request, then sets the stack tops the rest of the walk counts on: values begin above
// veskip, while operators, value entries and modifiers begin empty. That is why end_of_statement
// can demand no operator and exactly one value entry.
bool walker::enter() {
    fixed::assign(errmes_, "");  // a stop that an error hook takes over shows here
    if (rq_.caller != "mirta" && rq_.caller != "mgpv") stop("E-unexpected caller: " + rq_.caller);
    if (rq_.checkargsareasexpected) {
        if (rq_.caller == "mgpv") stop("E-Expect IsMIRTA true when CheckForNewMFActions is true");
        stop("E-Argument checks are not available in this program");
    }
    if (rq_.checkfixaction == "fix") stop("E-Fix mode is not available in this program");
    if (rq_.checkfixaction != "check") stop("E-Unexpected CheckFixACTION:" + rq_.checkfixaction);
    if (!expression_stacks::refuse_compiler_modes("MRRWOV2", false, rq_.useintvt, errmes_)) return false;
    res_ = walk_result{};
    if (rq_.findaritherrorexp) search_.start(rq_.target, errmes_);

    auto& f = mrpvim::vars();
    f.tpfskmrrwof = 0;
    if (!f.fnskmrrwof.allocated()) mrpvim::mrafskmrrwof("p", 100, 100, errmes_);

    auto& s = mrstack::vars();
    s.tpncsk = 0;
    localtpinsk_ = rq_.inskip;
    const std::string kind = rq_.igtype;
    iseq_ = kind == "eq";
    isud_ = kind == "ud";
    isfm_ = kind == "fm";
    isbs_ = kind == "bs";
    issm_ = kind == "sm";
    if (!(iseq_ || isud_ || isfm_ || isbs_ || issm_)) stop("E-Unexpected type:" + kind);
    // With rdunit 0 the records lie on vesk itself, where compiled values are stacked from veskip
    // + 1 on, so the copy has to be taken before the first push.
    copy_stream();
    s.tpvesk = rq_.veskip;
    s.tpvtsk = s.tpopsk = s.tpoesk = s.tpmosk = 0;
    return !failed();
}

// Keeps the statement's records apart from the value area, which a reduction can make
// longer than its source.
void walker::copy_stream() {
    const auto& s = mrstack::vars();
    // The upper bound is checked only for records held on vesk; for another unit just the order of
    // the positions and the sign of veskip are tested.
    if (rq_.rdst < 1 || rq_.rdend < rq_.rdst || rq_.veskip < 0 ||
        (rq_.rdunit == 0 && rq_.rdend > s.vesk.size())) {
        stop("E-Statement records " + std::to_string(rq_.rdst) + " to " + std::to_string(rq_.rdend) +
             " are not in the store");
    }
    // The copy is as long as rdend, not as the statement, so that store positions stay valid as
    // stream positions: with rdst 5 and rdend 12 it has 12 entries, the first four blank, and
    // position p is entry p - 1.
    stream_.assign(static_cast<std::size_t>(rq_.rdend), std::string(4, ' '));
    for (int32_t p = rq_.rdst; p <= rq_.rdend; ++p) {
        if (rq_.rdunit == 0) {
            stream_[static_cast<std::size_t>(p - 1)] = s.vesk(p);
        } else {
            mrgtrc(rq_.rdunit, p, stream_[static_cast<std::size_t>(p - 1)], errmes_);
        }
    }
}

// Each handler answers with a step: next moves on to nxtpos_, again reads the same token once more
// under the state just set, and finished ends the walk. An error in errmes_ ends it as well,
// whatever the step.
void walker::run() {
    if (!enter()) return;
    int32_t position = rq_.rdst;
    while (true) {
        stpos_ = position;
        mrnxt3(rq_.caller, 0, rq_.rdend, stream_, stpos_, rq_.rdend, nxtpos_, tktp_, tkint_, tkop_, tkos_, chr_,
               lchar_, ref_, tables_, errmes_);
        if (failed()) return;
        if (tktp_ == "rc") tktp_ = "rv";  // a real constant is a real value
        op_ = std::string(fixed::trim(tkop_));
        const int32_t handled_in = state_;
        const step next = handle();
        if (failed() || next == step::finished) return;
        // Holds the state that dealt with the previous token, not the one it led to. Two checks
        // need this: an IN test must follow directly on BCOND (16), and ECOND must follow directly
        // on the set (27).
        pstate_ = handled_in;
        if (next == step::next) position = nxtpos_;
    }
}

// The usual path is -1 for the begin operator, 0 for the quantifiers, then 1 and 2 in turn for
// operands and operators. A condition goes through 16, an IN test through 26 and 27. Of 6, 7 and 8
// the walker itself assigns only 8, at EFARG; the others can come only from mrrwof, which is
// handed state_.
walker::step walker::handle() {
    switch (state_) {
        case -1:
            return begin();
        case 0:
            return quantifiers();
        case 1:
            return operand_expected();
        case 2:
            return operator_expected();
        case 6:
        case 7:
        case 8:
            return in_function();
        case 16:
            if (tktp_ != "op" || op_ != "BCOND") stop("E-Expected BCOND");
            push_operator_token();
            // The "c" lies above the letter of the construct that owns the condition, so until
            // ECOND the owner is found at tpmosk - 1.
            expression_stacks::push_mode('c', errmes_);
            state_ = 1;
            return step::next;
        case 26: {
            if (tktp_ != "op" || op_ != "IN") refuse("E-Expected IN");
            auto& s = mrstack::vars();
            if (s.tpmosk < 2) stop("E-Unexpected TPMOSK");
            if (s.mosk(s.tpmosk - 1) != "e") stop("E-Expect e on MOSK");
            // The capital marks a BCE whose condition is an IN test. ECOND and ECE accept both "e"
            // and "E", so the construct still closes in the usual way.
            s.mosk(s.tpmosk - 1) = "E";
            state_ = 27;
            return step::next;
        }
        case 27: {
            if (tktp_ != "st") refuse("E-Expected set");
            // The index, IN and the set lie one after the other in the statement.
            const auto first = stream_.begin() + (in_test_start_ - 1);
            // The whole test becomes one logical operand. If the index begins at record 10 and the
            // set ends at record 15, nxtpos_ is 16 and the span covers entries 9 to 14 of the
            // copy, which are records 10 to 15.
            expression_stacks::push_value("l", "s", std::span<const std::string>(first, stream_.begin() + (nxtpos_ - 1)),
                                          errmes_);
            state_ = 2;
            return step::next;
        }
        default:
            stop("E-Unexpected state");
    }
}

// The operator's code and its records are stacked separately, by two calls, and both must be made
// for the same token, while stpos_ and nxtpos_ still bound it.
bool walker::push_operator_token() {
    expression_stacks::push_operator(tkop_, errmes_);
    mrpsop(stream_, stpos_, nxtpos_, errmes_);
    return !failed();
}

walker::step walker::begin() {
    if (tktp_ != "op") refuse("E-BEQ operator expected");
    // Types eq, bs and sm share BEQ; only updates and formulas have a begin operator of their own.
    const std::string_view expected = isud_ ? "BUD" : isfm_ ? "BFM" : "BEQ";
    if (op_ != expected) refuse("E-Begin operator expected. TKOP=" + tkop_);
    push_operator_token();
    state_ = 0;
    neall_ = nvsum_ = res_.nquant = 0;
    finexp_ = false;
    res_.anxst = rq_.veskip + 1;
    return step::next;
}

// Takes ALL operators for as long as they come. The first other token belongs to the expression,
// so it is handed back with step::again and read anew in state 1, where a formula, update or
// backsolve must first give its left-hand side.
walker::step walker::quantifiers() {
    if (tktp_ != "op" || op_ != "ALL") {
        state_ = 1;
        lhsnxt_ = formula_like();
        return step::again;
    }
    push_operator_token();
    ++res_.nquant;
    // Quantifier indices fill the index stack directly above inskip: with inskip 1 the second ALL
    // takes entry 3.
    localtpinsk_ = rq_.inskip + res_.nquant;
    expression_stacks::ensure_index(localtpinsk_, errmes_);
    auto& s = mrstack::vars();
    s.innisk(localtpinsk_) = ref_.tkindn;
    s.stnisk(localtpinsk_) = ref_.tksetn;
    if (ref_.tkcond) {
        if (!isfm_ && !isud_) refuse("E-ALL condition not allowed in eq/bs");
        expression_stacks::push_mode('a', errmes_);
        state_ = 16;
    }
    return step::next;
}

// Puts the index of a VSUM above those of the quantifiers and of the VSUMs still open, and refuses
// an index already in use there. With inskip 1, two quantifiers and no open VSUM, last is 3,
// entries 2 and 3 are compared, and the new index goes to entry 4.
void walker::push_vsum_index() {
    auto& s = mrstack::vars();
    ++nvsum_;
    const int32_t last = rq_.inskip + res_.nquant + nvsum_ - 1;
    for (int32_t i = rq_.inskip + 1; i <= last; ++i) {
        if (s.innisk(i) != ref_.tkindn) continue;
        say("\\\\n INSKIP=" + std::to_string(rq_.inskip) + ", TKINDN=" + std::to_string(ref_.tkindn));
        say("TKSETN=" + std::to_string(ref_.tksetn) + ", NVSUM=" + std::to_string(nvsum_));
        say("NQUANT=" + std::to_string(res_.nquant) + ", POS=" + std::to_string(i));
        say("INPOS=" + std::to_string(last + 1));
        for (int32_t j = 1; j < i; ++j) {
            say("INNISK(" + std::to_string(j) + ")=" + std::to_string(s.innisk(j)));
            const int32_t set = s.stnisk(j);
            const std::string name = set >= 1 && set <= tables_.stnam.size() ? statement_text::name_of(tables_.stnam(set)) : "";
            say("STNISK(" + std::to_string(j) + ")=" + std::to_string(set) + " " + statement_text::quoted(name));
        }
        refuse("E-VSUM Index TKINDN is already on index stack");
        return;
    }
    localtpinsk_ = last + 1;
    expression_stacks::ensure_index(localtpinsk_, errmes_);
    s.innisk(localtpinsk_) = ref_.tkindn;
    s.stnisk(localtpinsk_) = ref_.tksetn;
}

walker::step walker::operand_expected() {
    if (lhsnxt_) {
        if ((isfm_ || isud_) && tktp_ != "rv") refuse("E-Expected LHS of update/formula");
        if (isbs_ && tktp_ != "vv") refuse("E-Expected LHS of backsolve");
    }
    if (tktp_ == "op") {
        if (!one_of(op_, {"(", "BCE", "MAXS", "MINS", "NOT", "RN", "RP", "RPROD", "RSUM", "VN", "VP", "VSUM"})) {
            refuse("E-Invalid operator for state 1: " + tkop_);
        }
        if (!push_operator_token()) return step::finished;
        const char letter = construct_letter(op_);
        // For operators without a letter state_ stays 1, since an operand must still follow. A
        // construct stays in 1 too, unless it has a condition, which must be read first.
        if (letter != ' ') {
            expression_stacks::push_mode(letter, errmes_);
            if (op_ == "VSUM") push_vsum_index();
            if (ref_.tkcond) state_ = 16;
        }
        return step::next;
    }
    if (one_of(tktp_, {"rv", "vv", "$p"})) return operand(tktp_);
    if (tktp_ == "fn") {
        const std::string name = chr_.substr(0, static_cast<std::size_t>(std::clamp(lchar_, 0, text_capacity)));
        // The name is noted before mrrwof sees it, so that before_call_closed finds it again when
        // the call's ")" arrives.
        if (rq_.findaritherrorexp) search_.function_opened(name, errmes_);
        if (name == "RAS_MATRIX") {
            // Not compiled: the statement is copied whole.
            auto& s = mrstack::vars();
            // The copy replaces whatever has been stacked above veskip so far. With veskip 1, rdst
            // 10 and rdend 14, n is 5 and the statement ends up in records 2 to 6.
            const int32_t n = rq_.rdend - rq_.rdst + 1;
            expression_stacks::ensure_value_records(rq_.veskip + n, errmes_);
            for (int32_t i = 0; i < n; ++i) s.vesk(rq_.veskip + 1 + i) = stream_[static_cast<std::size_t>(rq_.rdst - 1 + i)];
            s.tpvesk = res_.anxend = rq_.veskip + n;
            return end_of_statement(true);
        }
        mrrwof(state_, tktp_, tkop_, chr_, lchar_, false, false, errmes_);
        return step::next;
    }
    if (tktp_ == "ie") {
        const auto& s = mrstack::vars();
        // The index of an IN test is accepted only as the first token after the BCOND of a BCE;
        // state 26 then turns that construct's "e" into "E".
        if (pstate_ != 16 || s.tpmosk < 2 || s.mosk(s.tpmosk - 1) != "e") refuse("E-IE not allowed here");
        if (ref_.isinel[1] != 'i') refuse("E-Expect index here");
        in_test_start_ = stpos_;
        state_ = 26;
        return step::next;
    }
    refuse("E-Invalid token type");
}

// Stacks one operand. Parameters and $p are real values; a variable's type depends on its vkeep
// character and on the statement. With vkeep "ko", variable 1 gives "v" in an equation and "r" in
// a formula, variable 2 gives "z" and "0", and variable 3 is out of range, reads as blank and is
// refused.
walker::step walker::operand(std::string_view type) {
    std::string vt = "r";
    if (type == "vv") {
        const char keep = tkint_ >= 1 && tkint_ <= static_cast<int32_t>(rq_.vkeep.size())
                              ? rq_.vkeep[static_cast<std::size_t>(tkint_ - 1)]
                              : ' ';
        if (keep == 'k') {
            vt = iseq_ || issm_ ? "v" : "r";
        } else if (keep == 'o') {
            vt = iseq_ || issm_ ? "z" : "0";
        } else {
            refuse("E-unexpected keep character:" + std::string(1, keep));
        }
    }
    if (vt == "z" || vt == "0") {
        // An omitted variable leaves an entry of length 0: its type says all there is to know, and
        // no records go on vesk.
        expression_stacks::push_value_entry(vt, "t", 0, errmes_);
    } else {
        const auto first = stream_.begin() + (stpos_ - 1);
        expression_stacks::push_value(vt, "t", std::span<const std::string>(first, stream_.begin() + (nxtpos_ - 1)),
                                      errmes_);
    }
    if (lhsnxt_) {
        // The left-hand side is complete after this one operand, so the next operator has to be
        // ":=".
        assnxt_ = true;
        lhsnxt_ = false;
    }
    state_ = 2;
    return step::next;
}

}  // namespace statement_walker

void mrrwov2(const statement_walker::walk_request& request, statement_walker::walk_result& result,
             std::string& errmes) {
    statement_walker::walker(request, result, errmes).run();
}
