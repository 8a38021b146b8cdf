/*
 * Keeps the packed storage of set expressions: per-set counts of terms and singletons, and two
 * packed arrays whose offsets are running totals of those counts. The state lives in the single
 * object returned by setexp(). The count arrays are allocated first, the packed arrays are then
 * allocated directly or by mgrdsetexpinfo, and store_set_expression appends to them, growing them
 * when needed. mgwrsetexpinfo writes the four arrays to a file, and mgrdsetexpinfo validates them
 * as it loads them back. Since offsets are derived from counts, a wrong count for one set
 * misplaces the sets after it.
 */
#include "model/set_expressions.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/array_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/har_records.h"
#include "har/metadata_queries.h"
#include "har/put_routines.h"
#include "tables/storage.h"

namespace mgbas1 {

namespace {

// Must equal the width of the setsingletonarray column. It is also the record length used for SSGA
// in both directions and the bytes per name in the file size check.
constexpr int32_t name_length = 12;

// Being noreturn, it can end a switch default without a return value, and void callers can write
// it as their return expression.
[[noreturn]] void internal(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// Allocates the columns with n entries each (none may exist yet); capacity = n first.
template <class... Columns>
void first_allocation(std::string_view caller, int32_t n, int32_t& capacity, std::string& errmes,
                      Columns&... columns) {
    // The capacity is recorded before the allocation is tried, so on its own it does not prove
    // that the columns exist.
    capacity = n;
    try {
        // A column that already exists is reported through the same path as exhausted memory, and
        // the test covers the whole group before any column is allocated.
        if ((columns.allocated() || ...)) throw std::bad_alloc();
        (columns.allocate(n), ...);
    } catch (const std::bad_alloc&) {
        mrmgcom1::storage::allocation_failed(caller, errmes);
    }
}

// Grows the group to newsize keeping entries 1..old capacity; new entries are the column's
// fill value (0 for the counts). `tested` is the array whose allocation is checked.
template <class Tested, class... Columns>
void growth(std::string_view caller, std::string_view not_allocated, bool must_increase, int32_t newsize,
            int32_t& capacity, std::string& errmes, const Tested& tested, Columns&... columns) {
    // Growth never stands in for a first allocation, which is why the readers and allocators leave
    // even an empty packed array with at least one entry.
    if (!tested.allocated()) return internal(caller, not_allocated);
    // With must_increase set, an equal size is refused too: capacity 10 accepts 11 but stops on
    // 10.
    if (must_increase && newsize <= capacity) return internal(caller, "E-Expect to be increasing size");
    try {
        (columns.resize(newsize, columns.fill()), ...);
    } catch (const std::bad_alloc&) {
        return mrmgcom1::storage::allocation_failed(caller, errmes);
    }
    // Reached when the resizes have succeeded, so after a failure the old, smaller capacity still
    // stands and callers do not index beyond it.
    capacity = newsize;
}

// Sum of the first n counts of a column, as the packed arrays' offsets are.
int32_t leading_total(const mrmgcom1::column<int32_t>& counts, int32_t n, std::string& errmes) {
    // With counts 3, 5, 2 and n = 2 the total is 8, so the third set's entries start at position
    // 9.
    int32_t total = 0;
    inttot(n, counts.store(), total, errmes);
    return total;
}

// Reports an ordinary error rather than an internal one, because the cause is the content of the
// file and not the state of the program.
[[noreturn]] void damaged(std::string_view header, int32_t unit) {
    termination::error_stop("MGRDSetExpInfo",
                            "E-Bad value in header " + std::string(header) + " of file " + units::file_name(unit),
                            termination::ordinary_error);
}

// A header present with other than `expected` values is a damaged file.
void check_count(std::string_view header, int32_t unit, int32_t expected) {
    // An absent header passes here. Callers for which it is required use check_needed_count or
    // leave it to the read that follows.
    if (!har_files::file_has_header(unit, header)) return;
    // The header query gets its own message buffer, so the caller's errmes is not touched by this
    // check.
    std::string errmes(70, ' ');
    int32_t ndata = 0;
    hahmd0(unit, header, ndata, errmes);
    if (ndata != expected) damaged(header, unit);
}

// A header the counts come with: missing, it ends the run as a read does (before an array is
// sized from the counts); with other than `expected` values, or with more values of
// `bytes_each` than the file holds, it is a damaged file.
void check_needed_count(std::string_view header, int32_t unit, int32_t expected, int64_t bytes_each) {
    require_header("MGRDSetExpInfo", unit, header);
    check_count(header, unit, expected);
    // The product is formed in 64 bits, so a huge count cannot wrap. A claimed total of 1000 terms
    // needs 4000 bytes, and a file of 3000 bytes is rejected before an array is sized from that
    // claim.
    if (expected * bytes_each > har_records::file_size(unit)) damaged(header, unit);
}

// The total of counts 1..numst read from header `header`; a negative count or a total
// beyond 32 bits is a damaged file.
int32_t checked_total(const mrmgcom1::column<int32_t>& counts, int32_t numst, std::string_view header,
                      int32_t unit) {
    int64_t total = 0;
    // A negative count turns the total into -1, which ends the loop and fails the test below;
    // otherwise a later large count could hide it. The 64-bit sum has room for numst counts of 32
    // bits.
    for (int32_t s = 1; s <= numst && total >= 0; ++s) total = counts(s) < 0 ? -1 : total + counts(s);
    // Counts 2000000000 and 200000000 give 2200000000, above 2147483647, so the cast below is
    // reached with values that fit.
    if (total < 0 || total > std::numeric_limits<int32_t>::max()) {
        damaged(header, unit);
    }
    return static_cast<int32_t>(total);
}

// True when terms first..first+n-1 of SetExpArray are an expression as the evaluator takes
// it: operands (a set, or a literal element taking the next of `singletons`) and "(" where an
// operand is due, binary operators and ")" after one, brackets matched, an operand last.
bool well_formed(const mrmgcom1::column<int32_t>& terms, int32_t first, int32_t n, int32_t singletons) {
    // The scan alternates between two states. For 3, -3, -1, 5, -4, -21, -2 with one singleton,
    // that is 3 u ( 5 i name ), set 3 fills the operand, u asks for another, the bracket opens, 5
    // and the name fill the operands around i, and the bracket closes. It ends with no operand due
    // and open at 0, so the result is true. With no singletons, -21 would fail it.
    bool expect_operand = true;
    int32_t open = 0;
    for (int32_t k = first; k < first + n; ++k) {
        const int32_t term = terms(k);
        // The operator codes run downwards, so the range test reads from lbint (-1) down to
        // relativecomplementint (-7). A new code outside that range would be refused here.
        const bool op = term <= lbint && term >= relativecomplementint;
        const bool reserved = term <= -1 && term >= -19;  // operator codes, not all of them used
        // Codes -8 to -19 belong to the operator range but have no meaning, so they are neither
        // operators nor singletons.
        if (reserved && !op) return false;
        // Each literal uses up one of the set's names, so an expression with more literals than
        // names fails.
        if (term <= 0 && !reserved && --singletons < 0) return false;
        if (expect_operand) {
            // An opening bracket leaves expect_operand true, because the bracket must itself be
            // followed by an operand or another bracket.
            if (term == lbint) {
                ++open;
            } else if (op) {
                return false;
            } else {
                expect_operand = false;
            }
        } else if (term == rbint) {
            // A closing bracket leaves expect_operand false, since the bracketed part now counts
            // as a finished operand. Testing at each step rejects ")" before its "(", which a
            // final balance alone would miss.
            if (--open < 0) return false;
        } else if (op && term != lbint) {
            expect_operand = true;
        } else {
            return false;
        }
    }
    // An empty range returns false because an operand is still due, so callers skip sets without
    // an expression.
    return !expect_operand && open == 0;
}

}  // namespace

// Assigning a fresh object brings back the member initialisers: capacities and tops of 0, and the
// text columns with their declared widths.
void set_expressions::reset() { *this = set_expressions{}; }

// The object is built on the first call and shared by the callers, so a reference taken before a
// growth call still sees the new capacity afterwards.
set_expressions& setexp() {
    static run_state::registered<set_expressions> s;
    return s;
}

void mgantermssetexp(int32_t dimarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGANTermsSetExp"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    first_allocation("MGANTermsSetExp", dimarray, x.dimntermssetexp, errmes, x.ntermssetexp);
}

void mganumsetsingleton(int32_t dimarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGANumSetSingleton"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    first_allocation("MGANumSetSingleton", dimarray, x.dimnumsetsingleton, errmes, x.numsetsingleton);
}

// Gives both count arrays the same size. mgrdsetexpinfo requires each of them to reach numst.
void mgantermnsing(int32_t dimarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGANTermNSing"};
    kv_callinfo::call_frame frame(name);
    mgantermssetexp(dimarray, errmes);
    mganumsetsingleton(dimarray, errmes);
}

void mgasetexparray(int32_t dimarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASetExpArray"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    first_allocation("MGASetExpArray", dimarray, x.dimsetexparray, errmes, x.setexparray);
}

void mgasetsingletonarray(int32_t dimarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASetSingletonArray"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    first_allocation("MGASetSingletonArray", dimarray, x.dimsetsingletonarray, errmes, x.setsingletonarray);
}

// The three groups have separate capacities and are grown separately later. The tops are not set
// here.
void mgasetexpstack(bool uselowvalues, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASetExpStack"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    const std::string_view caller = "MGASetExpStack";
    first_allocation(caller, uselowvalues ? 2 : 100, x.dimsetexpstack, errmes, x.setexpstartstack,
                     x.setexpsizestack, x.setexpstposstack, x.setexpendposstack);
    first_allocation(caller, uselowvalues ? 2 : 20000, x.dimsetexpeltstack, errmes, x.setexpeltstack,
                     x.setexplongeltstack);
    first_allocation(caller, uselowvalues ? 2 : 100, x.dimsetexpopstack, errmes, x.setexpopstack,
                     x.setexpopposstack);
}

void mgrantermssetexp(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRANTermsSetExp"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRANTermsSetExp", "E-Expect NTermsSetExp to be allocated", true, newsize, x.dimntermssetexp, errmes,
           x.ntermssetexp, x.ntermssetexp);
}

void mgranumsetsingleton(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRANumSetSingleton"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRANumSetSingleton", "E-Expect NumSetSingleton to be allocated", false, newsize,
           x.dimnumsetsingleton, errmes, x.numsetsingleton, x.numsetsingleton);
}

// The terms go first and must increase, so a newsize that is not larger ends the run before the
// singleton counts are touched.
void mgrantermnsing(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRANTermNSing"};
    kv_callinfo::call_frame frame(name);
    mgrantermssetexp(newsize, errmes);
    mgranumsetsingleton(newsize, errmes);
}

void mgrasetexparray(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRASetExpArray"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRASetExpArray", "E-Expect SetExpArray to be allocated", true, newsize, x.dimsetexparray, errmes,
           x.setexparray, x.setexparray);
}

void mgrasetsingletonarray(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRASetSingletonArray"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRASetSingletonArray", "E-Expect SetSingletonArray to be allocated", false, newsize,
           x.dimsetsingletonarray, errmes, x.setsingletonarray, x.setsingletonarray);
}

// Start, size and position stacks share one capacity and one top, so they are resized together;
// the start stack stands for the group in the allocation test.
void mgrasetexpstack(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRASetExpStack"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRASetExpStack", "E-Expect already allocated", true, newsize, x.dimsetexpstack, errmes,
           x.setexpstartstack, x.setexpstartstack, x.setexpsizestack, x.setexpstposstack, x.setexpendposstack);
}

void mgrasetexpeltstack(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRASetExpEltStack"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRASetExpEltStack", "E-Expect already allocated", true, newsize, x.dimsetexpeltstack, errmes,
           x.setexpeltstack, x.setexpeltstack, x.setexplongeltstack);
}

void mgrasetexpopstack(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRASetExpOpStack"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    growth("MGRASetExpOpStack", "E-Expect already allocated", true, newsize, x.dimsetexpopstack, errmes,
           x.setexpopstack, x.setexpopstack, x.setexpopposstack);
}

// Counts are read and summed before the packed array they describe is allocated, and the
// expressions are checked last, when terms and singleton counts are both in memory. The count
// arrays must exist already, and the packed arrays must not, because they get their first
// allocation here.
void mgrdsetexpinfo(int32_t numst, int32_t readunit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRDSetExpInfo"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    if (numst > x.dimntermssetexp || numst > x.dimnumsetsingleton) {
        return internal("MGRDSetExpInfo", "E-DimNTermsSetExp is too small");
    }
    if (!har_files::file_has_header(readunit, "NTSE")) {
        // The one-entry arrays allocated next hold no data, but they let store_set_expression grow
        // them when the first expression arrives.
        for (int32_t s = 1; s <= numst; ++s) x.ntermssetexp(s) = 0, x.numsetsingleton(s) = 0;
        mgasetexparray(1, errmes);
        mgasetsingletonarray(1, errmes);
        return;
    }
    std::string lname(70, ' ');
    // The stored lengths are compared with numst before the reads, so a file written for another
    // number of sets is refused.
    check_count("NTSE", readunit, numst);
    check_count("NSSG", readunit, numst);
    getimc(readunit, "NTSE", x.ntermssetexp.store(), x.dimntermssetexp, 1, numst, 1, lname, errmes);
    const int32_t terms = checked_total(x.ntermssetexp, numst, "NTSE", readunit);
    check_needed_count("SXPA", readunit, terms, 4);
    // At least one entry even without terms, for the same reason: growth stops on an unallocated
    // array.
    mgasetexparray(std::max(terms, 1), errmes);
    if (terms > 0) getimc(readunit, "SXPA", x.setexparray.store(), x.dimsetexparray, 1, terms, 1, lname, errmes);
    for (int32_t k = 1; k <= terms; ++k) {
        // A positive term is a set number, so one above numst would refer to a set that does not
        // exist.
        if (x.setexparray(k) > numst) return damaged("SXPA", readunit);
    }
    getimc(readunit, "NSSG", x.numsetsingleton.store(), x.dimnumsetsingleton, 1, numst, 1, lname, errmes);
    const int32_t singletons = checked_total(x.numsetsingleton, numst, "NSSG", readunit);
    check_needed_count("SSGA", readunit, singletons, name_length);
    mgasetsingletonarray(std::max(singletons, 1), errmes);
    if (singletons > 0) {
        getcvc(readunit, "SSGA", x.setsingletonarray.store(), x.dimsetsingletonarray, 1, singletons, name_length,
               lname, errmes);
    }
    // The step adds set s's count to first and then moves s on. Counts 3, 0, 5 give starts 1, 4,
    // 4: set 2 has no terms and is skipped, and set 3 covers positions 4 to 8.
    for (int32_t s = 1, first = 1; s <= numst; first += x.ntermssetexp(s++)) {
        const int32_t n = x.ntermssetexp(s);
        if (n > 0 && !well_formed(x.setexparray, first, n, x.numsetsingleton(s))) damaged("SXPA", readunit);
    }
}

// The lengths written come from the counts and not the capacities, so spare room left by fast
// growth stays out of the file. The reader recomputes the same totals from NTSE and NSSG.
void mgwrsetexpinfo(int32_t numst, int32_t outunit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWRSetExpInfo"};
    kv_callinfo::call_frame frame(name);
    auto& x = setexp();
    const int32_t terms = leading_total(x.ntermssetexp, numst, errmes);
    const int32_t singletons = leading_total(x.numsetsingleton, numst, errmes);
    putim(outunit, "NTSE", x.ntermssetexp.store(), x.dimntermssetexp, 1, numst, 1, "NTermsSetExp", errmes);
    putim(outunit, "SXPA", x.setexparray.store(), x.dimsetexparray, 1, terms, 1, "SetExpArray", errmes);
    putim(outunit, "NSSG", x.numsetsingleton.store(), x.dimnumsetsingleton, 1, numst, 1, "NumSetSingleton", errmes);
    putcv(outunit, "SSGA", x.setsingletonarray.store(), x.dimsetsingletonarray, 1, singletons, name_length,
          "SetSingletonArray", errmes);
}

char mgsetopaschar(int32_t thisopint, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGSetOpAsChar"};
    kv_callinfo::call_frame frame(name);
    switch (thisopint) {
    case lbint: return lbchar;
    case rbint: return rbchar;
    case unionint: return unionchar;
    case intersectint: return intersectchar;
    case plusint: return pluschar;
    case complementint: return complementchar;
    case relativecomplementint: return relativecomplementchar;
    default: internal("MGSetOpAsChar", "E-Unexpected ThisOpInt"); 
    }
}

// Set numbers and singletons return false with a blank: 5 and -21 both do, while -3 returns true
// with 'u'. A code from -8 to -19 passes the range test but has no character, so the run ends in
// mgsetopaschar.
bool mgintissetop(int32_t thisint, char& intasopchar, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGIntIsSetOp"};
    kv_callinfo::call_frame frame(name);
    intasopchar = ' ';
    if (thisint < -19 || thisint > -1) return false;
    intasopchar = mgsetopaschar(thisint, errmes);
    return true;
}

// The inverse of mgsetopaschar for the seven operators. Letters are matched exactly, so 'U' ends
// the run where 'u' gives unionint.
int32_t mgsetopasint(char thisop, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGSetOpAsInt"};
    kv_callinfo::call_frame frame(name);
    switch (thisop) {
    case lbchar: return lbint;
    case rbchar: return rbint;
    case unionchar: return unionint;
    case intersectchar: return intersectint;
    case pluschar: return plusint;
    case complementchar: return complementint;
    case relativecomplementchar: return relativecomplementint;
    default: internal("MGSetOpAsInt", std::string("E-Unexpected ThisOp:") + thisop); 
    }
}

// The result is an offset and not a position: the set's first term is at the result plus 1, and
// set 1 sums no counts.
int32_t setexp_term_skip(int32_t setno, std::string& errmes) {
    return leading_total(setexp().ntermssetexp, setno - 1, errmes);
}

int32_t setexp_singleton_skip(int32_t setno, std::string& errmes) {
    return leading_total(setexp().numsetsingleton, setno - 1, errmes);
}

void store_set_expression(int32_t setno, std::span<const int32_t> terms, std::span<const std::string> singletons,
                          int32_t increaserateint, std::string& errmes) {
    auto& x = setexp();
    const int32_t nterms = static_cast<int32_t>(terms.size());
    const int32_t nsingle = static_cast<int32_t>(singletons.size());
    // Both offsets depend on the counts of the earlier sets, which must therefore be final before
    // this call.
    const int32_t t = setexp_term_skip(setno, errmes);
    const int32_t u = setexp_singleton_skip(setno, errmes);
    x.ntermssetexp(setno) = nterms;
    x.numsetsingleton(setno) = nsingle;
    // With t = 8, 4 new terms and capacity 10, 12 entries are needed, so the array grows to 24 at
    // rate 2 or 12 at rate 1. The rate must be at least 1, or the growth call could be asked for
    // no increase and stop.
    if (t + nterms > x.dimsetexparray) mgrasetexparray(increaserateint * (t + nterms), errmes);
    if (u + nsingle > x.dimsetsingletonarray) mgrasetsingletonarray(increaserateint * (u + nsingle), errmes);
    for (int32_t k = 1; k <= nterms; ++k) x.setexparray(t + k) = terms[static_cast<std::size_t>(k - 1)];
    for (int32_t k = 1; k <= nsingle; ++k) {
        // Names are brought to the column's fixed width, which is also the length SSGA is written
        // with.
        x.setsingletonarray(u + k) = fixed::make(singletons[static_cast<std::size_t>(k - 1)], name_length);
    }
}

}  // namespace mgbas1
