/*
 * Reads the solver-related statements of a Command file and stores what they say, partly in the
 * program's settings and partly in variables shared with other modules. solver_statements calls
 * the groups in a fixed order because some need earlier results: the subtotals default needs the
 * approximate-run choice, the LU statements need the KorvineLU answer, and the LU48 defaults need
 * to know whether memory is shared. The groups look up keywords through the statement_reader,
 * check the values and echo the decisions. A group that can refuse its input returns false, and
 * solver_statements then returns false without reading further.
 */
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgrun1.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "cmdfile/statement_lookup.h"
#include "multistep/mslave.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/m_lu50flo.h"
#include "startup/program_options_statements.h"
#include "stepsolve/mgsim_kv.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"

namespace program_options {

namespace {

// The length test comes first because std::equal takes its count from a alone and would read past
// a shorter b. The casts are needed since std::tolower is undefined for negative char values other
// than EOF.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const std::string dq = "\"";

// Reads the complementarity options and two further switches. It returns false as soon as a value
// is refused, so later statements of the group are then not looked at.
bool complementarity_statements(statement_reader& r) {
    settings& s = r.s;
    r.yes_no("complementarity do_approx_run", s.cpalsc, "Will do approx run for complementarities",
             "Will not do approx run for complementarities");
    r.yes_no("complementarity report_state_changes", s.cprpsc, "Will report state changes for complementarities",
             "Not reporting state changes for complementarities");
    int32_t steps = 0;
    if (r.integer("complementarity steps_approx_run =", 4, steps)) {
        // The lower limit is tested before cpstar is assigned, so a refused count never reaches
        // the settings.
        if (steps < 1) return r.stop("E-Must be at least 1 Euler step in approx run", termination::ordinary_error);
        // The approximate run's passes (with its preliminary pass and pass of updated values)
        // are counted in 32 bits.
        if (steps > std::numeric_limits<int32_t>::max() - 2) {
            // The largest accepted count is 2147483645: adding the two extra passes gives
            // 2147483647, the highest 32-bit signed value. A count of 2147483646 is refused here.
            r.say(m_str::str("\\\\n %% The passes of ") + m_str::str_from_int(steps) + m_str::str(" Euler steps cannot be counted."));
            return r.stop("E-Too many Euler steps in approx run", termination::ordinary_error);
        }
        s.cpstar = steps;
        r.say(m_str::str("\\\\n (Approximate run will use ") + m_str::str_from_int(steps) + m_str::str(" Euler steps.)"));
    }
    r.yes_no("complementarity redo_steps", s.cprsar, "Will redo steps if state changes during approx run",
             "Will not redo steps if state changes during approx run");
    if (r.real("complementarity redo_step_min_fraction =", 4, s.cpslmf)) {
        // Both ends are allowed, so 0 and 0.9 pass. The value has already been read into the
        // setting by this point, which means that a refused fraction is kept out of use only by
        // the false return.
        if (s.cpslmf < 0.0f || s.cpslmf > 0.9f) {
            r.say("\\\\n %% redo_step_min_fraction value must be between zero and 0.9.");
            return r.stop("E-Unexpected redo_step_min_fraction", termination::ordinary_error);
        }
        r.say(m_str::str("(Complmentarities: redo_step_min_fraction set at ") + m_str::str_from_re(s.cpslmf) +
              m_str::str(".)"));
    }
    char fatal = ' ';
    if (r.letter("complementarity state/bound_error =", 4, "fw", fatal)) {
        // Only 'f' makes the errors fatal; the other permitted letter, 'w', clears the flag.
        s.cpsbef = fatal == 'f';
        r.say(s.cpsbef ? "(State/bound errors for complementarities will be fatal.)"
                       : "(State/bound errors for complementarities will not be fatal.)");
    }
    // The setting has the opposite sense to the statement: answering yes to do_acc_run makes
    // cpskac false.
    r.yes_no_inverse("complementarity do_acc_run", s.cpskac, "Will do accurate run for complementarities",
                     "Will not do accurate run for complementarities");
    std::string subtotals(80, ' ');
    if (r.text("complementarity subtotals", 4, subtotals)) {
        // Two letters are compared because both words begin with "a". "APPROX" and "ap" choose the
        // approximate run and "Accurate" the accurate one, while a single "a" matches neither and
        // is refused.
        const std::string_view first = std::string_view(subtotals).substr(0, 2);
        if (equal_ignoring_case(first, "ap")) {
            s.cpsubtotonapprox = true;
            r.say("\\\\n (Subtotals will be calculated on approximate run.)");
        } else if (equal_ignoring_case(first, "ac")) {
            s.cpsubtotonapprox = false;
            r.say("\\\\n (Subtotals will be calculated on accurate run.)");
        } else {
            r.say(m_str::str("\\\\n %% Invalid statement ") + m_str::str(dq + "COMPLEMENTARITY SUBTOTALS = ") +
                  m_str::str(fixed::trim(subtotals)) +
                  m_str::str(dq + "\\\\n   [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]"));
            return r.input_stop();
        }
    } else {
        // Without a statement the subtotals follow the approximate run: they are calculated on it
        // if there is one, otherwise on the accurate run. This relies on do_approx_run having been
        // read at the top of the function.
        s.cpsubtotonapprox = s.cpalsc;
    }
    // The blank stays when there is no statement and so differs from an explicit 'n'. Otherwise
    // the setting holds 'f', 'l' or 'n', because 'y' is stored as 'f'.
    s.cpapproxassubtotset = ' ';
    char as_subtotal = ' ';
    if (r.letter("complementarity approx_as_subtot =", 4, "flyn", as_subtotal)) {
        s.cpapproxassubtotset = as_subtotal == 'y' ? 'f' : as_subtotal;
        r.say(s.cpapproxassubtotset == 'f'   ? "\\\\n (Approximate solution will be first subtotal.)"
              : s.cpapproxassubtotset == 'l' ? "\\\\n (Approximate solution will be last subtotal.)"
                                             : "\\\\n (Approximate solution will not be a subtotal.)");
    }
    r.yes_no("auto_shocks", s.autshk, "Will apply any automatic shocks", "Will not apply any automatic shocks");
    // This answer is provisional: solver_statements withdraws it again when the KorvineLU
    // decomposition is in use.
    r.yes_no("structurally singular solve modified equations", s.stsgse,
             "Will solve modified equations if structurally singular",
             "Will not solve modified equations if structurally singular");
    return true;
}

// Reads one setting that may be spelt in two ways. With neither spelling the shared values are
// left alone; with both the input is refused, even if they agree, so that no spelling has to take
// precedence.
bool initial_value_statements(statement_reader& r) {
    std::string initialise(80, ' ');
    std::string initialize(80, ' ');
    const bool british = r.text("initialise coefficients", 4, initialise);
    const bool american = r.text("initialize coefficients", 4, initialize);
    if (british && american) {
        r.say("\\\\n \"INITIALISE COEFFICIENTS =\" and\\\\n \"INITIALIZE COEFFICIENTS =\" cannot both occur.");
        return r.input_stop();
    }
    if (!british && !american) return true;
    const std::string& value = british ? initialise : initialize;
    const std::size_t length = fixed::significant_length(value);
    auto& init = mgincf::vars();
    const std::string_view word = std::string_view(value).substr(0, length);
    // The words must match in full, so "y" is not taken as yes but goes on to the number branch. A
    // value of "yes" has the same effect as "0": incflg is true and incfrl is zero.
    if (length == 3 && equal_ignoring_case(word, "yes")) {
        init.incflg = true;
        init.incfrl = 0.0f;
        r.say("\\\\n (Will initialise all coefficients to zero.)");
    } else if (length == 2 && equal_ignoring_case(word, "no")) {
        init.incflg = false;
        init.incfrl = 0.0f;
        r.say("\\\\n (Will not initialise coefficients.)");
    } else {
        bool isok = false;
        float real = 0.0f;
        // Whatever is neither yes nor no has to be a number. For "1.5" the flag is set and incfrl
        // becomes 1.5; the shared values are changed only after the conversion has succeeded.
        kvchtr(word, isok, real, r.errmes);
        if (!isok) {
            r.say(m_str::str("\\\\n Problem interpreting \"INITIALISE COEFFICIENTS =\" statement\\\\n  since") +
                  m_str::str(" " + dq) + m_str::str(fixed::trim(value)) +
                  m_str::str(dq + " does not represent a real number."));
            return r.input_stop();
        }
        init.incflg = true;
        init.incfrl = real;
        r.say(m_str::str("\\\\n (Will initialise all coefficients to ") + m_str::str(word) + m_str::str(".)"));
    }
    return true;
}

// The words of a statement after its keyword and an "=" right after it, each cut to 20
// characters.
void words_after_keyword(std::string_view text, std::vector<std::string>& words, std::string& errmes) {
    // first and last are positions counted from 1, both inclusive. In "share_memory = yes" the
    // keyword is 1 to 12, "=" is 14 to 14 and "yes" is 16 to 18, which becomes substr(15, 3).
    bool found = false;
    int32_t first = 0;
    int32_t last = 0;
    kvgnw3(text, 1, false, "", true, found, first, last, errmes);  // the keyword
    // The flag is true for the first word only. The continue below still runs the loop's update,
    // so a second "=" is not skipped but kept as an ordinary word.
    for (bool next_to_keyword = true;; next_to_keyword = false) {
        kvgnw3(text, last + 1, false, "", true, found, first, last, errmes);
        if (!found) return;
        const std::string_view word = text.substr(static_cast<std::size_t>(first - 1),
                                                  static_cast<std::size_t>(last - first + 1));
        if (next_to_keyword && word == "=") continue;
        words.emplace_back(word.substr(0, 20));
    }
}

// "share_memory [=] yes|no|no_coeff|... ;" statements, any number of them, each with any
// number of these words: "share_memory yes no_coeff ;" shares the nonzero store only.
bool share_memory_statements(statement_reader& r) {
    std::vector<std::string> words;
    while (true) {
        // Reset on each pass, since zero is what ends the loop. The loop relies on cmgnck finding
        // a statement only once; if it kept returning the same number, the loop would not end.
        int32_t number = 0;
        cmgnck("share_memory", number, r.store, r.errmes);
        if (number == 0) break;
        words_after_keyword(r.store.text(number), words, r.errmes);
    }
    // Words from all the statements are judged together, so "share_memory yes ;" followed by
    // "share_memory no_coeff ;" equals the single statement with both words. Whole words are
    // compared, so "no_coeff" does not count as "no", and unknown words have no effect.
    bool yes = false;
    bool no = false;
    bool no_coefficients = false;
    for (const auto& w : words) {
        const std::string_view word = fixed::trim(w);
        yes = yes || equal_ignoring_case(word, "yes");
        no = no || equal_ignoring_case(word, "no");
        no_coefficients = no_coefficients || equal_ignoring_case(word, "no_coeff");
    }
    if (yes && no) {
        r.say("%% Statements \"share_memory yes ;\" and \"share_memory no ;\" not both allowed.");
        return r.stop("E-Problem with share_memory statements", termination::ordinary_error);
    }
    // For this caller the test is made whether or not a share_memory statement was given, as it
    // comes before the return for input without a "yes".
    if (r.caller == "pv" && !r.s.offer_csshm)
        return r.stop("E-OFFER_CSSHM problem in PRAVOL", termination::internal_error);
    if (!yes) return true;
    auto& memory = mgmemwf::vars();
    // Coefficients are shared only if the program offers it and the user did not exclude them. The
    // nonzero store is shared in either case, and the message reports the resulting csshm.
    if (r.s.offer_csshm && !no_coefficients) memory.csshm = true;
    r.say(memory.csshm ? " [Sharing memory.]" : " [Sharing memory, but coefficients do not.]");
    memory.nzshm = true;
    return true;
}

// The memory statements have to come first: they may set nzshm, which decides two of the defaults
// below.
bool lu48_statements(statement_reader& r) {
    if (!share_memory_statements(r)) return false;
    // Inverse sense: "M28 = yes" makes use48 false.
    r.yes_no_inverse("M28", r.s.use48, "Using LU28 routines (rather than LU48)", "Using LU48 routines (rather than LU28)");
    r.yes_no("Markowitz pivots in LU48", mgmkow::vars().markowitzpivots, "Will select Markowitz pivots in LU48",
             "Will not select Markowitz pivots in LU48");
    r.yes_no("lu48 use_original", mg48or::vars().use48orig, "Will use original version of LU48 routines",
             "Will not use original version of LU48 routines");
    auto& v = kvbas1_variables::vars();
    const bool sharing = mgmemwf::vars().nzshm;
    char compress = ' ';
    if (r.letter("lu48 compress =", 4, "yfn", compress)) {
        // The setting is kept as three characters, so "no" carries a trailing blank; a comparison
        // elsewhere has to allow for it.
        v.compresslu48a = compress == 'y' ? "yes" : compress == 'f' ? "few" : "no ";
        r.say(compress == 'y'   ? "(Will do compressions in LU48A.)"
              : compress == 'f' ? "(Will do only a FEW compressions in LU48A.)"
                                : "(Will NOT do compressions in LU48A.)");
    } else if (sharing) {
        // Only a default: a "lu48 compress =" statement takes precedence even when memory is
        // shared.
        v.compresslu48a = "yes";
        r.say("(Will do compressions in LU48A since are sharing memory.)");
    }
    char rate = ' ';
    if (r.letter("lu48 increase_mmnz =", 4, "smfv", rate)) {
        switch (rate) {
            case 's': fixed::assign(v.increasemmnzratelu48, "slow"); r.say("(Will increase MMNZ slowly in LU48.)"); break;
            case 'm':
                fixed::assign(v.increasemmnzratelu48, "medium");
                r.say("(Will increase MMNZ at a medium rate in LU48.)");
                break;
            case 'f': fixed::assign(v.increasemmnzratelu48, "fast"); r.say("(Will increase MMNZ fast in LU48.)"); break;
            // Since the reader is given just the letters s, m, f and v, the default case stands
            // for 'v'.
            default:
                fixed::assign(v.increasemmnzratelu48, "veryfast");
                r.say("(Will increase MMNZ very fast in LU48.)");
        }
    } else if (sharing) {
        // As with compression, sharing picks a rate only when no statement did. Without sharing
        // and without a statement the earlier value stays.
        fixed::assign(v.increasemmnzratelu48, "medium");
        r.say("(Will increase MMNZ at a medium rate in LU48 since are sharing memory.)");
    }
    return true;
}

void own_lu_statements(statement_reader& r) {
    // Memory sharing, LU28 and the LU48 settings belong to the classic road alone.
    for (const char* keywrd : {"share_memory", "M28", "Markowitz pivots in LU48", "lu48"}) {
        warn_no_effect(keywrd, "with \"KorvineLU = yes ;\"", r.store, r.errmes);
    }
    auto& lu = m_lu50flo::vars();
    // The parameters are read before the report below, so the report shows the values in force
    // after the statements. It is left out when the run only optimises the parameters.
    r.integer("KVLUSearchDepth =", 3, lu.lu_max_search);
    r.real("KVLUEpsColFilter =", 3, lu.lu_eps_col);
    r.real("KVLUTreatAsZero =", 3, lu.lutreataszero);
    r.integer("KVLUMaxColDense =", 3, lu.lu_max_col_dense);
    r.real("KVLUPivotReuseU =", 3, lu.lu_reuse_u);
    r.yes_no("KVLUOptimize", lu.kvluoptimize, "Performing no simulations but optimize the LU parameters", "");
    if (!lu.kvluoptimize) {
        r.say("  ");
        r.say(" Using Korvine optimized version of LU decompositions ");
        r.say(" With this option active several old options are obsolete.");
        r.say(" These options concern: Markowitz pivots, and those starting with pivots, LU48 and LU28. ");
        r.say("  ");
        r.say(m_str::str(" Search depth for LU is set to ") + m_str::str_from_int(lu.lu_max_search));
        r.say(m_str::str(" Column Filter threshold is set to ") + m_str::str_from_re(lu.lu_eps_col));
        r.say(m_str::str(" Pivot parameter for reuse is set to ") + m_str::str_from_re(lu.lu_reuse_u));
        r.say("  ");
    }
    // share_memory is not interpreted on this road, so the flag is cleared outright and no earlier
    // value can switch sharing on.
    mgmemwf::vars().nzshm = false;
}

void output_statements(statement_reader& r) {
    auto& v = kvbas1_variables::vars();
    char fatal = ' ';
    if (r.letter("arithmetic problems", 4, "fw", fatal)) {
        v.arithmeticproblemfatal = fatal == 'f';
        r.say(fatal == 'f' ? "\\\\n (Arithmetic problems will be fatal.)" : "\\\\n (Arithmetic problems will not be fatal.)");
    }
    // Inverse sense again: asking for postsim processing makes nopostsimprocessing false.
    r.yes_no_inverse("postsim", r.s.nopostsimprocessing, "Will do postsim processing", "Will NOT do postsim processing");
    r.yes_no("WHS", v.writesparseha, "Writing Header arrays Sparsely", "Not Writing Header arrays Sparsely");
    // No reader or writer of header arrays echoes its sparse headers.
    if (r.yes_no("ESH", v.echosparseheaderreadswrites, "Echoing Sparse Header Reads and Writes",
                 "Not Echoing Sparse Header Reads and Writes"))
        say_no_effect("ESH", "in this system");
}

// Settles whether this program is a master and with how many servants. A servant returns at once,
// so it never becomes a master itself. A count from the command line comes next and leaves the
// "servants" statement unread.
void servant_statements(statement_reader& r) {
    auto& servants = mslave::vars();
    if (servants.isslave) return;
    if (r.s.ismastersetcommandline) {
        servants.ismaster = true;
        servants.numberslaves = r.s.numberslavessetcommandline;
        servants.maxnumberslaves = servants.numberslaves;
        r.say(m_str::str("[Will be master with ") + m_str::str_from_int(servants.numberslaves) +
              m_str::str(" servants (from command line)]"));
        return;
    }
    char count = ' ';
    if (!r.letter("servants", 3, "n12", count)) return;
    if (count == 'n') {
        servants.ismaster = false;
        r.say("\\\\n (Will not be a master program.)");
        return;
    }
    servants.ismaster = true;
    // The letter is '1' or '2' here because 'n' has returned already, so subtracting '0' gives the
    // count: '2' becomes 2.
    servants.numberslaves = count - '0';
    servants.maxnumberslaves = servants.numberslaves;
    r.say(m_str::str("\\\\n (Will be a master program with ") + m_str::str_from_int(servants.numberslaves) +
          m_str::str(" servants.)"));
}

void pivot_statements(statement_reader& r) {
    char modify = ' ';
    if (r.letter("pivots modify LU48", 5, "nay", modify)) {
        // "above" and "yes" differ only on the diagonal: "yes" also permits new entries that lie
        // on it, "above" does not. Without a statement the setting keeps its value.
        fixed::assign(r.s.modifypivotinfocmffile, modify == 'n' ? "no" : modify == 'a' ? "above" : "yes");
        r.say(modify == 'n'   ? "\\\\n (Will not modify pivots for LU48.)"
              : modify == 'a' ? "\\\\n (Will modify pivots for LU48\\\\n   only if all new entries are above diagonal in "
                                "permuted LHS.)"
                              : "\\\\n (Will modify pivots for LU48\\\\n   if all new entries are above or in diagonal in "
                                "permuted LHS.)");
    }
    char keep = ' ';
    if (r.letter("pivots keep adding LU48", 6, "ny", keep)) {
        fixed::assign(r.s.keepaddingrupivcmffile, keep == 'n' ? "no" : "yes");
        r.say(keep == 'n' ? "\\\\n (Will NOT keep adding to pivot set for LU48.)"
                          : "\\\\n (Will keep adding to pivot set for LU48.)");
    }
}

// Here the result tells whether the statement was present, not whether reading may go on as in the
// functions that return false on a stop. solver_statements uses it to add a note for version 2 and
// ignores it for version 3.
bool header_array_version(statement_reader& r, std::string_view keyword, std::string& setting, std::string_view version) {
    char when = ' ';
    if (!r.letter(keyword, 3, "nai", when)) return false;
    // Of the three letters only 'i' is translated: "only if needed" is stored as "y", while 'n'
    // and 'a' are stored unchanged.
    setting = when == 'i' ? "y" : std::string(1, when);
    const std::string v(version);
    r.say(when == 'n'   ? "\\\\n (Will never write version " + v + " header arrays.)"
          : when == 'a' ? "\\\\n (Will always write version " + v + " header arrays.)"
                        : "\\\\n (Will write version " + v + " header arrays only if needed.)");
    return true;
}

// Shared by the two homogeneity statements. An absent statement is acceptable and leaves the
// setting alone. Only the first character is examined and stored, and it must be a lower-case r or
// n; the caller supplies the refusal text so that the two cases can be told apart.
bool homogeneity_statement(statement_reader& r, std::string_view keyword, std::string& setting,
                           std::string_view refusal) {
    std::string value(80, ' ');
    if (!r.text(keyword, 4, value)) return true;
    if (value[0] != 'r' && value[0] != 'n') return r.stop(refusal, termination::internal_error);
    setting = std::string(1, value[0]);
    return true;
}

}  // namespace

bool solver_statements(statement_reader& r) {
    settings& s = r.s;
    if (!complementarity_statements(r) || !initial_value_statements(r)) return false;
    bool& usekvlu = mgsim_kv::vars().usekvlu;
    // The KorvineLU decomposition is the default, so only an explicit statement can turn it off.
    usekvlu = true;
    r.yes_no("KorvineLU", usekvlu, "Using Korvines version of LU decomposition (improved version of the base LU)",
             "Using Pre Release 12 version (base LU + reuse of pivots)");
    // Can be decided only here, once both answers are known: stsgse comes from the complementarity
    // group and usekvlu from the statement just read. The conflict is settled by dropping the
    // option with a warning, not by stopping.
    if (s.stsgse && usekvlu) {
        s.stsgse = false;
        r.say("%%W-solving modified equations not implemented for new LU algorithm.");
        r.say("    The option will be ignored.");
        termination::kvwrn("in", 1, "input");
    }
    r.yes_no("LU decompose transpose", s.ludecomposetranspose, "Will LU decompose transpose of LHS Matrix",
             "Will LU decompose the usual LHS Matrix (not its transpose)");
    // Only one of the two groups is read. The first has no way to refuse its input, so only the
    // LU48 group can end the reading here.
    if (usekvlu) {
        own_lu_statements(r);
    } else if (!lu48_statements(r)) {
        return false;
    }
    output_statements(r);
    servant_statements(r);
    pivot_statements(r);
    auto& v = kvbas1_variables::vars();
    // Header arrays are written in version 1 or 3 only.
    if (header_array_version(r, "writehav2", v.writehav2char, "2")) say_no_effect("WriteHAV2", "in this system");
    header_array_version(r, "writehav3", v.writehav3char, "3");
    auto& m = mgbas1::vars();
    if (!homogeneity_statement(r, "homogeneity check =", m.homotypetocheck, "E-Expect r or n [1]") ||
        !homogeneity_statement(r, "homogeneity simulation =", m.autohomosimtodo, "E-Expect r or n [2]"))
        return false;
    auto& threads = mgrun1::vars();
    // All four counts start at 1, and a "threads =" statement changes just two of them. With
    // "threads = 4", numthreadsforsm and numthreadsforud become 4 while numthreadsforfm and
    // numthreadsforbs stay at 1.
    threads.numthreadsforfm = threads.numthreadsforbs = threads.numthreadsforsm = threads.numthreadsforud = 1;
    int32_t count = 0;
    if (r.integer("threads =", 3, count)) threads.numthreadsforsm = threads.numthreadsforud = count;
    warn_no_effect("ms66-blocks", "in this system", r.store, r.errmes);
    return true;
}

}  // namespace program_options
