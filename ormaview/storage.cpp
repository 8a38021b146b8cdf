/*
 * Fixes how the program lays out its coefficients and compares that layout with the model tables
 * before arrays are allocated. table() lists the shapes, and a shape's position in the list is its
 * coefficient number; coefficients() turns the list into the one store that the rest of the
 * program shares. The checks read the tables in mrmgcom1 and end the run through refuse() at the
 * first mismatch. They run in two places: as steps of the first sequencer, and again in the
 * allocation hook that hooks() wraps around the store's own. Set numbers can be compared at once,
 * but sizes have to wait until the set statements have run.
 */
#include "ormaview/storage.h"

#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace ormaview {

namespace {

using coefficient_storage::coefficient;
using coefficient_storage::index;

constexpr auto real = coefficient_storage::element::real;

// An index over set s, and one the storage holds with exactly n elements: over set s
// (stored_sets) or addressed by position only (s = 0).
constexpr index over(int32_t s) { return {s, 0}; }
// The arguments come in the opposite order to the fields: fixed(2, 17) gives {17, 2}, two elements
// tied to set 17, while fixed(2) gives {0, 2}, two elements tied to no set. The checks treat these
// two cases differently.
constexpr index fixed(int32_t n, int32_t s = 0) { return {s, n}; }

// Indices must stand in the order of the coefficient's arguments in the model, since
// check_coefficient compares them position by position.
coefficient c(std::string_view name, std::vector<index> indices) { return {name, real, std::move(indices)}; }

// Sets: S1 regions, S2 activities, S3 commodities, S4 and S5 subsets of S3, S6 endowments,
// S8 endowments and commodities together, S23 and S24 the columns and rows of the summary
// table; see stored_sets for S12, S14, S15 and S17.
std::vector<coefficient> table() {
    // These shorthands cover the shapes that recur. Called without a name they leave it empty, and
    // name_of then looks the name up in the model tables.
    const auto e2 = [](std::string_view n = {}) { return c(n, {over(6), over(2), over(1)}); };
    const auto c2 = [](std::string_view n = {}) { return c(n, {over(3), over(2), over(1)}); };
    const auto cr = [](std::string_view n = {}) { return c(n, {over(3), over(1)}); };
    const auto crs = [](std::string_view n = {}) { return c(n, {over(3), over(1), over(1)}); };
    const auto r = [](std::string_view n = {}) { return c(n, {over(1)}); };
    // The third index is tied to set 17 and the fourth to no set, so the fourth is compared by
    // size in check_positional_indices.
    const auto blocks = [](std::string_view n) { return c(n, {over(3), over(1), fixed(2, 17), fixed(2)}); };
    // Order is the numbering: an entry inserted or dropped shifts the number of all entries after
    // it, and formulas and checks would then meet the wrong shape. The list has to end at
    // coefficient_count, because check_description asks for entries up to that number.
    return {
        e2(), e2(),                                           // 1, 2
        r(),                                                  // 3
        c2(), c2(),                                           // 4, 5
        cr(), cr(), cr(), cr(), cr(), cr(),                   // 6 to 11
        r(), r(),                                             // 12, 13
        crs(),                                                // 14
        c({}, {over(4), over(1)}),                            // 15
        e2(),                                                 // 16
        c2(), c2(),                                           // 17, 18
        cr(), cr(), cr(), cr(), cr(), cr(),                   // 19 to 24
        crs(), crs(), crs(),                                  // 25 to 27
        c2(), c2(),                                           // 28, 29
        cr("VPP"), r("PRIVEXP"), cr("VGP"), r("GOVEXP"), cr("VIP"), r("REGINV"),
        c("VFP", {over(8), over(2), over(1)}),                // 36
        c("VOS", {over(2), over(1)}),                         // 37
        c("VES", {over(6), over(1)}),                         // 38
        r("VEXPORTS"), r("VIMPORTS"),                         // 39, 40
        c2("PTAX"), e2("INCTAX"), e2("ETAX"), c2("DFTAX"), c2("MFTAX"),
        cr("DGTAX"), cr("MGTAX"), cr("DPTAX"), cr("MPTAX"), cr("DITAX"), cr("MITAX"),
        crs("XTAXD"), crs("MTAX"),                            // 52, 53
        cr("VDB"), cr("VCB"),                                 // 54, 55
        c("GDPEXP", {over(1), fixed(5)}),                     // 56
        r("NETFACTINC"), r("NETAXES"),                        // 57, 58
        c("GDPSRC", {over(1), fixed(3)}),                     // 59
        r("NETINV"),                                          // 60
        c("CAPITALACCT", {over(1), fixed(2)}),                // 61
        c("CURRENTACCT", {over(1), fixed(2, 12), over(3)}),   // 62
        c("VALEXPORTS", {over(3), over(1), over(1), fixed(2)}),
        c("VALIMPORTS", {over(3), over(1), over(1), fixed(2)}),
        c("CIFDECOMP", {over(3), over(1), over(1), fixed(2)}),
        c("OUTDISP", {over(3), fixed(3, 14), over(1)}),       // 66
        c("DOMSALESDISP", {over(3), fixed(3, 15), over(1)}),  // 67
        c("IMPSALESDISP", {over(3), fixed(3, 15), over(1)}),  // 68
        c("VALOUTPUT", {over(2), over(1), fixed(2)}),         // 69
        cr("SUFFICIENCY"),                                    // 70
        c("NVFP", {over(8), over(2), over(1), fixed(2, 17), fixed(2)}),
        blocks("NVPP"), blocks("NVGP"), blocks("NVIP"),       // 72 to 74
        c2("rTO"), e2("rTINC"), e2("rTFE"),                   // 75 to 77
        cr("rTPD"), cr("rTPM"), cr("rTGD"), cr("rTGM"), cr("rTID"), cr("rTIM"),
        c2("rTFD"), c2("rTFM"), crs("rTXS"), crs("rTMS"),     // 84 to 87
        cr("VSTT"),                                           // 88
        c("SUMMARY", {over(24), over(23), over(1)}),          // 89
        cr("BALCOMM"),                                        // 90
        c("BALACTS", {over(2), over(1)}),                     // 91
    };
}

// Prints the long report first, then puts the short text in errmes and stops. As it does not
// return, the checks need no exit of their own, and code after a check may rely on what it
// established.
[[noreturn]] void refuse(std::string_view caller, const std::string& report, std::string_view text,
                         std::string& errmes) {
    kv_output::kv_to_out_1('t', 0, m_str::str(report));
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// Names in the tables are padded with blanks; trimming keeps the padding out of the quotes.
std::string quoted(std::string_view s) { return "\"" + std::string(fixed::trim(s)) + "\""; }

// Coefficient csno's name for a report: its model name, else the description's.
std::string name_of(int32_t csno) {
    // The tables have names up to numcs only, so a number beyond that is reported as plain digits
    // instead of being looked up.
    const std::string_view n = coefficients().entry(csno).name;
    if (!n.empty()) return std::string(n);
    const auto& m = mrmgcom1::vars();
    return csno <= m.numcs ? std::string(fixed::trim(m.csnam(csno))) : std::to_string(csno);
}

// The set of index k (from 1) of coefficient csno in the model tables.
int32_t described_set(int32_t csno, int32_t k) {
    // The argument sets of all coefficients lie in one list, and csstnp gives the place of a
    // coefficient's first. With csstnp 10, index 3 is found at entry 12. Nothing is tested here:
    // the caller must know that the place lies within the list.
    const auto& m = mrmgcom1::vars();
    return m.csstn(m.csstnp(csno) + k - 1);
}

// The order of the tests matters: the number of arguments and their place in the list are settled
// before described_set reads from it.
void check_coefficient(int32_t csno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const coefficient& want = coefficients().entry(csno);
    const int32_t n = static_cast<int32_t>(want.indices.size());
    const std::string who = "Coefficient number " + std::to_string(csno) + " " + quoted(name_of(csno));
    const std::string_view text = "E-Model description does not fit the program's storage";
    if (fixed::trim(m.cstp(csno)) != "r") {
        refuse("CKDESC", "%% " + who + " is not a real coefficient in the model description.", text, errmes);
    }
    if (m.csnind(csno) != n) {
        refuse("CKDESC",
               "%% " + who + " has " + std::to_string(m.csnind(csno)) +
                   " arguments in the model description, but this program stores it with " + std::to_string(n) + ".",
               text, errmes);
    }
    // Both ends of the stretch must lie within 1 to ncsstn. Three arguments starting at 98 end at
    // 100, which passes when ncsstn is 100 and is refused when it is 99.
    if (m.csstnp(csno) < 1 || m.csstnp(csno) + n - 1 > m.ncsstn) {
        refuse("CKDESC", "%% " + who + " has no argument sets in the model description.", text, errmes);
    }
    for (int32_t k = 1; k <= n; ++k) {
        const index& i = want.indices[static_cast<std::size_t>(k - 1)];
        const int32_t s = described_set(csno, k);
        // An index tied to a set must have exactly that set. One held by position may have any
        // existing set, but the number must be valid because check_positional_indices uses it to
        // look up a size.
        const bool fits = i.setno > 0 ? s == i.setno : s >= 1 && s <= m.numst;
        if (!fits) {
            refuse("CKDESC",
                   "%% " + who + " has set number " + std::to_string(s) + " as its argument " + std::to_string(k) +
                       " in the model description, but this program stores it over set number " +
                       std::to_string(i.setno) + ".",
                   text, errmes);
        }
    }
}

// An index addressed by position only is held with its fixed extent, while the library
// reads and writes the coefficient with the size of the index's set in the model tables:
// the two must agree.
void check_positional_indices(int32_t csno, std::string& errmes) {
    // Call this after check_coefficient has passed, which guarantees that the set numbers read
    // here are valid, and once the sets have their sizes.
    const auto& m = mrmgcom1::vars();
    const coefficient& cf = coefficients().entry(csno);
    for (std::size_t k = 0; k < cf.indices.size(); ++k) {
        const index& i = cf.indices[k];
        // Indices tied to a set are passed over, even those of fixed extent such as the second of
        // CURRENTACCT, whose set 12 is handled by check_fixed_extents. The second index of GDPEXP
        // is compared here: a set of 4 elements against its extent of 5 ends the run.
        if (i.setno != 0) continue;
        const int32_t s = described_set(csno, static_cast<int32_t>(k + 1));
        if (m.ssz(s) == i.fixed) continue;
        refuse("CKFXSZ",
               "%% Set " + quoted(m.stnam(s)) + " has " + std::to_string(m.ssz(s)) +
                   " elements, but this program holds coefficient " + quoted(cf.name) + " with exactly " +
                   std::to_string(i.fixed) + " along it.",
               "E-Set size does not fit the program's storage", errmes);
    }
}

}  // namespace

coefficient_storage::store& coefficients() {
    // Built on the first call and kept, so later callers reach the same arrays.
    static run_state::registered<coefficient_storage::store> s(table());
    return s;
}

program_hooks::table hooks() {
    program_hooks::table t = coefficients().hooks();
    // The store's own function is copied into inner before the entry is replaced, so the wrapper
    // calls the store and not itself. The other hooks stay as the store supplied them.
    t.mgal1cv2 = [inner = t.mgal1cv2](bool alloc, bool init, int32_t csno, std::string& errmes) {
        // Only a new array is checked; the library's own checks come first for the rest.
        if (alloc && csno >= 1 && csno <= coefficient_count && csno <= mrmgcom1::vars().numcs &&
            !mrmgcom1::vars().csisallocated(csno)) {
            // check_coefficient must come first, as the size check trusts the set numbers it has
            // verified.
            check_coefficient(csno, errmes);
            check_positional_indices(csno, errmes);
        }
        // Reached for requests that skipped the checks too, such as one for an array that already
        // exists.
        inner(alloc, init, csno, errmes);
    };
    return t;
}

void check_description(std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // An equal count is required first, so that the loop below stays within both the tables and
    // the store.
    if (m.numcs != coefficient_count) {
        refuse("CKDESC",
               "%% The model description has " + std::to_string(m.numcs) + " coefficients, but this program stores " +
                   std::to_string(coefficient_count) + ".",
               "E-Model description does not fit the program's storage", errmes);
    }
    // This runs before the first set statement, so it compares set numbers and leaves sizes to
    // check_fixed_extents.
    for (int32_t csno = 1; csno <= coefficient_count; ++csno) check_coefficient(csno, errmes);
}

void check_fixed_extents(std::string& errmes) {
    // The sets must have their sizes by now, which is why m00001 places this step after its set
    // and subset statements and before the reads.
    for (const stored_set& s : stored_sets) coefficients().check_fixed_sets(s.setno, errmes);
}

}  // namespace ormaview
