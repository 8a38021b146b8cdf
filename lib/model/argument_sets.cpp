/*
 * Answers questions about the arguments of a coefficient ("cs") or variable ("vc") from the shared
 * tables of mrmgcom1, which must be filled beforehand. The three public functions all start from
 * object_sets, which checks the object's number and lists its argument sets in order. The first
 * two copy that list or the sizes behind it. The third decodes a table entry's per-argument
 * columns into set and element, then uses the element names in pvinc3 to renumber single elements
 * within the object's own sets. Numbers in the tables count from 1, the arrays handed back from 0.
 */
#include "model/argument_sets.h"

#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace pvinc5 {

namespace {

[[noreturn]] void stop(std::string_view caller, const std::string& text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// The object's argument sets.
void object_sets(std::string_view caller, std::string_view csvctp, int32_t csvcno, std::vector<int32_t>& sets) {
    const auto& m = mrmgcom1::vars();
    sets.clear();
    if (csvctp == "cs") {
        // The number is checked before it indexes the tables. Argument k lies at the object's
        // start pointer + k - 1: a start of 5 and three arguments give entries 5, 6 and 7.
        if (csvcno < 1 || csvcno > m.numcs) stop(caller, "E-CSVCNO out of range (cs)");
        for (int32_t k = 1; k <= m.csnind(csvcno); ++k) sets.push_back(m.csstn(m.csstnp(csvcno) + k - 1));
    } else if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > m.numvc) stop(caller, "E-CSVCNO out of range (vc)");
        for (int32_t k = 1; k <= m.vcnind(csvcno); ++k) sets.push_back(m.vcstn(m.vcstnp(csvcno) + k - 1));
    } else {
        stop(caller, "E-Unexpected CSVCTP: " + std::string(csvctp));
    }
}

// The table file's headers of a READ ("rd"), WRITE ("wr") or DISPLAY ("ds"): its arguments
// ("AG") or the sets of its single elements ("EI").
std::string header_of(std::string_view actp, std::string_view columns) {
    return std::string(actp == "rd" ? "RD" : actp == "wr" ? "WR" : "DS") + std::string(columns);
}

// An element given by its position in a set, from the table file's per-argument columns,
// must lie in that set: a damaged file could point past it, into another set's names.
void refuse_outside_its_set(std::string_view actp, int32_t thistableno, int32_t argument, int32_t setno,
                            int32_t position) {
    const auto& m = mrmgcom1::vars();
    // setno is checked before ssz is indexed with it. There is no lower check of position, because
    // the caller skips elements of 0 or less.
    if (setno >= 1 && setno <= m.numst && position <= m.ssz(setno)) return;
    const std::string header = header_of(actp, "AG");
    kv_output::kv_to_out('t', 0, " %% Header '", header, "' of the auxiliary table file: argument ",
                         m_str::str_from_int(argument), " of table entry ", m_str::str_from_int(thistableno),
                         " is element ", m_str::str_from_int(position), " of set number ", m_str::str_from_int(setno),
                         ", which the set does not have.");
    termination::error_stop("GetRWDSetEltArgNo", "E-Bad auxiliary table file", termination::ordinary_error);
}

}  // namespace

void getfullargsetno(std::string_view csvctp, int32_t csvcno, int32_t& nind, fifteen& fullargsetno,
                     std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"GetFullArgSetNo"};
    kv_callinfo::call_frame frame(name);
    std::vector<int32_t> sets;
    object_sets("GetFullArgSetNo", csvctp, csvcno, sets);
    nind = static_cast<int32_t>(sets.size());
    // Cleared first, so that no value of an earlier call remains beyond nind.
    fullargsetno.fill(0);
    std::copy(sets.begin(), sets.end(), fullargsetno.begin());
}

void getsizesarray(std::string_view csvctp, int32_t csvcno, fifteen& sizesarray, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"GetSizesArray"};
    kv_callinfo::call_frame frame(name);
    std::vector<int32_t> sets;
    object_sets("GetSizesArray", csvctp, csvcno, sets);
    // Two sets of 4 and 3 elements give 4, 3, 1, 1 and so on, with the product 12.
    sizesarray.fill(1);
    for (std::size_t k = 0; k < sets.size(); ++k) sizesarray[k] = mrmgcom1::vars().ssz(sets[k]);
}

void getrwdseteltargno(std::string_view actp, std::string_view csvctp, int32_t thistableno, seven& argsetno,
                       seven& argeltno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GetRWDSetEltArgNo"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "GetRWDSetEltArgNo";
    const auto& m = mrmgcom1::vars();
    const mrmgcom1::column<mrmgcom1::per_argument>* args = nullptr;
    const mrmgcom1::column<mrmgcom1::per_argument>* companions = nullptr;
    int32_t object = 0;
    if (actp == "rd") {
        object = m.rdcsn(thistableno), args = &m.rdarg, companions = &m.rdseteltisin;
    } else if (actp == "wr") {
        object = m.wrcsn(thistableno), args = &m.wrarg, companions = &m.wrseteltisin;
    } else if (actp == "ds") {
        object = m.dscsn(thistableno), args = &m.dsarg, companions = &m.dsseteltisin;
    } else {
        return stop(caller, "E-Unexpected ACTP: " + std::string(actp));
    }
    // A DISPLAY entry holds a variable's number negated, so -6 is variable 6. An entry of the
    // wrong sign for csvctp then fails the range check in object_sets.
    if (csvctp == "vc" && actp == "ds") object = -object;
    if (csvctp != "cs" && csvctp != "vc") return stop(caller, "E-Unexpected CSVCTP: " + std::string(csvctp));
    std::vector<int32_t> sets;
    object_sets(caller, csvctp, object, sets);

    argsetno.fill(0);
    argeltno.fill(0);
    const bool write = actp == "wr";
    for (int32_t k = 1; k <= static_cast<int32_t>(sets.size()); ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const int32_t a = (*args)(thistableno)[i];
        const int32_t s = (*companions)(thistableno)[i];
        // A negative entry is a fixed single element: a = -3 with s = 12 is element 3 of set 12.
        if (a <= -1) {
            argsetno[i] = s;
            argeltno[i] = -a;
        } else if (a == 0) {
            if (write) {
                argsetno[i] = s;
                kv_output::kv_to_out('t', 0, "ArgEltNo(", m_str::str_from_int(k), ")=", m_str::str_from_int(argeltno[i]));
            }
            return stop(caller, "E-Expect ArgEltNo positive here " + std::string(actp));
        } else if (!write || s == 0) {
            // The argument ranges over the whole of set a, and its element stays 0 from the fill
            // above.
            argsetno[i] = a;
        } else if (s > 0) {
            argsetno[i] = s;
            // For a WRITE with a set in s, a is the number of a loop index, counted from 1, whose
            // current value picks the element: a = 2 reads loopigarray entry 1, and a loopvalue of
            // 5 gives element 5 of set s. at() throws when a is past the end.
            argeltno[i] = m.loopigarray.at(static_cast<std::size_t>(a - 1)).loopvalue;
        } else {
            return stop(caller, "E-Expect wrSetEltIsIn to be non-negative");
        }
    }

    // Single elements are numbered within the object's own argument sets.
    const auto& store = pvinc3::vars().stel.store();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // 0 stands for a whole set, which has no element to translate.
        if (argeltno[i] <= 0) continue;
        // This must come before the element is fetched, since the fetch indexes stadd and the
        // element store with these numbers.
        refuse_outside_its_set(actp, thistableno, static_cast<int32_t>(i) + 1, argsetno[i], argeltno[i]);
        const int32_t f = sets[i];
        const std::string& element = pvinc3::vars().stel(int64_t{m.stadd(argsetno[i])} + argeltno[i] - 1);
        bool found = false;
        int32_t position = 0;
        // The search goes by name, because an element can have different numbers in two sets.
        gicfd(element, store, m.stadd(f), m.ssz(f), found, position, errmes);
        if (!found) {
            // The element's set is the table file's, which a damaged file gives wrongly.
            const std::string argument = std::to_string(i + 1);
            kv_output::kv_to_out('t', 0, " %% Headers '", header_of(actp, "AG"), "' and '", header_of(actp, "EI"),
                                 "' of the auxiliary table file: argument ", argument, " of table entry ",
                                 m_str::str_from_int(thistableno), " is element \"",
                                 fixed::trim(element), "\" of set '", fixed::trim(m.stnam(argsetno[i])),
                                 "', which is no element of the argument's set '", fixed::trim(m.stnam(f)),
                                 "'; the table file is damaged.");
            const std::string text = "E-Element " + fixed::make(element, lengths::llstel) + " not found in " +
                                     fixed::make(m.stnam(f), lengths::llst);
            fixed::assign(errmes, text);
            termination::error_stop(caller, text, termination::reached_by_input);
        }
        // position counts within the whole element store, so the set's start is taken off: with
        // stadd(f) = 10 and position 14 the element is number 5. If both sets are the same, the
        // number already fits.
        if (f != argsetno[i]) {
            argsetno[i] = f;
            argeltno[i] = position - m.stadd(f) + 1;
        }
    }
}

}  // namespace pvinc5
