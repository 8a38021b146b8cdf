/*
 * Computes where each element of a domain set lies in a codomain set, and checks such mappings.
 * mg1mf picks the statements due in the current pass and compute_one appends their values to one
 * shared store; mgchmf later reads them back through mfskippos, so the computation has to come
 * first. mgchmr is separate: it checks mappings held as integer coefficients, and the dictionary
 * in mapping_methods remembers which ones it has seen. Positions are 1-based, and the two checks
 * treat 0 differently.
 */
#include "statements/membership_functions.h"

#include <algorithm>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "statements/coefficient_views.h"
#include "statements/statement_text.h"
#include "tables/run_options.h"

namespace mapping_methods {

// Holds the dictionary together with its created flag, so that a reset of the block clears both
// and the next use builds a new dictionary.
variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// Go through this function, not vars().mapping_checked, since the dictionary does not exist until
// created is set here.
kv_dict_str_int::dict_str_int& mapping_checked() {
    auto& v = vars();
    if (!v.created) {
        v.mapping_checked = kv_dict_str_int::create_dict(40, "Map Checks");
        v.created = true;
    }
    return v.mapping_checked;
}

m_str::str statement_key(int32_t igno) { return m_str::str(std::to_string(igno)); }

m_str::str mapping_key(int32_t csno) { return m_str::str("cs" + std::to_string(csno)); }

}  // namespace mapping_methods


namespace {

using statement_text::fatal;
using statement_text::nl;
using statement_text::quoted;
using statement_text::say;
using statement_text::set_name;

bool preliminary() { return pvinc1::run().prelim; }

bool post_simulation_pass() { return psimmod1::vars().postsimpass1 || psimmod1::vars().postsimpass2; }

// Whether statement i runs in this pass.
bool runs(int32_t i, int32_t igno, bool fstpas, std::string_view program_letter) {
    // A positive igno asks for one statement, and in the preliminary or first pass its igpostsim
    // mark decides alone. A walk over a range must also skip statements of other kinds and
    // functions that do not serve this program, and it does nothing in a preliminary pass unless
    // fstpas is set.
    const auto& m = mrmgcom1::vars();
    if (preliminary() || fstpas) {
        if (igno > 0) return m.igpostsim(i) == "n";
        return m.igtp(i) == "mf" && m.igpostsim(i) == "n" && fstpas && mrmgcom1::mf_serves(m.igtbn(i), program_letter);
    }
    if (post_simulation_pass()) return m.igpostsim(i) == "y";
    return false;
}

// Position within set cod of the element named like element j of set dom, 0 when absent.
int32_t position_in(int32_t dom, int32_t j, int32_t cod, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& stel = pvinc3::vars().stel;
    bool found = false;
    int32_t pos = 0;
    // gicfd reports a place in the common element list, not in the set. If the codomain starts at
    // entry 21 and the name is found at entry 23, the result is 23 - 21 + 1 = 3. An element that
    // is absent gives 0, which mgchmf accepts.
    gicfd(stel(m.stadd(dom) + j - 1), stel.store(), m.stadd(cod), m.ssz(cod), found, pos, errmes);
    return found ? pos - m.stadd(cod) + 1 : 0;
}

// Appends one block to the shared value store. The old top is recorded in mfskippos before it
// moves, so value j of the function is at mfskippos + j. With the top at 100 and 5 elements,
// mfskippos becomes 100, entries 101 to 105 are filled and the top ends at 105.
void compute_one(int32_t mfno, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    const int32_t dom = m.mfdomain(mfno);
    const int32_t cod = m.mfcodomain(mfno);
    say(" Membership function from " + quoted(set_name(dom)) + " to " + quoted(set_name(cod)));
    if (m.stelst(dom) != "k") {
        // The start-up knows the names of every set but one the description files size alone.
        say(" %% The membership function takes the element names of set " + quoted(set_name(dom)) +
            ", which has none: the description files give its size alone (headers MFDM and ELST of the auxiliary "
            "table file).");
        fatal("MG1MF ", "E-Expect known elements", termination::reached_by_input, errmes);
    }
    m.mfskippos(mfno) = m.topmfvaluesarray;
    const int32_t n = m.ssz(dom);
    // Room is made before the loop writes. The request adds 20 entries beyond the need, so that a
    // few small functions can follow without growing the store again.
    if (m.dimmfvaluesarray < m.topmfvaluesarray + n) {
        mrmgcom1::mgallmfval("d", m.topmfvaluesarray + n + 20, errmes);
    }
    for (int32_t j = 1; j <= n; ++j) {
        // A set mapped to itself needs no name search: each element is at its own position.
        m.mfvaluesarray(m.topmfvaluesarray + j) = dom == cod ? j : position_in(dom, j, cod, errmes);
    }
    m.topmfvaluesarray += n;
}

}  // namespace

void mg1mf(int32_t igno, bool fstpas, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MG1MF "};
    kv_callinfo::call_frame frame(name);
    if (mrmgcom1::membership().haveconvertediinstosums) return;
    const auto& m = mrmgcom1::vars();
    // With 20 statements, igno 7 covers statement 7 alone and igno -7 covers 7 to 20. An igno of 0
    // gives first = 0, which the next test refuses.
    const int32_t first = igno > 0 ? igno : -igno;
    const int32_t last = igno > 0 ? igno : m.numig;
    // The range is tested before the kind because igtp may be read only at a valid statement
    // number.
    if (first < 1 || first > m.numig || m.igtp(first) != "mf") {
        // The program carries out its membership function statements by number: description
        // files of another model, or damaged ones, have another statement there or fewer.
        say(" %% Statement " + std::to_string(first) + " of the description files " + mgbas1::description_files() +
            " is not the membership function statement this program carries out there: the files are not this "
            "program's, or are damaged. Run the program with its own description files.");
        fatal("MG1MF ", "E-Expect MF", termination::reached_by_input, errmes);
    }
    const bool from_condensation = igno < 0 && fstpas;
    if (from_condensation) say(" [Calculating membership functions from condensation.]");
    const std::string_view program_letter = "t";  // every program of this system is a generated one
    for (int32_t i = first; i <= last; ++i) {
        // igtbn gives the function number that belongs to the statement; compute_one works with
        // that, not with i.
        if (runs(i, igno, fstpas, program_letter)) compute_one(m.igtbn(i), errmes);
    }
    if (from_condensation) say(" [End of membership functions from condensation.]");
}

void mgchmf(int32_t mfno, bool fstpas, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCHMF"};
    kv_callinfo::call_frame frame(name);
    if (mrmgcom1::membership().haveconvertediinstosums) return;
    const auto& m = mrmgcom1::vars();
    const int32_t f = std::abs(mfno);
    const std::string postsim = m.mfpostsim(f);
    if (mfno < 0 && postsim != "n") {
        fatal("MGCHMF", "E-Expect MFPostsim=n, got " + postsim, termination::internal_error, errmes);
    }
    // A function marked "n" is checked in the first pass, or in a preliminary pass if mfno is
    // positive. Any other mark waits for post-simulation pass 1 or 2. Outside these passes the
    // call returns without reading the store.
    const bool tests = postsim == "n" ? (mfno > 0 && preliminary()) || fstpas : post_simulation_pass();
    if (!tests) return;
    const int32_t dom = m.mfdomain(f);
    const int32_t cod = m.mfcodomain(f);
    const std::string line = " [Checking values of MF function from " + std::to_string(dom) + " " +
                             quoted(set_name(dom)) + " to " + std::to_string(cod) + " " + quoted(set_name(cod)) +
                             ".]";
    say(line);
    for (int32_t j = 1; j <= m.ssz(dom); ++j) {
        const int32_t v = m.mfvaluesarray(m.mfskippos(f) + j);
        // 0 is allowed because it marks a domain element that the codomain lacks. For a codomain
        // of 5 elements the values 0 to 5 pass.
        if (v < 0 || v > m.ssz(cod)) {
            say(line);
            fatal("MGCHMF", "E-MF value out of range", termination::internal_error, errmes);
        }
    }
}

namespace {

// Reports every value outside 1..size of the codomain; true when there was one.
bool out_of_range(const std::string& mapping, std::span<const int32_t> values, int32_t codomain_size) {
    // The loop goes on after a bad value, so one run shows the user all of them before mgchmr
    // stops.
    bool any = false;
    for (std::size_t p = 0; p < values.size(); ++p) {
        const int32_t v = values[p];
        if (v >= 1 && v <= codomain_size) continue;
        any = true;
        say(std::string(nl) + " %% The value " + std::to_string(v) + " in position " + std::to_string(p + 1) +
            " of set mapping '" + mapping + "'" + std::string(nl) + "     is out of range.");
        say(" (This value should be between 1 and " + std::to_string(codomain_size) + ".)");
    }
    return any;
}

// Reports every codomain element that no value hits; true when there was one.
bool not_onto(int32_t csno, std::span<const int32_t> values) {
    const auto& m = mrmgcom1::vars();
    const int32_t dom = m.csmpdm(csno);
    const int32_t cod = m.csmpcd(csno);
    const std::string mapping = statement_text::name_of(m.csnam(csno));
    bool any = false;
    for (int32_t a = 1; a <= m.ssz(cod); ++a) {
        // Searches the whole mapping for each codomain element, so the work grows with the product
        // of the two set sizes. Values 1, 3, 3 over a codomain of 3 leave element 2 unmatched.
        if (std::find(values.begin(), values.end(), a) != values.end()) continue;
        if (!any) say("");
        any = true;
        // Element names can be looked up only for a set whose names are known; otherwise the
        // element's number is reported.
        if (m.stelst(cod) == "k") {
            const std::string element = statement_text::name_of(pvinc3::vars().stel(m.stadd(cod) + a - 1));
            say(" %% Set mapping " + quoted(mapping) + " is not onto since nothing from");
            say("  set " + quoted(set_name(dom)) + " maps onto element " + quoted(element) + " of set " +
                quoted(set_name(cod)) + ".");
        } else {
            say(" %% Set mapping " + quoted(mapping) + " is not onto since nothing from" + std::string(nl) +
                "  set " + quoted(set_name(dom)) + " maps onto element number " + std::to_string(a) + " of set " +
                quoted(set_name(cod)) + ".");
        }
    }
    return any;
}

}  // namespace

void mgchmr(bool dothis, int32_t csno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCHMR"};
    kv_callinfo::call_frame frame(name);
    // Returns before the mapping is marked, so a later call with dothis true still carries out the
    // check.
    if (!dothis) return;
    auto& checked = mapping_methods::mapping_checked();
    const m_str::str key = mapping_methods::mapping_key(csno);
    if (kv_dict_str_int::dict_str_int_haskey(checked, key)) return;
    // Marked before the checks start. Code that changes the mapping's values later in the run will
    // not get them checked again under this key.
    kv_dict_str_int::dict_str_int_set(checked, key, 1);

    const auto& m = mrmgcom1::vars();
    const int32_t dom = m.csmpdm(csno);
    const int32_t cod = m.csmpcd(csno);
    const char kind = m.csmptp(csno)[0];
    const std::string mapping = statement_text::name_of(m.csnam(csno));
    // Has to come before the set sizes and names are read, since dom and cod serve as positions in
    // the set tables.
    if (dom < 1 || cod < 1) {
        // The program checks the coefficient as a set mapping; the table file makes it none.
        say(" %% Coefficient " + quoted(mapping) + " is a set mapping in the program, but has no domain or codomain " +
            "(headers CSMD and CSMC of the auxiliary table file): the description files are not the program's, or " +
            "are damaged.");
        return fatal("MGCHMR", "E-Set mapping without a domain", termination::reached_by_input, errmes);
    }
    coefficient_views::flat_values view;
    coefficient_views::fetch("cs", csno, view, errmes);
    // A negative size is raised to 0 first; cast directly it would become a huge unsigned number.
    const std::size_t n = static_cast<std::size_t>(std::max(m.ssz(dom), 0));
    if (view.integers.size() < n) {
        // The program sizes the mapping over its sets; the description files name its domain.
        say(" %% Set mapping " + quoted(mapping) + " has fewer values than its domain " + quoted(set_name(dom)) +
            " has elements (header CSMD of the auxiliary table file): the description files are not the "
            "program's, or are damaged.");
        fatal("MGCHMR", "E-Set mapping has fewer values than its domain", termination::reached_by_input, errmes);
    }
    // first(n) requires n to be no more than the span's size, which is what the test above is for.
    // Values beyond the domain's size are left out of the checks.
    const std::span<const int32_t> values = view.integers.first(n);
    // Here 0 counts as out of range, unlike in mgchmf. An empty domain has nothing to test at this
    // point, but with a codomain that has elements it still fails the onto check below.
    if (n >= 1 && out_of_range(mapping, values, m.ssz(cod))) {
        fatal("MGCHMR", "E-Set mapping goes out of range", termination::ordinary_error, errmes);
    }
    if (kind == 'o' && m.ssz(cod) >= 1) {
        if (not_onto(csno, values)) {
            fatal("MGCHMR", "E-Mapping " + fixed::make(m.csnam(csno), lengths::llcs) + " is not onto",
                  termination::ordinary_error, errmes);
        }
        return;
    }
    // "?" passes without an onto test, as does "o" with an empty codomain. Any other letter is an
    // internal error.
    if (kind != 'o' && kind != '?') {
        fatal("MGCHMR", "E-Unexpected ONTOCH: " + std::string(1, kind), termination::internal_error, errmes);
    }
}
