/*
 * Decides at start-up whether a generated program may run, and reports what it holds and can do.
 * One group of checks compares releases, compilers and creation stamps taken from the table file
 * headers with those of the library and the program; another refuses options that clash with
 * automatic accuracy. The counting part walks the statement store once and leaves upper bounds for
 * sizing in one struct, and the last part writes the list of possible actions to a unit. A failed
 * check prints its explanation first and then ends the run through error_text::stop_with_errmes,
 * so later tests can rely on the earlier ones having passed.
 */
#include "startup/startup_checks.h"

#include <algorithm>
#include <cctype>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "tables/mrmgcom1.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

namespace {

constexpr int32_t oldest_unit = 98999;
constexpr int32_t release_element = 14;
// Switch numbers start at 1, so switch 81 is element 80 of debg. The size test in mgcexs asks for
// at least 81 elements before that one is looked at.
constexpr int32_t count_report_switch = 81;

void say(const m_str::str& message) { kv_output::kv_to_out_1('t', 0, message); }

bool starts_with_ignoring_case(std::string_view word, std::string_view start) {
    // The length test must come first: std::equal reads start.size() characters from word and
    // would run past the end of a shorter one. The casts to unsigned char are needed because
    // std::tolower is undefined for negative char values.
    return word.size() >= start.size() && std::equal(start.begin(), start.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The operators of a set expression in a statement's text ("union", "intersect", "+", "-",
// "\\"), counted wherever they stand: a label or a name holding one only over-counts.
int32_t expression_operators(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int32_t n = static_cast<int32_t>(std::count_if(lower.begin(), lower.end(),
                                                   [](char c) { return c == '+' || c == '-' || c == '\\'; }));
    for (const std::string_view op : {std::string_view("union"), std::string_view("intersect")}) {
        for (std::size_t at = lower.find(op); at != std::string::npos; at = lower.find(op, at + op.size())) ++n;
    }
    return n;
}

// The subsets an extra SET statement implies, from its words after the first (from position
// nextp): a word with "=" counts 2, else a word with "-" 1, else a word starting "union" or
// "intersect" 2, the first such word ending the search. A set defined by an expression of n
// operators is a subset of, or has as subsets, up to n + 1 sets: it counts that many when
// they are more.
int32_t implied_subsets(const kvcm::statement_store& store, int32_t i, int32_t nextp, std::string& errmes) {
    std::string word(256, ' ');
    // Zero means nothing found yet and keeps the loop going. When ";" comes first the result stays
    // 0, so a plain SET statement adds no subsets.
    int32_t guess = 0;
    for (int32_t position = nextp; guess == 0;) {
        // The same variable gives the start of the word to read and receives the start of the next
        // one, which is what moves the loop forward.
        cmgnwc(word, i, position, position, 0, store, errmes);
        const std::string_view w = fixed::trim(word);
        if (w == ";") break;
        if (w.find('=') != std::string_view::npos) guess = 2;
        else if (w.find('-') != std::string_view::npos) guess = 1;
        else if (starts_with_ignoring_case(w, "union") || starts_with_ignoring_case(w, "intersect")) guess = 2;
    }
    const std::string_view text = store.text(i);
    // The operator count matters only for a set defined with "=". For "xset NEW = A union B - C;"
    // the "=" gives a guess of 2, the text holds two operators, and the larger of 2 and 2 + 1 is
    // returned, so 3.
    if (guess == 0 || text.find('=') == std::string_view::npos) return guess;
    return std::max(guess, expression_operators(text) + 1);
}

constexpr std::string_view release_advice =
    "\\\\n Please run MIRTA and then Compile and Link (KLK) again,\\\\n  ensuring that you use the same release of "
    "KORVINE for each of these steps.\\\\n";

}  // namespace

// Three tests run in order: the unit number against a fixed limit, the release number, then the
// compiler code. Each ends the run on failure, and only the last two use the headers in axt, so
// these must have been read before the call.
void mgcgrn(int32_t axtun, const startup_checks::table_file_headers& axt, std::string& errmes) {
    static const routine_name name{"MGCGRN"};
    call_frame frame(name);
    // Controls only the long explanations of the release and compiler tests. A mismatch ends the
    // run whether or not they are printed.
    const bool explain = mgbas1::vars().ismgprog;
    if (axtun > oldest_unit) {
        say("\\\\n %% The source of this MIRTA-generated program is too old for this release of KORVINE.");
        say(m_str::str(release_advice));
        error_text::stop_with_errmes("MGCGRN", "E-REVERI and libraries from different KORVINE releases",
                                     termination::ordinary_error, errmes);
    }
    std::string releas(70, ' ');
    relinf(releas, errmes);
    const int32_t library_release = run_control::flags().element(release_element);
    // Only the second XXPR number takes part in the comparison, and it must be equal: a newer
    // release is refused just like an older one.
    if (axt.xxpr[1] != library_release) {
        if (explain) {
            say("\\\\n %% The MIRTA which wrote the source of this MIRTA-generated program came from a different "
                "KORVINE release than");
            say("   the KORVINE libraries used to make this executable\\\\n    version (.EXE file) of the MG-program.");
            say(m_str::str("  [Mirta Release number=") + m_str::str_from_int(axt.xxpr[1]) +
                m_str::str(", MG-program Library Release number=") + m_str::str_from_int(library_release) +
                m_str::str(".]"));
            say(m_str::str(release_advice));
        }
        error_text::stop_with_errmes("MGCGRN", "E-MIRTA and libraries from different KORVINE releases",
                                     termination::ordinary_error, errmes);
    }
    std::string compiler(6, ' ');
    kvccmp(compiler, errmes);
    // The codes are compared as padded text, so blanks that merely fill the six-character field do
    // not count as a difference.
    if (!fixed::equal_padded(axt.xxcp, compiler)) {
        if (explain) {
            say(m_str::str("\\\\n %% MIRTA was built with the compiler ") + m_str::str(fixed::trim(axt.xxcp)) +
                m_str::str("."));
            say(m_str::str(" This program's executable was built with the compiler ") +
                m_str::str(fixed::trim(compiler)) + m_str::str("."));
            say("\\\\n Please run MIRTA and then Compile and Link (KLK) again,\\\\n  ensuring that you use the same "
                "compiler for each of these steps.\\\\n");
        }
        error_text::stop_with_errmes("MGCGRN", "E-MIRTA and EXE built with different compilers",
                                     termination::ordinary_error, errmes);
    }
}

// Two comparisons cover three stamps: statement file against table file, then program against
// statement file. If both hold, all three agree, and no third comparison is needed.
void mgcaxd(std::string_view caller, std::string_view datexs, std::string& datext,
            const startup_checks::table_file_headers& axt, std::string_view datepg, std::string& errmes) {
    static const routine_name name{"MGCAXD"};
    call_frame frame(name);
    (void)caller;
    say(m_str::str("[This MG-program was created by MIRTA ") + m_str::str(fixed::trim(datepg)) + m_str::str(".]"));
    // Done before any test, so datext already holds the table file's stamp when the first
    // comparison and its message use it.
    fixed::assign(datext, axt.dtxt);
    if (!fixed::equal_padded(datexs, datext)) {
        say(m_str::str("\\\\n %% Auxiliary files were created at different times.\\\\n AXS file was created ") +
            m_str::str(fixed::trim(datexs)) + m_str::str(" while\\\\n AXT was created ") +
            m_str::str(fixed::trim(datext)) + m_str::str("."));
        error_text::stop_with_errmes("MGCAXD", "E-AX date problem", termination::ordinary_error, errmes);
    }
    // By now the two auxiliary files are known to share one stamp, which is why the message can
    // give a single date for both. Swapping the two tests would make that text unreliable.
    if (!fixed::equal_padded(datepg, datexs)) {
        say(m_str::str("\\\\n %% Program and Auxiliary files were created at different times.\\\\n Program was created ") +
            m_str::str(fixed::trim(datepg)) + m_str::str(" while\\\\n AXS,AXT files were created ") +
            m_str::str(fixed::trim(datexs)) + m_str::str("."));
        error_text::stop_with_errmes("MGCAXD", "E-PG date problem", termination::ordinary_error, errmes);
    }
    // The letter is tested in lower case only. An upper-case "Y" or the blank that the struct
    // starts with falls through to the last message and ends the run.
    if (axt.ch90cd == 'y') return;
    if (axt.ch90cd == 'n') {
        say("\\\\n %% This program was generated for the older generation of the KORVINE libraries\\\\n    but has "
            "been linked to the newer libraries.");
        error_text::stop_with_errmes("MGCAXD", "E-Program generated for older KORVINE libraries",
                                     termination::ordinary_error, errmes);
    }
    // The model compiler writes y or n: another letter is a damaged table file.
    kv_output::kv_to_out('t', 0, " %% The generation letter '", std::string(1, axt.ch90cd),
                         "' of header '90CD' of auxiliary table file '", axt.file, "' is neither y nor n.");
    error_text::stop_with_errmes("MGCAXD", "E-Unexpected CH90CD", termination::ordinary_error, errmes);
}

// Works in one pass: the first word of a statement picks the counter, and SET statements also go
// to implied_subsets. The words are matched exactly and in lower case, and a statement with
// another first word is passed over.
void mgcexs(bool iscmdf, const kvcm::statement_store& store, startup_checks::extra_statement_counts& counts,
            std::span<const int32_t> debg, std::string& errmes) {
    static const routine_name name{"MGCEXS"};
    call_frame frame(name);
    // Clearing comes before the test of iscmdf, so a run without a Command file gets zeros and not
    // the counts of an earlier call.
    counts = startup_checks::extra_statement_counts();
    if (!iscmdf) return;
    std::string word(256, ' ');
    for (int32_t i = 1; i <= store.ncm; ++i) {
        // A negative status leaves the statement out of every count, including the subsets it
        // would imply.
        if (store.st(i) < 0) continue;
        int32_t nextp = 0;
        cmgnwc(word, i, 1, nextp, 0, store, errmes);
        const std::string_view first = fixed::trim(word);
        if (first == "xfile") ++counts.nexfl;
        else if (first == "xsubset") ++counts.nexss;
        else if (first == "xwrite") {
            ++counts.nexwr;
            const std::string_view text = store.text(i);
            // One ":" stands for one further name, so a text with two of them adds 2 here while
            // nexwr rises by 1.
            counts.nexwrnames += static_cast<int32_t>(std::count(text.begin(), text.end(), ':'));
        }
        else if (first == "xdisplay") ++counts.nexds;
        else if (first == "xtransfer") ++counts.nextr;
        else if (first == "xpostsim") ++counts.nexps;
        else if (first == "xset") {
            ++counts.nexst;
            // nexss mixes two sources, the xsubset statements and the subsets implied by sets. One
            // xsubset and one xset implying 3 give nexss 4 and nexst 1.
            counts.nexss += implied_subsets(store, i, nextp, errmes);
        }
    }
    // Formed after the loop because nexss can grow with SET statements. The implied subsets are
    // therefore part of the total, while nexwrnames is left out as it counts names and not
    // statements.
    counts.nexig = counts.nexfl + counts.nexst + counts.nexss + counts.nexwr + counts.nexds + counts.nextr + counts.nexps;
    if (debg.size() >= count_report_switch && debg[count_report_switch - 1] != 0) {
        const auto n = [](int32_t v) { return m_str::str_from_int(v); };
        say(m_str::str(" NEXFL=") + n(counts.nexfl) + m_str::str(", NEXIG=") + n(counts.nexig));
        say(m_str::str(" NEXST=") + n(counts.nexst) + m_str::str(", NEXSS=") + n(counts.nexss));
        say(m_str::str(" NEXWR=") + n(counts.nexwr) + m_str::str(", NEXDS=") + n(counts.nexds));
        say(m_str::str(" NEXTR=") + n(counts.nextr));
        say(m_str::str(" NEXPS=") + n(counts.nexps));
    }
}

// The tests form one chain, so a single reason is reported even when several options clash: with
// both Newton's method and low memory, only Newton's method is named. Returning normally means
// that no clash was found.
void mgcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool doud, char sup, char ssl,
           std::string& errmes) {
    static const routine_name name{"MGCAA"};
    call_frame frame(name);
    // Captures errmes by reference and ends the run, so no branch below needs a return after
    // calling it.
    const auto refuse = [&](std::string_view message, std::string_view text) {
        say(m_str::str(message));
        error_text::stop_with_errmes("MGCAA", text, termination::ordinary_error, errmes);
    };
    if (usenwt) {
        refuse("\\\\n %% Automatic accuracy cannot be used with Newton's method.", "E-Aut acc and Newton incompatible");
    } else if (lowmem || scshm || ndewk || ucshm) {
        refuse("\\\\n %% Automatic accuracy cannot be used with \\\\n low memory options LMC,ECS,SCS,UCS.",
               "E-Aut acc and low memory options incompatible");
    } else if (!doud) {
        // doud has the opposite sense to the flags before it: false is the value that clashes.
        refuse("\\\\n %% Automatic accuracy cannot be used when not doing final updates.",
               "E-Aut acc and NUD incompatible");
    } else if (sup != 'n' || ssl != 'n') {
        // Anything but a lower-case 'n' counts as selected, a blank included, so both letters must
        // be set before the call.
        refuse("\\\\n %% Automatic accuracy cannot be used when SUP or SSL are selected.",
               "E-Aut acc and SUP,SSL incompatible");
    }
}

// Prints a line for each kind of action with a positive count and notes in possible whether there
// was one. Transfers and simulations are handled after that, because they decide whether the "no
// actions" text can apply.
void mrcdpd(int32_t unit, int32_t neqpg, int32_t tnumce, int32_t numeq, int32_t ndspg, int32_t nwrpg, int32_t naspg,
            int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat, std::string& errmes) {
    static const routine_name name{"MRCDPD"};
    call_frame frame(name);
    const auto line = [&](const m_str::str& text) { kv_output::kv_to_out_1('u', unit, m_str::str_trim(text)); };
    const auto count = [](int32_t v) { return m_str::str_from_int(v); };
    bool possible = false;
    // With neqpg zero neither branch is taken and nothing is printed. Equations without skpsmd are
    // a contradiction inside the program, hence the internal error and not an ordinary one.
    if (skpsmd && neqpg >= 1) {
        line(numeq == tnumce ? "     o can create the Equations file"
                             : "     o can create the Equations file (for the condensed system)");
        possible = true;
    } else if (!skpsmd && neqpg > 0) {
        error_text::stop_with_errmes("MRCDPD", "E-SKPSMD problem", termination::internal_error, errmes);
    }
    if (ndspg > 0) line(m_str::str("     o can produce ") + count(ndspg) + m_str::str(" DISPLAYs"));
    if (nwrpg > 0) line(m_str::str("     o can carry out ") + count(nwrpg) + m_str::str(" WRITEs"));
    if (naspg > 0) line(m_str::str("     o can check ") + count(naspg) + m_str::str(" ASSERTIONs"));
    possible = possible || ndspg > 0 || nwrpg > 0 || naspg > 0;
    if (ntrpg > 0) {
        line(m_str::str("     o can carry out ") + count(ntrpg) + m_str::str(" TRANSFERs"));
        // Transfers alone are enough to do something, so the routine leaves before the "no
        // actions" test. With pgdsim on it goes on to print the simulation line.
        if (!pgdsim) return;
    }
    // With all counts zero and pgdsim off, the "no actions" line appears; nacfat then decides
    // between ending the run and a plain return. A single DISPLAY makes possible true and skips
    // both.
    if (ntrpg == 0 && !pgdsim) {
        if (possible) return;
        line("     o can carry out no actions (as yet)");
        if (nacfat) {
            line("\\\\n %% Stopping because are no actions to carry out.");
            error_text::stop_with_errmes("MRCDPD", "E-No actions to carry out", termination::ordinary_error, errmes);
        }
        return;
    }
    if (pgdsim) line("     o can carry out multi-step simulations");
}
