/*
 * Extends the model tables while a program runs and manages the storage of several of them. Adding
 * an intersection set links three stores that must agree: the set table, the set-expression terms
 * and the subset table. The new entry takes the next number, and its terms are stored in the same
 * order that the intersection search later compares. The allocators each bundle the columns that
 * share one capacity and pass them to common storage routines, which differ in whether old entries
 * are kept. Unexpected arguments end the program through internal().
 */
#include "model/run_time_additions.h"

#include <array>
#include <cstdio>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "model/column_group.h"
#include "model/set_expressions.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace table {

namespace {

// SYS followed by nine digits is exactly 12 characters, the width of a set name, so no candidate
// up to this limit has to be cut.
constexpr int32_t most_system_names = 999999999;
constexpr int32_t expression_code = mgbas1::setexpressionint;

[[noreturn]] void internal(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

using mrmgcom1::group_of;

// The group's columns are handled in one call against a single capacity, so they stay the same
// length.
template <class Group>
void keeping(Group g, std::string_view caller, std::string_view action, int32_t desval, int32_t minval,
             int32_t& capacity, std::string& errmes) {
    mrmgcom1::storage::keeping(g, caller, action, desval, minval, capacity, {.minval_fallback = true}, errmes);
}

// Serves the occurrence tables, whose growth requests may be repeated: early_return leaves a table
// that is already large enough as it is.
template <class Group>
void occurrences(Group g, std::string_view caller, std::string_view action, int32_t desval, int32_t minval,
                 int32_t& capacity, std::string& errmes) {
    mrmgcom1::storage::keeping(g, caller, action, desval, minval, capacity,
                               {.early_return = true, .minval_fallback = true, .without_reallocate = true}, errmes);
}

// Looks only at entries 1..numst, so a caller can leave out a slot it is still filling by passing
// a smaller count.
bool set_name_taken(std::string_view name, const std::vector<std::string>& stnam, int32_t numst,
                    std::string& errmes) {
    bool found = false;
    int32_t pos = 0;
    gicfd(name, stnam, 1, numst, found, pos, errmes);
    return found;
}

std::string trimmed_name(const std::string& name) {
    return name.substr(0, fixed::significant_length(name));
}

// Writes the slot only and leaves numss alone. The caller must have made room for ss and must
// raise the count afterwards.
void new_subset(int32_t ss, int32_t small_set, int32_t big_set) {
    auto& m = mrmgcom1::vars();
    m.ssltsn(ss) = small_set;
    m.ssbgsn(ss) = big_set;
    m.sstp(ss) = "e";
    m.ssenhd(ss) = "    ";
    m.ssenfn(ss) = 0;
}

}  // namespace

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// Tries the numbers in order, so with SYS1 and SYS2 taken the result is SYS3. Since numst names
// can block at most numst candidates, a free one turns up by number numst + 1.
void mrfindsyssetname(int32_t /*mmnst*/, int32_t numst, const std::vector<std::string>& stnam,
                      std::string& newsetname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRFindSYSSetName"};
    kv_callinfo::call_frame frame(name);
    fixed::assign(newsetname, "");
    for (int32_t k = 1; k <= most_system_names; ++k) {
        const std::string candidate = fixed::make("SYS" + std::to_string(k), 12);
        if (!set_name_taken(candidate, stnam, numst, errmes)) return fixed::assign(newsetname, candidate);
    }
    internal("MRFindSYSSetName", "E-Did not find new set name");
}

// A linear search over all sets that compares stored terms, not names. The order counts: an entry
// for sets 3 and 7 is not found when asked for 7 and 3. When nothing matches, found is false and
// setnofound is 0.
void mrfindsetint(int32_t setno1, int32_t setno2, bool& found, int32_t& setnofound, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRFindSetINT"};
    kv_callinfo::call_frame frame(name);
    found = false;
    setnofound = 0;
    const int32_t code = mgbas1::mgsetopasint(mgbas1::intersectchar, errmes);
    const auto& m = mrmgcom1::vars();
    const auto& x = mgbas1::setexp();
    // The terms of all sets lie one after another in setexparray, and t counts those of the sets
    // already passed. If the first three sets have 0, 3 and 3 terms, the third set's terms are
    // entries 4 to 6.
    int32_t t = 0;
    for (int32_t s = 1; s <= m.numst; ++s) {
        const int32_t terms = x.ntermssetexp(s);
        // The test for exactly three terms comes before the array reads, so a set with fewer terms
        // never causes a read into the next set's terms or past the end.
        if (m.stelst(s) == "E" && terms == 3 && x.setexparray(t + 1) == setno1 && x.setexparray(t + 2) == code &&
            x.setexparray(t + 3) == setno2) {
            found = true;
            setnofound = s;
            return;
        }
        // Must run for every set that did not match, whatever its kind, or all later sets would be
        // compared with the wrong terms.
        t += terms;
    }
}

// Does not look for an existing intersection of the same two sets; a caller that wants to reuse
// one asks mrfindsetint first. Both arguments must be valid set numbers, as their names go into
// the new label.
void mraddsetint(int32_t setno1, int32_t setno2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRADDSetINT"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    // Asks for double the capacity plus one, so that a table with capacity 0 can grow too; one
    // extra entry is the least that will do.
    if (m.numst >= m.mmnst) mrmgcom1::mralst("d", 2 * m.mmnst + 1, m.mmnst + 1, errmes);
    const int32_t n = ++m.numst;
    m.sttp(n) = "n";
    const std::string name1 = trimmed_name(m.stnam(setno1));
    const std::string name2 = trimmed_name(m.stnam(setno2));
    const std::string digits1 = std::to_string(setno1);
    const std::string digits2 = std::to_string(setno2);
    // The new entry's own slot is searched too; a blank keeps the answer independent of it.
    m.stnam(n) = fixed::blanks(12);
    // Sets 3 and 7 give S3INTS7. If another set already has that name, the first free SYS name is
    // used instead.
    std::string set_name = fixed::make("S" + digits1 + "INTS" + digits2, 12);
    if (set_name_taken(set_name, m.stnam.store(), n - 1, errmes)) {
        mrfindsyssetname(m.mmnst, n, m.stnam.store(), set_name, errmes);
    }
    m.stnam(n) = set_name;
    m.stnamedby(n) = "s";
    m.stlb(n) = fixed::make("Intersection of set " + digits1 + " \"" + name1 + "\" and set " + digits2 + " \"" +
                                name2 + "\"",
                            80);
    auto& x = mgbas1::setexp();
    // The expression tables have their own capacities and are not grown here, so the new set
    // number is checked against both before its terms are stored. The sizes are printed first
    // because the next call does not return.
    if (n > x.dimntermssetexp || n > x.dimnumsetsingleton) {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("NUMST=" + std::to_string(n) +
                                          ", DimNTermsSetExp=" + std::to_string(x.dimntermssetexp)));
        return internal("MRADDSetINT", "E-DimNTermsSetExp is too small");
    }
    // Set, operator, set: the layout that mrfindsetint compares term by term.
    const std::array<int32_t, 3> terms{setno1, mgbas1::mgsetopasint(mgbas1::intersectchar, errmes), setno2};
    mgbas1::store_set_expression(n, terms, {}, 2, errmes);
    m.stszst(n) = "e";
    m.stelst(n) = "E";
    // Both ends of the set hold the expression code instead of a coefficient number, which marks
    // the set as defined by an expression.
    m.stiscn(n) = expression_code;
    m.stiecn(n) = expression_code;
    m.stszcn(n) = 0;
    // Two slots are needed. With capacity 10, numss = 8 still fits entries 9 and 10, while numss =
    // 9 makes the table grow.
    if (m.numss + 1 >= m.mmnss) mrmgcom1::mralss("d", 2 * m.mmnss + 1, m.mmnss + 1, errmes);
    // The subset in setno1 goes first, because callers find the two by their distance from the
    // final numss.
    new_subset(m.numss + 1, n, setno1);
    new_subset(m.numss + 2, n, setno2);
    m.numss += 2;
}

// Calling it again with the same sets and purpose changes nothing, so callers need not check
// beforehand.
void mraddmf(std::string_view neededfor, int32_t domsetno, int32_t codomsetno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRADDMF"};
    kv_callinfo::call_frame frame(name);
    // Blank padding is removed first, so a fixed-length argument holding t or g and trailing
    // blanks is accepted.
    const std::string_view purpose = fixed::trim(neededfor);
    if (purpose != "t" && purpose != "g") {
        return internal("MRADDMF", "E-Unexpected NeededFor: " + std::string(neededfor));
    }
    bool found = false;
    int32_t mfno = 0;
    mrmgcom1::findmfnumber(domsetno, codomsetno, purpose, found, mfno, errmes);
    if (found) return;
    auto& m = mrmgcom1::vars();
    if (m.nummf >= m.mmnmf) mrmgcom1::mralmf("d", 2 * m.mmnmf + 1, m.mmnmf + 1, errmes);
    const int32_t f = ++m.nummf;
    m.mfdomain(f) = domsetno;
    m.mfcodomain(f) = codomsetno;
    m.mfneededformgorpv(f) = std::string(purpose.substr(0, 1));
}

// Depends on the shared doubleprechere switch as well as its arguments, so the caller must set
// that before the call.
void mrcdcuvn(std::string_view csvctp, int32_t csvcno, std::string& outputstring, int32_t& lenoutputstring,
              std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MRCDCUVN"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    const bool doubles = vars().doubleprechere;
    char letter = ' ';
    if (csvctp == "cs") letter = 'C';
    if (csvctp == "uc") letter = 'U';
    if (csvctp == "vc") letter = 'V';
    if (letter == ' ') return internal("MRCDCUVN", "E-Unexpected CSVCTP: " + std::string(csvctp));
    // Updates are numbered by their coefficient, so cs and uc share the limit numcs; only
    // variables use numvc.
    const int32_t count = letter == 'V' ? m.numvc : m.numcs;
    if (csvcno < 1 || csvcno > count) return internal("MRCDCUVN", "E-Unexpected CSVCNO for coef");
    // Only coefficients of type r have a double-precision copy. Variables skip this test and can
    // always take the suffix.
    if (letter != 'V' && doubles && m.cstp(csvcno) != "r") {
        return internal("MRCDCUVN", "E-Cannot make double precision Coef name for int coeff");
    }
    // Five digits with leading zeros; a number that needs more shows as asterisks.
    std::array<char, 16> digits{};
    if (csvcno <= 99999) {
        std::snprintf(digits.data(), digits.size(), "%05d", csvcno);
    } else {
        std::snprintf(digits.data(), digits.size(), "*****");
    }
    std::string code = letter + std::string(digits.data());
    if (doubles) code += "DBL";
    // This is the length of the full name, not of outputstring: number 12 gives 6, or 9 with DBL,
    // even if the caller's text is shorter or is padded with blanks.
    lenoutputstring = static_cast<int32_t>(code.size());
    fixed::assign(outputstring, code);
}

// All seven index-name columns are resized together under mmnin. The count numin is not touched,
// so new slots stay unused until a caller raises it.
void mranin(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRANIN"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    keeping(group_of(v.innam, v.inlsbn, v.inblsbn, v.extin, v.inmap, v.inocsm, v.indexinloop), "MRANIN", action,
            desval, minval, v.mmnin, errmes);
}

void mraomt(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAOMT"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    keeping(group_of(v.omtvrn), "MRAOMT", action, desval, minval, v.mmnomt, errmes);
}

void mrabst(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRABST"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    keeping(group_of(v.bstvrn, v.bsteqn, v.bsttp), "MRABST", action, desval, minval, v.mmnbst, errmes);
}

void mracsf(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACSF"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    keeping(group_of(m.fmcsi), "MRACSF", action, desval, minval, m.mmncsf, errmes);
}

void mrasmv(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRASMV"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    keeping(group_of(m.csmvc), "MRASMV", action, desval, minval, m.dcsmvc, errmes);
}

// csvrst is the text that range_restrictions::of reads. That reader also stops at tpcsvr, so a
// larger store does not by itself lengthen the last bound.
void mravrs(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVRS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    keeping(group_of(m.csvrst), "MRAVRS", action, desval, minval, m.dcsvrs, errmes);
}

void mracst(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACST"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    keeping(group_of(m.csstn), "MRACST", action, desval, minval, m.dcsstn, errmes);
}

// Both columns share dimvcoccinfo and must stay the same length, so they are grown in one call.
void mralvcoccinfo(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALVcOccInfo"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    occurrences(group_of(m.vcoccinfo, m.vcoccsinfo), "MRALVcOccInfo", action, desval, minval, m.dimvcoccinfo,
                errmes);
}

void mraleqoccinfo(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALEqOccInfo"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    occurrences(group_of(m.eqoccinfo), "MRALEqOccInfo", action, desval, minval, m.dimeqoccinfo, errmes);
}

// vcstn holds the argument sets of all variables, so after a grow the whole list must be filled
// again, not just the new part.
void mravst(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAVST"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    auto g = group_of(m.vcstn);
    mrmgcom1::storage::replacing(g, "MRAVST", action, desval, m.dvcstn, errmes);
}

// There is no minimum size to pass here, unlike in the allocators that keep their entries.
void mralzd(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALZD"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    auto g = group_of(v.zdtype, v.zdcsn, v.zdrc);
    mrmgcom1::storage::replacing(g, "MRALZD", action, desval, v.mmnzd, errmes);
}

}  // namespace table
