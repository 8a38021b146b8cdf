#include "sets/set_statement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "har/metadata_queries.h"
#include "model/set_expressions.h"
#include "model/subset_maps.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "rwd/file_switching.h"
#include "sets/run_time_set_names.h"
#include "sets/set_expression_run.h"
#include "sets/set_statement_state.h"
#include "statements/coefficient_views.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

constexpr std::string_view nl = "\\\\n";

[[noreturn]] void internal(std::string_view text) {
    termination::error_stop("MGST", text, termination::internal_error);
}
[[noreturn]] void user_error(std::string_view text) {
    termination::error_stop("MGST", text, termination::ordinary_error);
}
void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }
std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }
std::string n2s(int64_t v) { return std::to_string(v); }

// A set whose columns in the description files ask for what no SET statement can be: the
// files are damaged or another program's, which the user must change.
[[noreturn]] void refuse_description(int32_t setno, const std::string& what, std::string_view text) {
    say(std::string(nl) + " %% Set '" + trimmed(mrmgcom1::vars().stnam(setno)) + "' of the description files " +
        mgbas1::description_files() + " " + what + "." + std::string(nl) +
        " (Run the program with its own description files.)");
    termination::error_stop("MGST", text, termination::reached_by_input);
}

// The first value of integer coefficient csno, which gives a size or an end of set setno.
// The coefficient has values only once a READ has taken them: one that no READ before the
// SET statement reads has none, and the description must change.
int32_t integer_value(int32_t setno, int32_t csno, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    if (!t.csisallocated(csno)) {
        say(std::string(nl) + " %% Set '" + trimmed(t.stnam(setno)) + "' takes its size from coefficient '" +
            trimmed(t.csnam(csno)) + "', which has no values yet." + std::string(nl) +
            " (Read that coefficient before the SET statement.)");
        termination::error_stop("MGST", "E-Set size coefficient has no values", termination::reached_by_input);
    }
    coefficient_views::flat_values v;
    coefficient_views::fetch("cs", csno, v, errmes);
    // A real coefficient's values are not integers, whatever its integer array holds.
    if (trimmed(t.cstp(csno)) != "i" || v.integers.empty()) {
        refuse_description(setno, "takes a size or an end from coefficient '" + trimmed(t.csnam(csno)) +
                                      "', which is not an integer coefficient",
                           "E-Expect integer coefficient");
    }
    return v.integers[0];
}

// The statement runs once per run: in the preliminary pass, or in the first pass when
// there was none; post-simulation statements in the second post-simulation pass.
bool runs_now(std::string_view postsim) {
    const auto& st = set_statement::vars();
    const bool prelim = pvinc1::run().prelim;
    const bool didpre = pvinc1::run().didpre;
    if (postsim == "n") return st.fstpas ? !didpre : prelim;
    if (postsim == "y") return psimmod1::vars().postsimpass2 && !(st.fstpas && didpre);
    return !(st.fstpas && didpre);
}

struct statement {
    set_naming names;
    char setcnd = ' ';  // "=", "p", "r", "e" or blank
    int32_t szcn = 0, iscn = 0, iecn = 0, elfn = 0;
};

[[noreturn]] void type_report(const statement& s) {
    say("TYPE=\"" + trimmed(s.names.type) + "\", SZST=\"" + trimmed(s.names.szst) + "\"");
    say("ELST=\"" + trimmed(s.names.elst) + "\"");
    refuse_description(s.names.setno, "has a size kind \"" + s.names.szst + "\" that its definition cannot give",
                       "E-Unexpected TYPE, SZST and/or ELST");
}

// The kind from the definition codes.
void find_kind(statement& s) {
    const auto& t = mrmgcom1::vars();
    auto both = [&](int32_t code) { return s.iscn == code && s.iecn == code; };
    if (both(mgbas1::setequalityint)) s.setcnd = '=';
    else if (both(mgbas1::setproductint)) s.setcnd = 'p';
    else if (both(mgbas1::setconditionint)) s.names.condition = true;
    else if (both(mgbas1::setrankedint)) s.setcnd = 'r';
    else if (both(mgbas1::setexpressionint)) s.setcnd = 'e';
    else if (both(mgbas1::setcomplementint)) {
        if (t.stelst(s.names.setno) != "u" || s.names.type != "n") {
            internal("E-Expected simple KU set complement");
        }
        s.setcnd = 'e';
    }
    if (((s.setcnd != ' ' && s.setcnd != '=') || s.names.condition) && s.names.type != "n") {
        refuse_description(s.names.setno, "is intertemporal but defined from other sets",
                           "E-Unexpected ISCOMP/SETCND,TYPE");
    }
}

// Counts the elements of the bigger set for which the condition holds and turns the
// condition's 0/1 entries into the subset map in place.
void condition_size(statement& s) {
    auto& t = mrmgcom1::vars();
    auto& maps = pvinc6::vars();
    const int32_t n = t.ssz(s.names.isin);
    const int64_t start = t.ssmpst(s.names.iein);
    s.names.mapstart = start;
    int32_t count = 0;
    for (int32_t l = 1; l <= n; ++l)
        if (maps.ssmp(start + l - 1) == 1) ++count;
    t.ssz(s.names.setno) = count;
    int32_t j = 0;
    for (int32_t l = 1; l <= n; ++l)
        if (maps.ssmp(start + l - 1) == 1) maps.ssmp(start + j++) = l;
    if (j != count) return internal("E-ELPOS problem");
    if (n <= maps.dssmp)
        for (int64_t p = start + count; p <= std::min<int64_t>(start + n - 1, maps.dssmp); ++p) maps.ssmp(p) = 0;
    const bool runtime = (pvinc1::run().prelim || psimmod1::vars().postsimpass2) && set_statement::vars().runtss;
    maps.nssmp += runtime ? count : s.names.szub0;
}

// Intertemporal size from the range start..end.
void intertemporal_size(statement& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    set_naming& n = s.names;
    if (n.elst == "f") {
        t.ssz(n.setno) = n.szub0;
        return;
    }
    if (n.elst != "i") {
        type_report(s);
    }
    // The range's ends come from data: counted wide, so that extreme values are refused.
    const int64_t start = int64_t{n.isin} + (s.iscn > 0 ? integer_value(n.setno, s.iscn, errmes) : 0);
    const int64_t end = int64_t{n.iein} + (s.iecn > 0 ? integer_value(n.setno, s.iecn, errmes) : 0);
    mgst_fitting_size(n.setno, std::abs(start));
    mgst_fitting_size(n.setno, std::abs(end));
    n.start = static_cast<int32_t>(start);
    t.ssz(n.setno) = mgst_fitting_size(n.setno, std::max<int64_t>(end - start + 1, 0));
    if (n.szst == "f" && t.ssz(n.setno) != n.szub0) {
        refuse_description(n.setno, "has the fixed size " + n2s(n.szub0) + " but its range from " + n2s(start) +
                                        " to " + n2s(end) + " holds " + n2s(t.ssz(n.setno)) + " elements",
                           "E-Size and Max size expected equal");
    }
}

// Size by the first rule that applies.
void settle_size(statement& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    set_naming& n = s.names;
    if (s.setcnd == '=') return;
    if (s.setcnd == 'r') t.ssz(n.setno) = t.ssz(n.isin);
    else if (s.setcnd == 'p') t.ssz(n.setno) = mgst_fitting_size(n.setno, int64_t{t.ssz(n.isin)} * t.ssz(n.iein));
    else if (n.condition) condition_size(s);
    else if (n.type == "n") {
        if (n.szst == "f") t.ssz(n.setno) = n.szub0;
        else if (n.szst == "c") {
            if (s.szcn < 1) {
                refuse_description(n.setno, "takes its size from a coefficient but names none",
                                   "E-Unexpected SZCN");
            }
            t.ssz(n.setno) = mgst_fitting_size(n.setno, integer_value(n.setno, s.szcn, errmes));
        } else if (n.szst != "e") {
            type_report(s);
        }
    } else if (n.type == "i") {
        intertemporal_size(s, errmes);
    } else {
        type_report(s);
    }
}

// Opens the names file on the read unit and counts its names.
void names_file_size(statement& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    auto& st = set_statement::vars();
    auto& u = data_files::run_units();
    set_naming& n = s.names;
    if (s.elfn != u.lfnord) {
        mgcfn(t.mmnfl, t.afn, s.elfn, u.rdfsno, errmes);
        mgcofl(t.afn(s.elfn)[static_cast<std::size_t>(u.rdfsno - 1)], u.rdun, u.lfnord, " ", "r", "h", s.elfn,
               u.rdfsno, &t.afs, 0, errmes);
        // A names file that cannot be opened must not be read.
        if (!fixed::is_blank(errmes)) {
            user_error(trimmed(errmes));
        }
    }
    hahmd1(u.rdun, n.elhd, n.n1, errmes);
    if (n.szst != "e") return;
    if (n.n1 > n.szub0 && !st.runtsz) {
        say(std::string(nl) + "  At header '" + trimmed(n.elhd) + "' expected at most " + n2s(n.szub0) +
            " names but found " + n2s(n.n1) + ".");
        user_error("E-Too many names");
    }
    t.ssz(n.setno) = n.n1;
}

// Size of an expression set; a set without names keeps none.
void expression_size(statement& s, std::string& errmes) {
    set_expression_outcome outcome;
    mgst_set_expression(s.names.setno, outcome, errmes);
    mrmgcom1::vars().ssz(s.names.setno) = outcome.size;
    s.names.neweltstart = outcome.neweltstart;
    if (!outcome.names_on_stack && s.names.elst == "E") s.names.elst = "u";
}

void equality_size(statement& s) {
    auto& t = mrmgcom1::vars();
    const set_naming& n = s.names;
    t.ssz(n.setno) = t.ssz(n.isin);
    const std::string& mine = t.sttp(n.setno);
    const std::string& other = t.sttp(n.isin);
    if (mine == other) return;
    if (mine == "i" && other == "n") say("  [Converting non-intertemporal set to intertemporal]");
    else if (mine == "n" && other == "i") say("  [Converting intertemporal set to non-intertemporal]");
    else {
        internal("E-Unexpected STTP combination in Set Equality case");
    }
}

statement read_statement(int32_t setno, std::string_view caller, bool sertab) {
    const auto& t = mrmgcom1::vars();
    statement s;
    set_naming& n = s.names;
    n.caller = caller;
    n.sertab = sertab;
    n.setno = setno;
    n.type = trimmed(t.sttp(setno));
    n.szst = trimmed(t.stszst(setno));
    n.elst = trimmed(t.stelstorig(setno));
    n.szub0 = t.stszub(setno);
    n.isin = t.stisin(setno);
    n.iein = t.stiein(setno);
    n.istem = t.stistm(setno);
    n.elhd = t.stelhd(setno);
    n.origsetsize = t.ssz(setno);
    s.szcn = t.stszcn(setno);
    s.iscn = t.stiscn(setno);
    s.iecn = t.stiecn(setno);
    s.elfn = t.stelfn(setno);
    return s;
}

}  // namespace

void mgst(std::string_view caller, int32_t igno, bool sertab, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGST", 1};
    kv_callinfo::call_frame frame(name);
    auto& t = mrmgcom1::vars();
    if (trimmed(t.igtp(igno)) != "st") {
        // The program's statements are not those of its description files: files of another
        // model, their stamp check skipped.
        say(" %% Statement " + n2s(igno) + " of the description files " + mgbas1::description_files() +
            " is not the SET statement this program carries out there: the files are not this program's"
            " (the check of their creation time was skipped). Run the program with its own description files.");
        termination::error_stop("MGST", "E-Expect set here", termination::reached_by_input);
    }
    const int32_t setno = t.igtbn(igno);
    statement s = read_statement(setno, caller, sertab);
    set_naming& n = s.names;
    find_kind(s);
    if (!runs_now(trimmed(t.igpostsim(igno)))) return;
    say("Set '" + trimmed(t.stnam(setno)) + "'");
    settle_size(s, errmes);
    if (n.type == "n" && n.elst == "r") names_file_size(s, errmes);
    if (s.setcnd == 'e') expression_size(s, errmes);
    if (s.setcnd == '=') equality_size(s);
    mgst_assign_names(n, errmes);
    if (!set_statement::vars().runtsz && t.ssz(setno) > n.szub0) {
        say(std::string(nl) + " Error in specifying size of set '" + trimmed(t.stnam(setno)) + "'.");
        say(" Specified size " + n2s(t.ssz(setno)) + " exceeds maximum size " + n2s(n.szub0) + ".");
        return user_error("E-Unexpected set size");
    }
    if (t.stadd(setno) > 0) mgincp(t.stadd(setno), pvinc3::vars().mmel, "MMEL", errmes);
    say("  [Set has size " + n2s(t.ssz(setno)) + ".]");
    mgst_default_long_names(setno, errmes);
    mgst_check_store(errmes);
    t.stszub(setno) = t.ssz(setno);
}

void mgst_check_store(std::string& /*errmes*/) {
    const auto& t = mrmgcom1::vars();
    int64_t skip = 0;
    for (int32_t s = 1; s <= t.numst; ++s) {
        if (t.stelst(s) != "k") continue;
        int64_t length = 0;
        if (t.ssz(s) >= 0) length = t.ssz(s);
        else if (t.stadd(s) > 0) length = t.stszub(s);
        else continue;
        if (t.stadd(s) != skip + 1) {
            say(std::string(nl) + " %% For set number " + n2s(s) + ", ELAD is " + n2s(t.stadd(s)) +
                " but it should be " + n2s(skip + 1) + ".");
            // A block starts where header ELAD of the table file puts it, unless the set's
            // statement placed it in this run: ELAD or a names letter (ELST) that the store
            // knows nothing of is a damaged table file.
            say(" %% Headers 'ELAD' and 'ELST' of the auxiliary table file: the names of set '" + trimmed(t.stnam(s)) +
                "' (\"" + trimmed(t.stelstorig(s)) +
                "\") do not start where the element store holds them; the table file is damaged.");
            termination::error_stop("MGST", "E-ELAD,SSZ,STELST not consistent", termination::reached_by_input);
        }
        skip += length;
    }
    const int32_t tpstel = set_statement::vars().tpstel;
    if (tpstel != skip) {
        say("MGST, end. TPSTEL=" + n2s(tpstel) + ", SKIP=" + n2s(skip));
        internal("E-Expect TPSTEL=SKIP");
    }
}
