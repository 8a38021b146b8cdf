// The Condensation Information file.
#include "simfiles/condensation_information.h"

#include <algorithm>
#include <vector>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/axt_reader_stores.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace condensation_information {

namespace {
// A message counts as a failure when it starts with E; empty text or another first letter lets the
// writing go on.
bool ok(const std::string& errmes) { return errmes.empty() || errmes[0] != 'E'; }
}  // namespace

bool canwrite(std::string_view string, int32_t unit, std::string& errmes) {
    kv_output::kv_to_out_1('f', unit, std::string(fixed::trim(string)));
    return ok(errmes);
}

bool blankline(int32_t unit, std::string& errmes) {
    kv_output::kv_to_out_1('f', unit, std::string(" "));
    return ok(errmes);
}

// mrtrcs changes its text in place, so outstr gets a copy first and instr stays as it was.
bool mkupper(std::string_view instr, std::string& outstr, std::string& errmes) {
    outstr = std::string(instr);
    mrtrcs(outstr, "UPPER", errmes);
    return ok(errmes);
}

// Builds a Fortran format from one letter per field, with w as the width of the integer fields:
// "AAIA" with w 5 becomes "(1x,A,A,I5,A)". Another letter, or a width of zero or less, sets errmes
// and leaves outstr unchanged.
bool mkfmt(std::string_view instr, std::string& outstr, int32_t w, std::string& errmes) {
    if (w <= 0) {
        errmes = "E--MkFmt negative width ERROR";
        return false;
    }
    std::string f = "(1x";
    for (const char c : fixed::trim(instr)) {
        if (c == 'A') {
            f += ",A";
        } else if (c == 'I') {
            f += ",I" + std::to_string(w);
        } else {
            errmes = "E--MkFmt ERROR " + std::string(instr);
            return false;
        }
    }
    outstr = f + ")";
    return true;
}

// Strips a leading E_$ or E_ so that an equation can be compared with a variable by name, provided
// at least one character remains: "E_$X" and "E_X" both become "X", while "E_" alone stays. The
// test is case-sensitive, so matching turns names to upper case before the call.
void trunceq(std::string& eqnam) {
    const std::size_t n = eqnam.size();
    const std::size_t l = fixed::trimmed_length(eqnam);
    std::size_t cut = 0;
    if (l >= 4 && eqnam.starts_with("E_$")) {
        cut = 3;
    } else if (l >= 3 && eqnam.starts_with("E_")) {
        cut = 2;
    }
    // The result goes back to the old length, because matching compares it whole with names padded
    // to name_length.
    if (cut > 0) eqnam = fixed::make(eqnam.substr(cut), n);
}

}  // namespace condensation_information

namespace {

using namespace condensation_information;
using fortran_format::item;

constexpr std::size_t table_line = 79;
constexpr std::size_t column_line = 150;
constexpr std::size_t name_length = 50;

std::string cut(std::string s, std::size_t width) {
    if (s.size() > width) s.resize(width);
    return s;
}

std::string pad(std::string_view s, std::size_t n) { return fixed::make(s, n); }

std::string i10(int64_t v) { return fortran_format::format_int("I10", v); }

// A row written with a format text into a line of `width` characters.
std::string formatted(std::string_view format, const std::vector<item>& items, std::size_t width) {
    return cut(fortran_format::format_items(format, items), width);
}

// Does not return, which is why status_text needs no value after its last call of this.
[[noreturn]] void internal(const std::string& text, std::string& errmes) {
    error_text::stop_with_errmes("MGCNSI", text, termination::internal_error, errmes);
}

// The same letter reads differently by object: 'b' is an equation used for backsolving but a
// variable that is backsolved for. Case matters as well, since 'B' on a variable means
// substituted. An unknown letter ends the run.
std::string status_text(char object, char letter, std::string& errmes) {
    if (object == 'e') {
        if (letter == 'c') return "In condensed system";
        if (letter == 'e') return "ELIMINATED from system";
        if (letter == 'b') return "Used for BACKSOLVING";
        internal("E-Invalid equation status value: " + std::string(1, letter), errmes);
    }
    if (letter == 'c') return "In condensed system";
    if (letter == 's' || letter == 'B') return "SUBSTITUTED out";
    if (letter == 'b') return "BACKSOLVED for";
    if (letter == 'o') return "OMITTED";
    internal("E-Invalid variable status value: " + std::string(1, letter), errmes);
}

// An empty status becomes a blank, which is no known letter, so status_text ends the run on it.
char letter(std::string_view status) { return status.empty() ? ' ' : status[0]; }

// Positions 1..n sorted by value, largest first when falling.
std::vector<int32_t> sorted_order(std::vector<float> keys, bool falling) {
    // kvqsort fills order with positions counted from 1, hence the [x - 1] indexing wherever the
    // result is used. An empty table skips the sort and gives an empty order.
    std::vector<int32_t> order(keys.size());
    if (!keys.empty()) kvqsort(static_cast<int32_t>(keys.size()), falling, keys, order);
    return order;
}

// Views of the caller's tables, owning nothing; the tables must stay alive and unchanged while the
// file is written. Equation and variable numbers run from 1, the spans from 0.
struct inputs {
    int32_t numvc, numeq;
    std::span<const std::string> vcnam, vcstat, eqnam, eqstat;
    std::span<const int32_t> ncp, neq;
};

// The size printed and compared for a variable comes from here, whereas the ncp table serves to
// order the status table.
int32_t variable_size(int32_t i, std::string& errmes) {
    int32_t size = 0;
    mgcvsiz("vc", i, size, errmes);
    return size;
}

// The equation and variable tables; false when a writing routine failed.
bool status_tables(const inputs& in, int32_t unit, std::string& errmes) {
    const auto t = [](const std::string& s) { kv_output::kv_to_out_1('t', 0, s); };
    {
        std::vector<float> keys(static_cast<std::size_t>(in.numeq));
        // The float keys decide the order alone. Sizes above 16777216 may round to equal keys, but
        // the size printed is taken from the integer table.
        for (int32_t i = 1; i <= in.numeq; ++i) keys[i - 1] = static_cast<float>(in.neq[i - 1]);
        const std::vector<int32_t> order = sorted_order(std::move(keys), true);
        const std::string rule(52, '=');
        if (!canwrite(rule + "\\\\n" + "Final status of Equations (in decreasing size order)" + "\\\\n" + rule, unit,
                      errmes) ||
            !canwrite("      Equation name   |   Size     | Status of equation", unit, errmes) ||
            !canwrite("----------------------|------------|--------------------", unit, errmes)) {
            return false;
        }
        int64_t rows = 0;
        // The same order is walked twice, so the equations of the condensed system come first and
        // the others follow, both groups in falling size. The row count is summed in the first
        // walk and so covers the condensed system alone.
        for (const int32_t e : order) {
            if (letter(in.eqstat[e - 1]) != 'c') continue;
            rows += in.neq[e - 1];
            const std::string line = " " + pad(in.eqnam[e - 1], 20) + " | " + i10(in.neq[e - 1]) + " |" +
                                     pad("In condensed system", 19);
            if (!canwrite(cut(line, table_line), unit, errmes)) return false;
        }
        for (const int32_t e : order) {
            const char s = letter(in.eqstat[e - 1]);
            if (s == 'c') continue;
            // Brackets round the size mark an equation that is not part of the count below the
            // table.
            const std::string line = " " + pad(in.eqnam[e - 1], 20) + " |[" + i10(in.neq[e - 1]) + "]|" +
                                     pad(status_text('e', s, errmes), 22);
            if (!canwrite(cut(line, table_line), unit, errmes)) return false;
        }
        const std::string count = "\\\\n Number of equations in condensed system is " + std::to_string(rows);
        t(count);
        if (!canwrite(count, unit, errmes)) return false;
    }
    std::vector<float> keys(static_cast<std::size_t>(in.numvc));
    for (int32_t i = 1; i <= in.numvc; ++i) keys[i - 1] = static_cast<float>(in.ncp[i - 1]);
    const std::vector<int32_t> order = sorted_order(std::move(keys), true);
    const std::string rule(46, '=');
    if (!canwrite(rule + "\\\\n" + "Status of Variables (in decreasing size order)" + "\\\\n" + rule, unit, errmes) ||
        !canwrite("    Variable     |  Size      | Status of variable", unit, errmes) ||
        !canwrite("-----------------|------------|--------------------", unit, errmes)) {
        return false;
    }
    int64_t condensed = 0, backsolved = 0;
    for (const int32_t v : order) {
        if (letter(in.vcstat[v - 1]) != 'c') continue;
        const int32_t size = variable_size(v, errmes);
        condensed += size;
        const std::string line =
            " " + pad(in.vcnam[v - 1], 15) + " | " + i10(size) + " | " + pad("In condensed system", 19);
        if (!canwrite(cut(line, table_line), unit, errmes)) return false;
    }
    for (const int32_t v : order) {
        const char s = letter(in.vcstat[v - 1]);
        if (s == 'c') continue;
        const std::string text = status_text('v', s, errmes);
        const int32_t size = variable_size(v, errmes);
        // Backsolved variables get their own total. Substituted and omitted ones appear in the
        // table but add to neither total.
        if (s == 'b') backsolved += size;
        const std::string line = " " + pad(in.vcnam[v - 1], 15) + " |[" + i10(size) + "]| " + pad(text, 16);
        if (!canwrite(cut(line, table_line), unit, errmes)) return false;
    }
    const std::string count = "\\\\n\\\\n Number of variables in condensed system is " + std::to_string(condensed);
    t(count);
    if (!canwrite(count, unit, errmes)) return false;
    if (backsolved > 0) {
        const std::string extra = " Number of extra variables from backsolving is " + std::to_string(backsolved) + "\\\\n ";
        t(extra);
        if (!canwrite(extra, unit, errmes)) return false;
    }
    return true;
}

// The matching of the condensed variables to the condensed equations by name.
bool matching(const inputs& in, int32_t unit, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t numeq = in.numeq, numvc = in.numvc;
    // Both match tables use one code: 0 is still free to match, -1 is kept out of the comparison,
    // and a positive value is the number of the partner. The later stages look for 0, so setting
    // any other value takes an entry out of them.
    std::vector<int32_t> eqmatch(numeq), varmatch(numvc), varsize(numvc);
    std::vector<std::string> enamu(numeq), levname(numvc, pad("?", name_length));
    // Width of the name columns: at least 15, which just holds "Linear Variable", otherwise the
    // longest equation or variable name plus one blank.
    std::size_t nw = 15;
    int64_t biggest = 100;
    for (int32_t i = 1; i <= numeq; ++i) {
        eqmatch[i - 1] = letter(in.eqstat[i - 1]) == 'c' ? 0 : -1;
        std::string u;
        // Upper case must come before trunceq, which knows the prefix with a capital E only. The
        // table then holds bare names of 50 characters, ready for a plain comparison.
        if (!mkupper(pad(in.eqnam[i - 1], name_length), u, errmes)) return false;
        trunceq(u);
        enamu[i - 1] = u;
        nw = std::max(nw, fixed::trimmed_length(in.eqnam[i - 1]) + 1);
        if (eqmatch[i - 1] == 0) biggest = std::max<int64_t>(biggest, in.neq[i - 1]);
    }
    for (int32_t i = 1; i <= numvc; ++i) {
        varsize[i - 1] = variable_size(i, errmes);
        varmatch[i - 1] = letter(in.vcstat[i - 1]) == 'c' ? 0 : -1;
        nw = std::max(nw, fixed::trimmed_length(in.vcnam[i - 1]) + 1);
        if (varmatch[i - 1] == 0) biggest = std::max<int64_t>(biggest, varsize[i - 1]);
    }
    for (int32_t i = 1; i <= numvc; ++i) {
        // Marked -1 by name even when its status is 'c', so it is neither matched nor listed among
        // the unmatched variables.
        if (fixed::trim(in.vcnam[i - 1]) == "$del_Comp") varmatch[i - 1] = -1;
    }
    std::vector<float> lengths(static_cast<std::size_t>(numvc));
    // Longer names go first in the loose stage. Equation E_X1A could shorten to X1 or to X; with
    // this order variable X1 claims it before X can.
    for (int32_t i = 1; i <= numvc; ++i) lengths[i - 1] = static_cast<float>(fixed::trimmed_length(in.vcnam[i - 1]));
    const std::vector<int32_t> longest_first = sorted_order(std::move(lengths), true);
    // Width of the size columns: one more than the digits of the largest size, so 12345 gives 6.
    // The minimum of 5 also keeps iw - 4 positive for the headings below.
    const int32_t iw = std::max<int32_t>(5, static_cast<int32_t>(std::to_string(biggest).size()) + 1);
    const auto& c = m;
    for (int32_t i = 1; i <= numvc; ++i) {
        if (varmatch[i - 1] != 0) continue;
        for (int32_t k = 1; k <= c.numcs; ++k) {
            // The first coefficient whose csdif points at this variable supplies the second name
            // to try. A variable without one keeps "?", which the second sweeps skip.
            if (c.csdif(k) == i) {
                levname[i - 1] = pad(c.csnam(k), name_length);
                break;
            }
        }
    }
    const auto& cp = pvcomp::vars();
    for (int32_t j = 1; j <= cp.numcp; ++j) {
        // These four entries hold variable numbers of the complementarity; zero or a number out of
        // range is passed over. The marking has to precede the matching stages, or these variables
        // would be paired or listed as unmatched.
        for (const int32_t row : {4, 7, 9, 11}) {
            const int32_t v = cp.cpint(j)[row - 1];
            if (v > 0 && v <= numvc) varmatch[v - 1] = -1;
        }
        const std::string text = pad(cp.cpchar(j), 23);
        // The name starts at the fourth character. Padding to 23 first makes the substr valid for
        // a short text. For a name COMP1 the equations E_COMP1@L, E_COMP1@U and E_COMP1@E are left
        // out.
        const std::string name(fixed::trim(text.substr(3, 20)));
        for (int32_t e = 1; e <= numeq; ++e) {
            const std::string_view eq = fixed::trim(in.eqnam[e - 1]);
            for (const char* suffix : {"@L", "@U", "@E"}) {
                if (eq == "E_" + name + suffix) eqmatch[e - 1] = -1;
            }
        }
    }

    const auto w = [&](std::string_view s) { return canwrite(s, unit, errmes); };
    const auto blank = [&] { return blankline(unit, errmes); };
    const std::string rule54(54, '=');
    if (!blank() || !w(rule54 + "\\\\n" + "Matching Variables to Equations (for closure analysis)" + "\\\\n" + rule54) ||
        !blank() || !w("Only variables and equations in the condensed system are") ||
        !w("compared -- not those substituted, backsolved or omitted.")) {
        return false;
    }
    if (cp.numcp > 0 && (!w("Some variables and equations generated automatically as") ||
                         !w("part of complementarities are also not listed below."))) {
        return false;
    }
    std::string fmt1, fmt2;
    // fmt1 has more fields than a row needs, since Fortran output stops at the first field without
    // an item. It thus serves the two-item rows of unmatched equations, the five-item match rows
    // and those with the sixth text " DIFFERENT!". In fmt2 the variable's size is a text field, so
    // that it can be left blank.
    if (!mkfmt("AIAAIAAAAI", fmt1, iw, errmes) || !mkfmt("AAAAI", fmt2, iw, errmes)) return false;
    const std::string hed2 = std::string(iw - 4, ' ') + "Size";
    const std::string hed3 = std::string(iw - 4, ' ') + "----";
    const std::string head = cut(" " + pad("Linear Variable", nw) + hed2 + "  " + pad("Equation", nw) + hed2, column_line);
    const std::string rule =
        cut(" " + pad(std::string(15, '-'), nw) + hed3 + "  " + pad(std::string(8, '-'), nw) + hed3, column_line);
    const std::string eqhead = cut(" " + pad("Equation", nw) + hed2, column_line);
    const auto row = [&](const std::string& format, const std::vector<item>& items) {
        return w(formatted(format, items, column_line));
    };
    // Sweep 1 gives the variable's own name, sweep 2 the one in levname, padded to the same 50
    // characters as enamu.
    const auto upper_name = [&](int32_t v, int sweep) {
        std::string u;
        mkupper(pad(sweep == 1 ? in.vcnam[v - 1] : levname[v - 1], name_length), u, errmes);
        return u;
    };
    const std::string different = " DIFFERENT!";
    int32_t ndiff = 0, nunm = 0;

    if (!blank() || !w("======== Direct or 1-to-1 Equation to Variable Matching") || !blank() || !w(head) ||
        !w(rule)) {
        return false;
    }
    // All variables try their own names before any tries its levname, so a second name cannot take
    // an equation that another variable matches directly.
    for (int sweep = 1; sweep <= 2; ++sweep) {
        for (int32_t v = 1; v <= numvc; ++v) {
            if (varmatch[v - 1] != 0) continue;
            if (sweep == 2 && levname[v - 1].starts_with("?")) continue;
            const std::string u = upper_name(v, sweep);
            for (int32_t e = 1; e <= numeq; ++e) {
                if (eqmatch[e - 1] != 0 || enamu[e - 1] != u) continue;
                eqmatch[e - 1] = v;
                varmatch[v - 1] = e;
                // The items only view their texts: the texts must outlive them.
                const std::string vname = pad(in.vcnam[v - 1], nw), ename = pad(in.eqnam[e - 1], nw);
                std::vector<item> items{vname, varsize[v - 1], "  ", ename, in.neq[e - 1]};
                // A difference in size does not undo the match; it is flagged in the row and
                // counted, which later rules out the automatic closure.
                if (varsize[v - 1] != in.neq[e - 1]) {
                    items.emplace_back(different);
                    ++ndiff;
                }
                if (!row(fmt1, items)) return false;
                break;
            }
        }
    }
    if (!blank() || !row("(1x,A,I0,A)", {"So far, found ", ndiff, " size differences."}) || !blank() ||
        !w(" ======== Loosely Matching one or more Equations to one Variable") || !blank() || !w(head) ||
        !w(rule)) {
        return false;
    }
    for (int sweep = 1; sweep <= 2; ++sweep) {
        for (const int32_t v : longest_first) {
            if (varmatch[v - 1] != 0) continue;
            if (sweep == 2 && levname[v - 1].starts_with("?")) continue;
            const std::string u = upper_name(v, sweep);
            int32_t count = 0;
            int64_t total = 0;
            // There is no break on a match here: one variable may collect several equations.
            // varmatch then keeps the last of them, which is enough because later code tests it
            // for 0 only.
            for (int32_t e = 1; e <= numeq; ++e) {
                if (eqmatch[e - 1] != 0) continue;
                for (int k = 1; k <= 2; ++k) {
                    // Drops one, then two trailing characters from the bare name: XAB is tried as
                    // XA and then as X. A name that would become empty ends the attempt.
                    const int64_t t = static_cast<int64_t>(fixed::trimmed_length(enamu[e - 1])) - k;
                    if (t < 1) break;
                    if (pad(enamu[e - 1].substr(0, static_cast<std::size_t>(t)), name_length) != u) continue;
                    total += in.neq[e - 1];
                    eqmatch[e - 1] = v;
                    varmatch[v - 1] = e;
                    const bool first = count == 0;
                    // Later equations of the same variable leave its name and size blank, at the
                    // same widths, so the columns stay aligned. The padded texts are temporaries
                    // that live until this whole expression is done, so the viewing items remain
                    // valid.
                    const bool written =
                        first ? row(fmt1, {pad(in.vcnam[v - 1], nw), varsize[v - 1], "  ", pad(in.eqnam[e - 1], nw),
                                           in.neq[e - 1]})
                              : row(fmt2, {fixed::blanks(nw), fixed::blanks(iw), "  ", pad(in.eqnam[e - 1], nw),
                                           in.neq[e - 1]});
                    if (!written) return false;
                    ++count;
                    break;
                }
            }
            // A single equation of equal size needs no total row. For a variable of size 10,
            // equations of 4 and 6 give a plain total of 10, while 4 and 5 give 9, flagged and
            // counted as one difference.
            if (count > 0 && (count > 1 || total != varsize[v - 1])) {
                const std::string vtext = pad("Var size:", nw), etext = pad("Equ total size:", nw);
                std::vector<item> items{vtext, varsize[v - 1], "  ", etext, total};
                if (total != varsize[v - 1]) {
                    items.emplace_back(different);
                    ++ndiff;
                }
                if (!row(fmt1, items) || !blank()) return false;
            }
        }
    }
    if (!blank() || !row("(1X,A,I0,A)", {"Found ", ndiff, " size differences."}) || !blank() ||
        !w(" ======== Unmatched Equations") || !blank()) {
        return false;
    }
    for (int32_t e = 1; e <= numeq; ++e) {
        if (eqmatch[e - 1] != 0) continue;
        // The heading is written with the first unmatched equation, so an empty list has none. The
        // rule is cut to the leading blank, one name and one size column: 21 characters for widths
        // 15 and 5.
        if (nunm == 0 && (!w(eqhead) || !w(rule.substr(0, std::min(rule.size(), nw + iw + 1))))) return false;
        if (!row(fmt1, {pad(in.eqnam[e - 1], nw), in.neq[e - 1]})) return false;
        ++nunm;
    }
    if (!blank() || !row("(1X,A,I0,A)", {"Found ", nunm, " unmatched equations."}) || !blank() ||
        !w("======== Unmatched Variables: maybe exogenous")) {
        return false;
    }
    // fmt1 is rebuilt for the variable list: name, "! ", size and description.
    if (!mkfmt("AAIA", fmt1, iw, errmes) || !blank()) return false;
    // The list is offered as a closure only if no equation is left over and no size differed in
    // either stage; one such case switches to the warning text and drops the Exogenous heading and
    // the closing lines.
    const bool closure = nunm + ndiff == 0;
    if (!closure) {
        if (nunm > 0 && !row("(1X,A,I0,A)", {"", nunm, " equations were NOT matched to variables."})) return false;
        if (ndiff > 0 && !row("(1X,A,I0,A)", {"", ndiff, " equations did NOT have matching size."})) return false;
        if (!w("Hence, the list below of unmatched variables will NOT be") || !w("a valid closure of the model.")) {
            return false;
        }
    } else if (!w("ALL equations were matched by name and size to variables.") ||
               !w("Hence, the list below of unmatched variables may serve as") ||
               !w("a valid closure of the model. It is formatted so that you") ||
               !w("can paste it straight into your CMF file.") || !blank() ||
               !w("  Exogenous    ! Automatic closure generated at runtime") ||
               !w(pad("! Variable", nw) + " " + hed2 + "      Description")) {
        return false;
    }
    // Rough alphabetical order from the first four letters of the upper-case name.
    std::vector<float> keys(static_cast<std::size_t>(numvc));
    for (int32_t v = 1; v <= numvc; ++v) {
        std::string u;
        mkupper(pad(in.vcnam[v - 1], 4), u, errmes);
        // The unsigned char step keeps codes above 127 from turning negative. Padding to four
        // characters ensures that a short name has all four positions.
        const auto code = [&](int i) { return static_cast<int32_t>(static_cast<unsigned char>(u[i])); };
        float key = static_cast<float>((code(0) * 128 + code(1)) * 128 + code(2));
        // The fourth letter adds code/128, but a float near a million keeps steps of 0.125 only.
        // ABCD gives 1073475 + 0.53125, stored as 1073475.5, and ABCE gives the same key, so names
        // alike in three letters may come in either order.
        key = key + static_cast<float>(code(3)) * 0.0078125f;
        keys[v - 1] = key;
    }
    for (const int32_t v : sorted_order(std::move(keys), false)) {
        // Entries at -1 are skipped too, so substituted, backsolved and omitted variables and
        // those of complementarities stay out of the list.
        if (varmatch[v - 1] != 0) continue;
        const std::string label = pad(m.vclb(v), 80);
        // An all-blank label finds no position; min then gives 80, for which substr returns an
        // empty text instead of throwing.
        const std::size_t lead = std::min(label.find_first_not_of(' '), label.size());
        // The name takes nw - 1 characters and "! " two more, which puts the size under its
        // heading. Size and description follow the exclamation mark and so are comments when the
        // list is pasted into a CMF file.
        if (!row(fmt1, {pad(in.vcnam[v - 1], nw - 1), "! ", varsize[v - 1], " " + pad(label.substr(lead), 80)})) {
            return false;
        }
    }
    if (closure && (!w(" ;") || !w("Rest endogenous; ! end of automatic closure"))) return false;
    return true;
}

}  // namespace

// Checks the tables, opens a new file, writes the status tables and the matching, then closes and
// keeps it. Bad table lengths or a file that cannot be opened end the run; a failed write goes
// through peret and returns.
void mgcnsi(std::string_view cdifil, int32_t mmnvc, int32_t numvc, std::span<const std::string> vcnam,
            std::span<const int32_t> ncp, std::span<const std::string> vcstat, int32_t mmneq, int32_t numeq,
            std::span<const std::string> eqnam, std::span<const int32_t> neq, std::span<const std::string> eqstat,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCNSI"};
    kv_callinfo::call_frame frame(name);
    // The tables may be longer than the counts but not shorter, since the routines above index
    // them without checks. The label table in mrmgcom1 is tested too because the list of unmatched
    // variables reads it.
    if (numvc < 0 || numvc > mmnvc || std::ssize(vcnam) < numvc || std::ssize(ncp) < numvc ||
        std::ssize(vcstat) < numvc || std::ssize(mrmgcom1::vars().vclb.store()) < numvc) {
        internal("E-Variable tables shorter than NUMVC", errmes);
    }
    if (numeq < 0 || numeq > mmneq || std::ssize(eqnam) < numeq || std::ssize(neq) < numeq ||
        std::ssize(eqstat) < numeq) {
        internal("E-Equation tables shorter than NUMEQ", errmes);
    }
    int32_t unit = 0;
    std::string desc = "CDIUN";
    kvuni2("new", unit, desc, errmes);
    kvunit("w150", unit, errmes);
    bool openok = false;
    opflpn(unit, cdifil, "new", "formatted", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes("MGCNSI", "E-Unable to open Condensation Info file", termination::ordinary_error,
                                     errmes);
    }
    const inputs in{numvc, numeq, vcnam, vcstat, eqnam, eqstat, ncp, neq};
    // The status tables come first, and matching is not started if they fail. Their pass over the
    // statuses also ends the run on an unknown letter before matching sees it.
    if (!status_tables(in, unit, errmes) || !matching(in, unit, errmes)) {
        peret("MGCNSI");
        return;
    }
    kviefn(0, unit, "Condensation Information file is", errmes);
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);
}
