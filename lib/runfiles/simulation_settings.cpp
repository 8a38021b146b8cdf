/*
 * Fills one settings object from Command-file statements and command-line words, while Newton's
 * choices go into shared globals. The entry point, read_method_and_steps, sets defaults, then
 * takes accuracy, range test, method and steps in that order. The order matters: automatic
 * accuracy supplies default step counts, and the method decides which statements are allowed.
 * Johansen's method leaves early with one fixed step. Without a Command file the statement readers
 * for steps and subintervals are skipped, but the closing checks on order, parity and total work
 * still run for the other methods.
 */
#include "runfiles/simulation_settings.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "multistep/newton_settings.h"
#include "runfiles/rk_settings.h"
#include "terminal/prompted_input.h"

namespace {

constexpr std::string_view caller = "MGONDF";

using run_new_files::settings;

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

std::string num(int32_t n) { return std::to_string(n); }

// The number is written into a blank-filled buffer of 64 characters, and the trim removes the
// blanks it did not use, so the text can be joined into a message.
std::string real(float r) {
    std::string text(64, ' ');
    m_str::str_to_char(text, m_str::str_from_re(r));
    return std::string(fixed::trim(text));
}

// Callers rely on this not returning. After the missing-statement stop in steps_from_statement,
// for example, the code goes straight on to use a statement number that would be 0. The text is
// copied into errmes first because error_stop takes its message from there.
[[noreturn]] void stop(std::string_view text, std::string& errmes, int32_t type = 15500) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

// The one statement store that the readers here share. The order in which they run is therefore
// part of their result, as the search for a second "steps =" in check_and_echo shows.
kvcm::statement_store& store() { return kvcm::vars().store; }

// One looked-up value. Which field counts depends on the kind asked for: word for 'c', ival for
// 'i', rval for 'r'. Test found first, since the -1 defaults are only fillers.
struct value {
    bool found = false;
    std::string word;  // trimmed
    int32_t ival = -1;
    float rval = -1.0f;
};

// wrdno is the place of the value in its statement, counting the words of the keyword and the "=".
// In "accuracy figures = 4 ;" the value is word 4, and in "range test updated values = both ;" it
// is word 6. A changed keyword needs a changed number.
value lookup(std::string_view keywd, char kind, int32_t wrdno, std::string& errmes) {
    value v;
    std::string cval(512, ' ');
    cmpsc(keywd, kind, wrdno, v.found, cval, v.ival, v.rval, store(), errmes);
    v.word = std::string(fixed::trim(cval));
    return v;
}

// A word value in lower case.
value lookup_lower(std::string_view keywd, int32_t wrdno, std::string& errmes) {
    value v = lookup(keywd, 'c', wrdno, errmes);
    // Callers compare the word with lower-case literals, so "DATA" and "Data" both match "data"
    // after this. A word that was not found is left blank.
    if (v.found) mrtrcs(v.word, "lower", errmes);
    return v;
}

// The method text is kept padded, hence the trim. The comparison is exact in case, so "RK" must be
// spelled in capitals here and in method alike.
bool is_method(const settings& s, std::string_view m) { return fixed::trim(s.method) == m; }

// Equation scaling and automatic accuracy with its settings.
void accuracy(settings& s, std::string& errmes) {
    const run_new_files::command_line& cl = s.cl;
    // Without a Command file neither switch is looked at, not even the command-line word for
    // automatic accuracy. autacc then keeps the false set by read_method_and_steps, and the
    // function returns just below.
    if (s.iscmdf) {
        cmpyn("scale equations", s.scaleq, "The equations will be scaled before solving",
              "The equations will not be scaled before solving", store(), errmes);
        if (cl.automaticaccuracysetcommandline) {
            say("[Doing automatic accuracy (command line)]");
            s.autacc = true;
        } else {
            cmpyn("automatic accuracy", s.autacc, "Automatic accuracy testing will be done",
                  "Automatic accuracy testing will not be done", store(), errmes);
        }
    }
    // Without automatic accuracy the settings below keep their defaults, and their statements are
    // not looked up.
    if (!s.autacc) return;

    // The upper limit for accuracy figures. It starts at 6 and is handed to kvbnf1, which can
    // replace it, so the check and its message must use machf and not a fixed number.
    int32_t machf = 6;
    kvbnf1("machf", machf, errmes);
    value v;
    // A command-line figure is put into the same value as a statement's would be, so both pass
    // through the one range check that follows.
    if (cl.autaccfiguressetcommandline) {
        say("[Automatic accuracy figures set to " + num(cl.autaccfigurescommandline) + " (command line).]");
        v.found = true;
        v.ival = cl.autaccfigurescommandline;
    } else {
        v = lookup("accuracy figures =", 'i', 4, errmes);
    }
    if (v.found) {
        s.accfig = v.ival;
        if (s.accfig < 1 || s.accfig > machf) {
            say("\\\\n %% Accuracy figures must be between 1 and " + num(machf));
            stop("E-Unexpected Accuracy figures", errmes);
        }
        say("(Accuracy figures set at " + num(s.accfig) + ".)");
    } else {
        say("(Using default accuracy figures value of " + num(s.accfig) + ".)");
    }

    if (cl.autaccpercentsetcommandline) {
        say("[Automatic accuracy percent set to " + real(cl.autaccpercentcommandline) + " (command line).]");
        // The fields are given by position: found, word, ival, rval. A new field in the struct
        // must not shift them.
        v = value{true, "", -1, cl.autaccpercentcommandline};
    } else {
        v = lookup("accuracy percent =", 'r', 4, errmes);
    }
    if (v.found) {
        s.accpc = v.rval;
        // The range is open at 0 and closed at 100: 0 is refused, 100 is accepted.
        if (s.accpc <= 0.0f || s.accpc > 100.0f) {
            say("\\\\n %% Accuracy percent must be positive and not more than 100.");
            stop("E-Unexpected Accuracy percent", errmes);
        }
        say("(Accuracy percent set at " + real(s.accpc) + ".)");
    } else {
        // The default is checked as well. No user typed it, so a bad one is reported as an
        // internal error and not as an input error.
        if (s.accpc <= 0.0f || s.accpc > 100.0f) {
            say("\\\\n %% Accuracy percent must be positive and not more than 100.");
            stop("E-Unexpected accuracy percent", errmes, termination::internal_error);
        }
        say("(Using default accuracy percent value of " + real(s.accpc) + ".)");
    }

    if (cl.autacccriterionsetcommandline) {
        v = value{true, std::string(fixed::trim(cl.autacccriterioncommandline)), -1, -1.0f};
        say("[Automatic accuracy criterion set to " + v.word + " (command line).]");
        // The word is echoed as typed before it is lowered, so the user sees their own spelling
        // and the comparisons below still match.
        mrtrcs(v.word, "lower", errmes);
    } else {
        v = lookup_lower("accuracy criterion =", 4, errmes);
    }
    // acctst keeps a one-letter code, "d", "s" or "b". When no criterion is given it stays at the
    // "d" set by read_method_and_steps, which is what the default message reports.
    if (v.found) {
        if (v.word == "data") {
            say("(Accuracy criterion is DATA.)");
            s.acctst = "d";
        } else if (v.word == "solution") {
            say("(Accuracy criterion is the SOLUTION.)");
            s.acctst = "s";
        } else if (v.word == "both") {
            say("(Accuracy criterion is both DATA and the SOLUTION.)");
            s.acctst = "b";
        } else {
            say(" %% Unexpected accuracy criterion - expect data', 'solution' or 'both.");
            stop("E-Unexpected accuracy criterion", errmes);
        }
    } else {
        say("(Using default accuracy criterion DATA.)");
    }

    v = lookup("minimum subinterval length =", 'r', 5, errmes);
    if (v.found) {
        s.minsil = v.rval;
        if (s.minsil <= 0.0f) {
            say("\\\\n %% Minimum subinterval length must be positive.");
            stop("E-Unexpected Min subinterval length", errmes);
        }
        say("(Minimum subinterval length set at " + real(s.minsil) + ".)");
    } else {
        if (s.minsil <= 0.0f) {
            say("\\\\n %% Min subinterval length must be positive.");
            stop("E-Unexpected Min subinterval length", errmes, termination::internal_error);
        }
        say("(Using default minimum subinterval length of " + real(s.minsil) + ".)");
    }

    // Subintervals are counted in 32 bits: a length that allows more of them cannot be run.
    if (static_cast<double>(s.minsil) * std::numeric_limits<int32_t>::max() < 1.0) {
        say("\\\\n %% Minimum subinterval length " + real(s.minsil) + " allows more subintervals than can be counted.");
        stop("E-Unexpected Min subinterval length", errmes);
    }

    // minsfl ends as "s" or "c", and a missing statement means the same as "stop".
    v = lookup_lower("minimum subinterval fails =", 5, errmes);
    if (!v.found) {
        say("(Will STOP - the default - if minimum subinterval length fails.)");
        s.minsfl = "s";
    } else if (v.word == "stop") {
        say("(Will STOP if minimum subinterval length fails.)");
        s.minsfl = "s";
    } else if (v.word == "continue") {
        say("(Will CONTINUE if minimum subinterval length fails.)");
        s.minsfl = "c";
    } else {
        say(" %% Unexpected \"minimum subinterval fails =\" value - expect 'stop' or 'continue.");
        stop("E-Unexpected min subint fails value", errmes);
    }
}

void range_test_updated_values(settings& s, std::string& errmes) {
    // Automatic accuracy keeps the "b" set by read_method_and_steps; other runs start from "w".
    // This must come after accuracy has settled autacc and before the lookup, because a statement
    // overrides either default.
    if (!s.autacc) s.udrtst = "w";
    value v;
    if (s.iscmdf) v = lookup_lower("range test updated values =", 6, errmes);
    if (!v.found) {
        say(s.autacc ? "(Will range test both updated and extrapolated values.)"
                     : "(Range test of updated or extrapolated values will produce warnings.)");
        return;
    }
    struct choice {
        std::string_view word, message, code;
    };
    // Each row ties the word a user may write to its echo and to the code kept in udrtst. A word
    // added here must also go into the error text below, which lists them by hand.
    static constexpr std::array<choice, 5> choices = {{
        {"updated", "(Will only range test updated values.)", "u"},
        {"extrapolated", "(Will only range test extrapolated updated values.)", "e"},
        {"both", "(Will range test both updated and extrapolated values.)", "b"},
        {"no", "(Will range test neither updated nor extrapolated values.)", "n"},
        {"warn", "(Range test of updated or extrapolated values willproduce warnings.)", "w"},
    }};
    for (const choice& c : choices) {
        if (v.word == c.word) {
            say(std::string(c.message));
            s.udrtst = std::string(c.code);
            return;
        }
    }
    say(" %% Unexpected \"range test updated values =\" value.\\\\n    Expect 'updated', 'extrapolated', 'both', "
        "'no' or 'warn'.");
    stop("E-Unexpected range test upd values", errmes);
}

// The method letter, from the command line or "method =".
void method(settings& s, std::string& errmes) {
    // Starts as Gragg's method, which is also what a blank letter selects in the switch below.
    char letter = 'g';
    if (s.cl.solutionmethodsetcommandline) {
        const std::string_view given = fixed::trim(s.cl.solutionmethodcommandline);
        // Only the first character of the command-line word counts, in either case: "Euler" and
        // "e" both give 'e'. An empty word gives a blank, because front() must not be called on
        // empty text.
        letter = given.empty() ? ' ' : given.front();
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        say("[Method is \"" + std::string(given) + "\" (command line)]");
    } else {
        bool found = false;
        cmpsoc("method =", 3, "jemgrpn", found, letter, store(), errmes);
    }
    std::string text;
    switch (letter) {
        // This text is not among the names read_method_and_steps knows, so it ends in the Johansen
        // branch there, just as the blank text of an unknown letter does.
        case 'j': text = "j"; break;
        case 'e': text = "euler"; break;
        case 'm': text = "midpt"; break;
        case 'g':
        case ' ': text = "gragg"; break;
        case 'r': text = "RK"; break;
        case 'p': text = "path"; break;
        case 'n': {
            // Newton's method runs as Euler's with corrections added, so the method text is the
            // same for both and the flags below carry the difference.
            text = "euler";
            newtl::vars().nwmeth = true;
            newtl::vars().nwtask = false;
            s.usenwt = true;
            break;
        }
        default: break;  // counts as Johansen's method
    }
    fixed::assign(s.method, text);
}

// The settings cannot answer this, since their method says "euler" for both Euler's and Newton's
// method. The answer is the shared flag, so it is valid only after method has run.
bool newtons_method(const settings&) { return newtl::vars().nwmeth; }

void wrong_method(std::string_view statement, std::string_view text, std::string& errmes) {
    say(m_str::str("\\\\n %% For ") + std::string(statement));
    say("     method must be newton.");
    stop(text, errmes);
}

// The statements are looked up for every method that reaches this point, so that a Newton
// statement beside another method is refused and not passed over. Defaults are echoed only when
// the method is Newton's. It must run after method, which sets the flag it tests.
void newton_statements(settings& s, std::string& errmes) {
    const bool newton = newtons_method(s);
    auto& c = newtc::vars();
    auto& n = newti::vars();
    const auto shocks_line = [&] {
        say(c.nwtucd == 'c' ? "   (Newton correction added to shocks for each euler step.)"
                            : "   (Usual shocks for each euler step.)");
    };
    value v = lookup("newton shock =", 'c', 4, errmes);
    if (v.found) {
        if (!newton) {
            wrong_method("Command file statement \"newton shock =...\"", "E - wrong method for newton shock command",
                         errmes);
        }
        // Only the first letter of the answer is tested, so "yes", "Y" and "yep" are the same. An
        // empty word becomes a blank and is refused below.
        const char first = v.word.empty() ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(v.word[0])));
        if (first == 'y') {
            c.nwtucd = 'c';
        } else if (first == 'n') {
            c.nwtucd = 'u';
        } else {
            say("\\\\n %% Expect yes or no after \"newton shock =\" ");
            stop("E-Newton shock not = yes/no", errmes);
        }
        shocks_line();
    } else if (newton) {
        shocks_line();
    }

    v = lookup("newton steps-per-euler =", 'i', 4, errmes);
    if (v.found) {
        if (!newton) {
            wrong_method("Command file statement \"newton steps-per-euler =...\"",
                         "E - wrong method for newton step-per-euler command", errmes);
        }
        n.nwtcad = v.ival;
        // Zero is allowed and means that no correction follows a step; a negative count is
        // refused.
        if (n.nwtcad < 0) {
            say("\\\\n %% Newton steps-per-euler must > or = 0.");
            stop("E-Unexpected Newton steps-per-euler", errmes);
        }
        say("   (Newton steps-per-euler set at " + num(n.nwtcad) + ".)");
    } else if (newton) {
        say("   (Using default Newton steps-per-euler of " + num(n.nwtcad) + ".)");
    }

    v = lookup("newton extra-steps-at-end =", 'i', 4, errmes);
    if (v.found) {
        if (!newton) {
            wrong_method("CMF statement \"newton extra-steps-at-end =...\"",
                         "E - wrong method for \"newton extra-steps-at-end\" command", errmes);
        }
        n.nwtext = v.ival;
        // The extra steps may be negative as long as the sum with the steps per Euler step is not.
        // With 3 per step, -3 is accepted and -4 is refused. The steps per Euler step must
        // therefore be read first, and the sum is taken in 64 bits so that it cannot overflow.
        if (static_cast<int64_t>(n.nwtext) + n.nwtcad < 0) {
            say("\\\\n %% Newton steps after final step must be > or = 0.");
            stop("E-Unexpected Newton extra-steps-at-end", errmes);
        }
        say("   (Newton extra-steps-at-end set at " + num(n.nwtext) + ".)");
    } else if (newton) {
        say("   (Using default Newton extra-steps-at-end of " + num(n.nwtext) + ".)");
    }

    // The separate NWT switches and "method = newton" exclude each other, so this looks at the
    // shared flags and not at a statement.
    if (newton && (newtl::vars().nwtopt || newtl::vars().nwtyes)) {
        say("\\\\n %% NWT = yes ; or NWT option can not be used with \"method = newton\" statement.");
        stop("E-NWT not needed with method=newton", errmes);
    }
}

// Where a step statement is wrong, shown to the user (nothing without the statement).
struct steps_statement {
    int32_t number = 0;    // 0: none
    int32_t position = 0;  // store position of the first step number (or of ";")
    // Safe to call whether or not a statement was read: number stays 0 when the counts came from
    // the automatic accuracy default, or when no Command file was used.
    void show(std::string& errmes) const {
        if (number > 0) cmsep("sm", number, position, store(), errmes);
    }
};

// A step count that is not a whole number of at least 1: the line and the error that refuse
// it, the same from the statement and from "-steps="; blank when the count is good.
struct count_refusal {
    std::string_view line, text;
};

// isint is tested first because n means nothing when the word was not a whole number. "2.5" gives
// the first refusal, "0" the second and "4" a blank one. Callers test text for blank to see that
// the count is good.
count_refusal refusal_of(bool isint, int32_t n) {
    if (!isint) return {" %% Number of steps must be integer and at least 1.", "E-Integer steps >= 1 expected"};
    if (n == 0) return {" %% Number of steps must be at least 1.", "E-number of steps at least 1"};
    return {};
}

// Reads the counts word by word up to the ";" and stores them only after the whole list has
// passed. Outside automatic accuracy the statement must be present even when "-steps=" is given,
// because this runs before steps_from_command_line. The result lets later checks point at the
// statement.
steps_statement steps_from_statement(settings& s, std::string& errmes) {
    steps_statement where;
    cmgnck("steps =", where.number, store(), errmes);
    if (where.number == 0) {
        if (s.autacc) {
            s.mstsl.assign(static_cast<std::size_t>(s.dmstsl), 0);
            // Gives 2, 4 and 6, which satisfies the later rules: three counts, increasing, all
            // even. The bound on dmstsl keeps the writes inside mstsl.
            for (int32_t k = 1; k <= 3 && k <= s.dmstsl; ++k) s.steps(k) = 2 * k;
            s.nmstsl = std::min(3, s.dmstsl);
            return where;
        }
        say("\\\\n %% Number of steps has not been specified.\\\\n (Put a statement of the form\\\\n  \"steps = ... "
            ";\"\\\\n in your Command file.)");
        stop("E-Number of steps not specified", errmes);
    }
    // The entry in st may be negative, and only its size is used as the place where the statement
    // starts.
    const int32_t start = std::abs(store().st(where.number));
    int32_t count = 0;
    int32_t pos = 1;
    int32_t skip = 2;  // "steps" and "="
    std::vector<int32_t> counts;
    for (;;) {
        std::string word(512, ' ');
        int32_t nextp = 0;
        cmgnwc(word, where.number, pos, nextp, skip, store(), errmes);
        const std::string_view w = fixed::trim(word);
        // Turns the place after the word into the store position of its first character, for the
        // error display. With start 101, nextp 10 and a word of 2 characters, this gives 101 + 10
        // - 2 - 1 = 108.
        const int32_t at = start + nextp - static_cast<int32_t>(w.size()) - 1;
        if (count == 0) where.position = at;
        // The keyword is skipped only on the first call; later calls go on from nextp. Left at 2,
        // the skip would lose two counts at each turn.
        skip = 0;
        pos = nextp;
        if (w == ";") break;
        ++count;
        // Points at the offending word itself, whereas steps_statement::show points at the first
        // count.
        const auto fail = [&](std::string_view message, std::string_view text) {
            cmsep("sm", where.number, at, store(), errmes);
            say(std::string(message));
            stop(text, errmes);
        };
        // Tested before the word is read as a number, so one count too many is reported as such
        // even if it is also malformed.
        if (count > s.dmstsl) {
            fail(" %% At most " + num(s.dmstsl) + " separate solutions are allowed.", "E-Too many solutions requested");
        }
        bool isint = false;
        int32_t n = -1;
        kvctip(w, isint, n, errmes);
        if (const count_refusal r = refusal_of(isint, n); !r.text.empty()) fail(r.line, r.text);
        counts.push_back(n);
    }
    if (count == 0) {
        where.show(errmes);
        say(" %% No step numbers present.");
        stop("E-No step numbers", errmes);
    }
    // steps(k) counts from 1 and the vector from 0, hence the k - 1 below. Clearing the full
    // length first leaves no old count behind the new ones.
    s.mstsl.assign(static_cast<std::size_t>(s.dmstsl), 0);
    for (int32_t k = 1; k <= count; ++k) s.steps(k) = counts[static_cast<std::size_t>(k - 1)];
    s.nmstsl = count;
    return where;
}

// "-steps=" and "-msc=" replace what the statement set.
void steps_from_command_line(settings& s, std::string& errmes) {
    const run_new_files::command_line& cl = s.cl;
    if (cl.stepssetcommandline) {
        // The reader has room for 20 numbers, more than the 3 allowed, so a list of four is read
        // in full and then refused by its count.
        std::array<int32_t, 20> values{};
        int32_t n = 0;
        bool doneok = false;
        const std::string_view text = fixed::trim(cl.stepscommandline);
        // Text that does not fit is not read at all. doneok then stays false, and the test below
        // refuses it with the same message.
        if (kvpli_fits(text, 20)) kvpli(text, 20, n, values, doneok, errmes);
        // No number at all would leave no calculation to do.
        if (!doneok || n > 3 || n > s.dmstsl || n < 1) {
            stop("E-Expect up to 3 integers after \"-steps=\" on command line", errmes);
        }
        // kvpli reads no negative number; a 0 is refused as the statement refuses it.
        for (int32_t k = 0; k < n; ++k) {
            const int32_t count = values[static_cast<std::size_t>(k)];
            if (const count_refusal r = refusal_of(true, count); !r.text.empty()) {
                say(std::string(r.line));
                stop(r.text, errmes);
            }
        }
        s.mstsl.assign(static_cast<std::size_t>(s.dmstsl), 0);
        for (int32_t k = 1; k <= n; ++k) s.steps(k) = values[static_cast<std::size_t>(k - 1)];
        // This and the return below make "-steps=" win: when both words are given, "-msc=" is not
        // looked at.
        s.nmstsl = n;
        say(" [Steps set as " + std::string(text) + " (from command line).]");
        return;
    }
    if (!cl.multistepcalcssetcommandline) return;
    const std::string choice(fixed::trim(cl.multistepcalcscommandline));
    const auto refuse = [&] { stop("E-Unexpected value after \"msc=\" on command line:" + choice, errmes); };
    if (choice.empty()) stop("E-No values after -msc= on command line", errmes);
    // Gives 1 to 3 for those digits and 0 for anything else, so 0 can be tested as "not a
    // calculation".
    const auto digit = [&](char ch) { return ch >= '1' && ch <= '3' ? ch - '0' : 0; };
    if (choice.size() == 1) {
        const int32_t k = digit(choice[0]);
        // A calculation that was not set has no step count to take.
        if (k == 0 || k > s.nmstsl) refuse();
        // The chosen count moves to the front because one calculation is read as steps(1). From 2,
        // 4, 6 the choice "3" leaves the single count 6.
        const int32_t n = s.steps(k);
        s.nmstsl = 1;
        s.steps(1) = n;
        say(" [Doing a single " + num(s.steps(1)) + "-step solution (from command line).]");
        return;
    }
    if (choice.size() == 2 && s.nmstsl >= 2 && (choice == "12" || choice == "13" || choice == "23")) {
        // "12" needs two calculations, which the outer test has checked; "13" and "23" also need
        // the third one.
        if (choice == "13" && s.nmstsl < 3) refuse();
        if (choice == "23" && s.nmstsl < 3) refuse();
        // Both counts are read before either is overwritten. From 2, 4, 6 the choice "23" leaves 4
        // and 6.
        const int32_t first = s.steps(digit(choice[0]));
        const int32_t second = s.steps(digit(choice[1]));
        s.nmstsl = 2;
        s.steps(1) = first;
        s.steps(2) = second;
        say(" [Doing " + num(s.steps(1)) + " and " + num(s.steps(2)) + "-step solutions (from command line).]");
        return;
    }
    // Reached by longer choices, by pairs such as "21" or "11", and by a pair when fewer than two
    // calculations are set.
    refuse();
}

// Runs after the command line has had its say, so a good statement cut down by "-msc=" is judged
// by what is left. Under automatic accuracy "-msc=12" is refused here, because two counts remain
// where three are needed.
void check_and_echo(settings& s, const steps_statement& where, std::string& errmes) {
    const bool path = is_method(s, "path");
    if (!path) {
        if (s.autacc && s.nmstsl != 3) {
            where.show(errmes);
            say(" %% Three different step numbers are required if \\\\n  you specify step numbers and automatic "
                "accuracy.");
            stop("E-Unexpected number of steps specified", errmes);
        }
        int32_t second = 0;
        // The first "steps =" was taken by steps_from_statement, so a hit here is a second one.
        // With the path method that statement was not read, and the search is left out.
        cmgnck("steps =", second, store(), errmes);
        if (second > 0) {
            say("\\\\n %% Only one \"steps = ... ;\" statement is allowed in a Command file.");
            stop("E-Two 'STEPS =' statements", errmes);
        }
    }
    // One calculation leaves nothing to extrapolate from. answer_checks depends on this flag.
    s.extrap = s.nmstsl != 1;
    const bool newton = newtons_method(s);
    if (newton) {
        say("\\\\n (Method is newton.");
    } else {
        say("\\\\n (Method is " + std::string(fixed::trim(s.method)) + ".)");
    }
    if (newton && s.nmstsl > 1) {
        where.show(errmes);
        say(" %% For Newton's method, only one number  after steps is allowed, not " + num(s.nmstsl) + ".");
        stop("E-Newton's method and nmstsl > 1", errmes);
    }
    if (is_method(s, "RK")) {
        if (s.nmstsl > 1) {
            say(" %% Runge Kutta methods can not be extrapolated at the moment.");
            stop("E-Exprapolation used with Runge Kutta methods", errmes);
        }
        // Its statements turn the step count into passes before the count is echoed.
        rk_settings::configure(s, errmes);
    }
    if (s.nmstsl > 1) {
        for (int32_t k = 2; k <= s.nmstsl; ++k) {
            // Equal counts are refused too: 2, 4, 4 fails at the third.
            if (s.steps(k) <= s.steps(k - 1)) {
                where.show(errmes);
                say(" %% Numbers of steps must be in increasing order.");
                stop("E-Step numbers not in increasing order", errmes);
            }
        }
        if (is_method(s, "gragg") || is_method(s, "midpt")) {
            for (int32_t k = 2; k <= s.nmstsl; ++k) {
                // Comparing with the first count is enough to make all of them agree: 2, 4, 7
                // fails at 7, while 3, 5, 7 passes.
                if (s.steps(k) % 2 != s.steps(1) % 2) {
                    where.show(errmes);
                    say(" %% For this method, all step numbers must be even or all must be odd.");
                    stop("E-Step numbers inconsistent", errmes);
                }
            }
        }
    }
    if (s.nmstsl == 3) {
        say(" (Extrapolating from " + num(s.steps(1)) + ", " + num(s.steps(2)) + " and " + num(s.steps(3)) +
            "-step solutions.)");
    } else if (s.nmstsl == 2) {
        say(" (Extrapolating from " + num(s.steps(1)) + " and " + num(s.steps(2)) + "-step solutions.)");
    } else {
        say(" (Doing a single " + num(s.steps(1)) + "-step " + std::string(fixed::trim(s.method)) + " solution.)");
        if (newton) {
            say(" (Each euler step followed by " + num(newti::vars().nwtcad) + " newton corrections,");
            say("  with " + num(newti::vars().nwtext) + " extra newton corrections after the last step.)");
        }
    }
}

// Needs the final nmstsl, because more than one subinterval is allowed only with extrapolation or
// the path method. With no value given and no automatic accuracy, nsint keeps what it held on
// entry.
void subintervals(settings& s, std::string& errmes) {
    value v;
    if (s.cl.numsubintsetcommandline) {
        v.found = true;
        v.ival = s.cl.numsubintcommandline;
        say("[Using " + num(v.ival) + " subintervals (command line)]");
    } else {
        v = lookup("subintervals =", 'i', 3, errmes);
    }
    if (v.found) {
        if (v.ival < 1) {
            say("\\\\n %% Error in \"subintervals =\" statement in Command file:\\\\n  Number of subintervals must be at "
                "least 1.");
            stop("E-Subinterval number problem", errmes);
        }
        s.nsint = v.ival;
        if (s.nmstsl > 1 || is_method(s, "path")) {
            // A single calculation with exactly 1 subinterval matches neither branch and passes
            // without an echo.
            say("\\\\n (Number of subintervals is " + num(s.nsint) + ".)");
        } else if (s.nsint > 1) {
            say("\\\\n %% You have specified " + num(s.nsint) +
                " subintervals but are only\\\\n    doing a single multi-step calculation.\\\\n  You must "
                "extrapolate from 2 or 3 multi-step \\\\n   calculations when you specify more than one subinterval.");
            stop("E-Subinterval/steps problem", errmes);
        }
    } else if (s.autacc) {
        s.nsint = 2;
        say("(Setting 2 subintervals initially, by default.)");
    }
}

// The step counts of extrapolated calculations, wherever they came from. The statements
// are read once, so there is nothing to ask again: a bad answer ends the run.
void answer_checks(const settings& s, std::string& errmes) {
    // For Command-file runs much of this repeats check_and_echo. Without a Command file that
    // function is skipped, and this is where the order and parity of "-steps=" counts are tested.
    if (!s.extrap) return;
    const bool parity = is_method(s, "gragg") || is_method(s, "midpt");
    // Faults are collected and the run ends after both loops, so the user sees the messages for
    // several wrong counts at once.
    bool bad = false;
    for (int32_t k = 1; k <= s.nmstsl; ++k) {
        if (s.steps(k) < 1) {
            say(" Each answer must be at least one.");
            bad = true;
        } else if (parity && s.steps(k) % 2 != s.steps(1) % 2) {
            say(" For this method, all must be even or all must be odd.");
            bad = true;
        }
    }
    for (int32_t k = 2; k <= s.nmstsl; ++k) {
        if (s.steps(k) <= s.steps(k - 1)) {
            say("\\\\n Numbers of steps must be in increasing order.");
            bad = true;
            break;
        }
    }
    if (bad) termination::error_stop(caller, errmes, 17000);
}

// Work that no run can do. The passes of a subinterval's calculations (with the preliminary
// pass, Gragg's extra pass, the pass of updated values and Newton's corrections), and these
// times the subintervals (the steps times subintervals of the shock shares), are counted in
// 32 bits: counts whose passes overflow such a count are refused at their statement.
void work_bounds(const settings& s, const steps_statement& where, std::string& errmes) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    const bool newton = newtons_method(s);
    // Each step costs one pass plus its Newton corrections. Gragg's method with 2, 4, 6 gives 4 +
    // 6 + 8 = 18 passes. Newton's with 10 steps, 3 corrections per step and 2 extra gives 2 + 10 *
    // 4 + 2 = 44.
    const int64_t per_step = int64_t{1} + (newton ? std::max(newti::vars().nwtcad, 0) : 0);
    int64_t passes = newton ? std::max(newti::vars().nwtext, 0) : 0;
    for (int32_t k = 1; k <= s.nmstsl; ++k) passes += s.steps(k) * per_step + 2;
    if (passes > most) {
        where.show(errmes);
        say(" %% Number of steps too large: the calculations would need " + std::to_string(passes) +
            " passes,\\\\n    more than " + std::to_string(most) + ".");
        stop("E-Too many steps", errmes);
    }
    const int64_t subintervals = std::max(s.nsint, 1);
    // passes is known to fit 32 bits by now, so the product of the two fits the 64-bit type.
    // Testing the product before the passes would lose that guarantee.
    if (passes * subintervals > most) {
        say("\\\\n %% Error in \"subintervals =\" statement in Command file:\\\\n  " + num(s.nsint) +
            " subintervals of " + std::to_string(passes) + " passes each would need more than " +
            std::to_string(most) + " passes.");
        stop("E-Too many subintervals", errmes);
    }
}

}  // namespace

namespace simulation_settings {

void read_method_and_steps(settings& s, std::string& errmes) {
    // These defaults must be set before accuracy runs: it echoes them as defaults and range-checks
    // some of them when no statement gives a value.
    s.autacc = false;
    s.accfig = 4;
    s.accpc = 80.0f;
    s.acctst = "d";
    s.minsil = 1.0e-6f;
    s.minsfl = "s";
    s.udrtst = "b";
    s.inrtst = "y";
    s.scaleq = false;
    s.extrap = false;
    // Makes room for steps(1) to steps(dmstsl) before the branches below write to it. Counts
    // already present are kept, since a run without a Command file may use them.
    if (static_cast<int32_t>(s.mstsl.size()) < s.dmstsl) s.mstsl.resize(static_cast<std::size_t>(s.dmstsl), 0);

    accuracy(s, errmes);
    range_test_updated_values(s, errmes);
    method(s, errmes);
    const std::string_view m = fixed::trim(s.method);
    // Tested by exclusion, so a method name added in method must be added here too or it will run
    // as Johansen's.
    const bool johansen = m != "gragg" && m != "midpt" && m != "euler" && m != "path" && m != "RK";
    if (johansen) {
        // Johansen's method is carried out as one Euler step. The text is replaced only after the
        // test above, and the return skips the step, subinterval and work checks.
        s.nmstsl = 1;
        s.steps(1) = 1;
        fixed::assign(s.method, "euler");
        if (s.iscmdf) say("\\\\n (Using Johansen's method.)");
        if (s.autacc) {
            say(" %% Automatic accuracy cannot be used with Johansen's method");
            stop("E-Johansen and auto accuracy inconsistent", errmes);
        }
        s.extrap = false;
        return;
    }
    steps_statement where;
    if (s.iscmdf) {
        // The path method takes one step by definition here, so neither its Newton nor its "steps
        // =" statements are read. A "-steps=" word can still change the count below.
        if (m == "path") {
            s.steps(1) = 1;
            s.nmstsl = 1;
        } else {
            newton_statements(s, errmes);
            where = steps_from_statement(s, errmes);
        }
    }
    steps_from_command_line(s, errmes);
    if (s.iscmdf) {
        check_and_echo(s, where, errmes);
        subintervals(s, errmes);
    } else {
        s.extrap = s.nmstsl != 1;
    }
    answer_checks(s, errmes);
    // Comes last because it needs the final step counts, Newton's corrections and the number of
    // subintervals.
    work_bounds(s, where, errmes);
}

}  // namespace simulation_settings
