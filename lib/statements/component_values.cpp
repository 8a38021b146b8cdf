/*
 * Copies the values of a coefficient or variable into arrays the caller owns, spells out component
 * names, and writes the step dump. A copy first passes checked_quantity, then takes a fresh view
 * from coefficient_views and hands it to copy_into, which tests the room before it writes. mgcuvtv
 * is a thin front to mgcuvtvsd. mgcvac builds names from the argument sets that describe collects.
 * mgdcuvalls builds its record headers from the step_dump state and the run counters, so both must
 * be set for the current step before it is called.
 */
#include "statements/component_values.h"

#include <algorithm>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "tables/program_hooks.h"
#include "statements/coefficient_views.h"
#include "statements/statement_text.h"
#include "tables/element_names.h"
#include "tables/program_hooks.h"

namespace mgrun1 {

// The one shared instance is built on the first call, so the order in which files are initialised
// does not matter to its users.
step_dump& dump() {
    static run_state::registered<step_dump> d;
    return d;
}

}  // namespace mgrun1

namespace {

using statement_text::fatal;
using statement_text::name_of;
using statement_text::quoted;
using statement_text::say;

// Copies values into target from its 1-based start; false when they do not fit.
template <class From, class To>
bool copy_into(std::span<const From> values, std::span<To> target, int32_t startpos) {
    // The start is tested first, so startpos - 1 cannot go negative and wrap in the cast. With
    // startpos 4 and 7 values the target needs 3 + 7 = 10 places: a size of 10 passes, a size of 9
    // is refused before anything is written.
    if (startpos < 1 || static_cast<std::size_t>(startpos - 1) + values.size() > target.size()) return false;
    std::transform(values.begin(), values.end(), target.begin() + (startpos - 1),
                   [](From v) { return static_cast<To>(v); });
    return true;
}

// Tests the range of csvcno before reading any column at that position. The caller code takes part
// in the validity test alone and does not change what is copied.
bool checked_quantity(std::string_view caller, std::string_view csvctp, int32_t csvcno, bool copyupdatedvalues,
                      std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    auto stop = [&](std::string_view text) -> bool {
        fatal("MGCUVTVSD", text, termination::internal_error, errmes);
    };
    if (csvctp == "cs") {
        if (csvcno < 1 || csvcno > m.numcs) return stop("E - csno out of range");
    } else if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > m.numvc) return stop("E - vcno out of range");
        const std::string status = m.vcstat(csvcno);
        // Status "B" is accepted here as well, whereas the dump loop in mgdcuvalls takes just "b"
        // and "c".
        if (status != "b" && status != "c" && status != "B") {
            say(" Variable " + quoted(name_of(m.vcnam(csvcno))) + " number " + std::to_string(csvcno) +
                " is not in condensed model");
            return stop("E-Variable not in condensed model");
        }
    } else {
        return stop("E - bad csvctp (cs/vc)");
    }
    if (caller != "mg" && caller != "pv") return stop("E - caller should be mg or pv");
    if (!copyupdatedvalues) return true;
    if (csvctp == "vc") return stop("E-Expect CS when are copying updated values");
    // Updated values exist for the caller only when the coefficient has cspostsim "n", csiufm "y"
    // and type "r". mgcuvtvsd relies on the type: it reads the reals of the "uc" view without a
    // further test.
    if (m.cspostsim(csvcno) != "n" || m.csiufm(csvcno) != "y" || m.cstp(csvcno) != "r") {
        say("Coefficient is " + quoted(name_of(m.csnam(csvcno))) + " - not updated");
        return stop("E-Invalid CSNO");
    }
    return true;
}

}  // namespace

void mgcuvtvsd(std::string_view caller, std::string_view csvctp, int32_t csvcno, bool copyupdatedvalues,
               const value_targets& targets, std::string& errmes) {
    if (!checked_quantity(caller, csvctp, csvcno, copyupdatedvalues, errmes)) return;
    coefficient_views::flat_values view;
    // The view is asked for as "uc" when updated values are wanted, but csvctp itself stays "cs"
    // for the type test that follows.
    coefficient_views::fetch(copyupdatedvalues ? "uc" : csvctp, csvcno, view, errmes);
    const bool integer = csvctp == "cs" && mrmgcom1::vars().cstp(csvcno) == "i";
    bool fits = true;
    if (integer) {
        fits = copy_into<int32_t, int32_t>(view.integers, targets.outintarray, targets.outintarraystartpos);
    } else {
        // The real array is filled even when doubles are wanted, so it needs room in both cases.
        // The doubles are widened from the same floats and gain no precision. When the second copy
        // does not fit, the real array has already been written.
        fits = copy_into<float, float>(view.reals, targets.outrealarray, targets.outrealarraystartpos);
        if (fits && targets.copytodouble) {
            fits = copy_into<float, double>(view.reals, targets.outdoublearray, targets.outdoublearraystartpos);
        }
    }
    if (!fits) fatal("MGCUVTVSD", "E-Not enough room in the output array", termination::internal_error, errmes);
}

void mgcuvtv(std::string_view caller, std::string_view csvctp, int32_t csvcno, bool copyupdatedvalues,
             std::span<float> outrealarray, int32_t outrealarraystartpos, std::span<int32_t> outintarray,
             int32_t outintarraystartpos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCUVTV"};
    kv_callinfo::call_frame frame(name);
    // copytodouble keeps its default of false, so the empty double-precision span is never looked
    // at.
    value_targets targets;
    targets.outrealarray = outrealarray;
    targets.outrealarraystartpos = outrealarraystartpos;
    targets.outintarray = outintarray;
    targets.outintarraystartpos = outintarraystartpos;
    mgcuvtvsd(caller, csvctp, csvcno, copyupdatedvalues, targets, errmes);
}

namespace {

// Filled by describe, which appends to sets; pass a new object for each quantity.
struct quantity {
    std::string name;
    std::vector<int32_t> sets;  // argument sets in order
};

// Name and argument sets of the quantity; false for an unknown kind.
bool describe(std::string_view csvctp, int32_t n, quantity& q) {
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    auto take = [&](const std::string& name, int32_t nind, const mrmgcom1::column<int32_t>& list, int32_t first) {
        q.name = name_of(name);
        for (int32_t i = 0; i < nind; ++i) q.sets.push_back(list(first + i));
    };
    // The condensed and backsolved lists hold the variables one after another.
    auto start_after = [](const mrmgcom1::column<int32_t>& counts, int32_t k) {
        // Adds up the argument counts of the variables before k. With counts 2, 0, 3 the third
        // variable starts at 1 + 2 + 0 = 3, and one without arguments takes no room in the list.
        int32_t start = 1;
        for (int32_t i = 1; i < k; ++i) start += counts(i);
        return start;
    };
    // Coefficients and "va" have a stored start in their set list; "vb" and "vc" get theirs from
    // start_after. The number n counts within the list of its own kind, so the same n can mean
    // different variables under "va", "vb" and "vc".
    if (csvctp == "cs") {
        take(m.csnam(n), m.csnind(n), m.csstn, m.csstnp(n));
    } else if (csvctp == "va") {
        take(m.vcnam(n), m.vcnind(n), m.vcstn, m.vcstnp(n));
    } else if (csvctp == "vb") {
        take(c.bvcnam(n), c.bvcnin(n), c.bvcstn, start_after(c.bvcnin, n));
    } else if (csvctp == "vc") {
        take(c.cvcnam(n), c.cvcnin(n), c.cvcstn, start_after(c.cvcnin, n));
    } else {
        return false;
    }
    return true;
}

}  // namespace

void mgcvac(std::string_view csvctp, int32_t csvcno, bool usecmpno, int32_t cmpno, const std::array<int32_t, 7>& argno,
            std::string_view sep, bool addquo, std::string& chstr, int32_t& lchstr, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCVAC"};
    kv_callinfo::call_frame frame(name);
    quantity q;
    if (!describe(csvctp, csvcno, q)) {
        fatal("MGCVAC", "E-Unexpected CSVCTP: " + std::string(csvctp), termination::internal_error, errmes);
    }
    const auto& m = mrmgcom1::vars();
    const int32_t nind = static_cast<int32_t>(q.sets.size());
    std::string text = q.name;
    std::string part(512, ' ');
    int32_t lpart = 0;
    // argno holds seven entries, hence the cap. These elements stand unless usecmpno replaces them
    // below.
    std::vector<int32_t> elements(argno.begin(), argno.begin() + std::min(nind, 7));
    bool set_list = false;
    if (usecmpno) {
        if (cmpno < 0) {
            fatal("MGCVAC", "E-Unexpected Cmpno", termination::internal_error, errmes);
        }
        std::vector<int32_t> sizes;
        // The product starts at 1, so a quantity without arguments has one component. It is kept
        // in 64 bits because the product of several set sizes can pass the 32-bit range. Sets of
        // sizes 3 and 4 give 12: cmpno 12 is accepted and 13 is refused.
        int64_t size = 1;
        for (int32_t s : q.sets) {
            sizes.push_back(m.ssz(s));
            size *= m.ssz(s);
        }
        if (cmpno == 0) {
            set_list = true;
            std::vector<std::string> stnam(m.stnam.store());
            kvagst(nind, q.sets, 1, stnam, sep, part, lpart, errmes);
        } else if (cmpno > size) {
            say("ThisName=" + q.name + ", cmpno=" + std::to_string(cmpno) + ", ThisSize=" + std::to_string(size));
            say("CSVCNO=" + std::to_string(csvcno) + ", CSVCTP=" + std::string(csvctp));
            fatal("MGCVAC", "E-CMPNO out of range", termination::internal_error, errmes);
        } else {
            // Sized to the real number of arguments before kvcnta turns the component number into
            // one element position per argument.
            elements.assign(static_cast<std::size_t>(nind), 0);
            kvcnta(cmpno, nind, sizes, elements, errmes);
        }
    }
    if (nind >= 1 && !set_list) {
        kvatc2(nind, elements, q.sets, m, pvinc3::vars(), sep, addquo, part, lpart, errmes);
    }
    const std::string tail = part.substr(0, static_cast<std::size_t>(std::max(lpart, 0)));
    // A single element gets its parentheses here. With two or more arguments, or a list of sets,
    // the text from kvatc2 or kvagst is appended just as it came. Without arguments the bare name
    // remains.
    if (nind == 1 && !set_list) {
        text += "(" + tail + ")";
    } else if (nind >= 1) {
        text += tail;
    }
    // lchstr is taken from the uncut text, so it can exceed the length of chstr; compare the two
    // before using it as an index.
    fixed::assign(chstr, text);
    lchstr = static_cast<int32_t>(text.size());
}

namespace {

// Simulation 2, step group 3 and step 4, as counted by ksinta, kmstsl and kstepa, give "I2M3S4".
// In the approximate run the same step gives "I2M3AP4", and "I2M3AP4R1" once it has been redone. A
// post-simulation job drops the first two counters: "PSJS4".
std::string dump_prefix() {
    const auto& d = mgrun1::dump();
    const auto& k = mgrun1::counters();
    std::string prefix(d.postsimjob ? "PSJ" : "I");
    if (!d.postsimjob) prefix.append(std::to_string(k.ksinta)).append("M").append(std::to_string(k.kmstsl));
    prefix.append(d.cpdoap ? "AP" : "S").append(std::to_string(k.kstepa));
    // A step done again dumps under headers of its own: the file refuses a header twice.
    if (d.cpdoap && d.redone > 0) prefix.append("R").append(std::to_string(d.redone));
    return prefix;
}

// The header is cut to 40 characters, so the parts that tell records apart must stand within them.
// The unit comes from the shared step_dump state.
void dump_one(std::string_view kind, int32_t number, const std::string& header, const std::string& name,
              std::string& errmes) {
    statement_text::write_whole(kind, number, mgrun1::dump().dumpcuvallstepsunit, header.substr(0, 40), name, false,
                                errmes);
}

}  // namespace

void mgdcuvalls(std::string_view csvctp, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGDCUVAll"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    // Built once, since the counters do not change during the loops. A letter and number follow
    // it: "I2M3S4C17" for coefficient 17, "U17" for its updated values, "V17" for variable 17.
    const std::string prefix = dump_prefix();
    if (csvctp == "cs" || csvctp == "uc") {
        const bool updated = csvctp == "uc";
        const bool pass3 = mgrun1::dump().postsimpass3;
        for (int32_t cs = 1; cs <= m.numcs; ++cs) {
            if (m.cssmch(cs) == "n") continue;
            if (updated) {
                if (m.csiufm(cs) != "y") continue;
            } else if ((pass3 ? m.cspostsim(cs) == "n" : m.cspostsim(cs) == "y") || !m.csisallocated(cs)) {
                continue;
            }
            // An updated coefficient shows the values its step's update gives, those the next step starts from.
            dump_one(csvctp, cs, prefix + (updated ? "U" : "C") + std::to_string(cs), name_of(m.csnam(cs)), errmes);
        }
    } else if (csvctp == "vc") {
        for (int32_t vc = 1; vc <= m.numvc; ++vc) {
            if (m.vcstat(vc) != "b" && m.vcstat(vc) != "c") continue;
            dump_one("vc", vc, prefix + "V" + std::to_string(vc), name_of(m.vcnam(vc)), errmes);
        }
    } else {
        fatal("MGDCUVAll", "E-Unexpected CSVCTP: " + std::string(csvctp), termination::internal_error, errmes);
    }
}
