/*
 * Works out how many components or bytes a coefficient or variable takes, and stops the run when
 * an array would be too large. argument_sets turns a kind ("cs" or "vc") and a number into set
 * numbers, set_sizes turns these into lengths, and the size routines multiply them. mgcvsizbytes
 * builds on the 64-bit count of mgcvsizi8 and feeds the byte limit test of mgtarsz2, while mgcvsiz
 * compares its 32-bit product with mgtarsz. Set sizes come from the shared tables, so the SET
 * statements must have run before. mgobsz stands apart and works on arrays that its caller passes.
 */
#include "tables/object_sizes.h"

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/release_info.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

// The object's argument sets, after the checks of its kind and number; false when the run
// was stopped.
bool argument_sets(std::string_view caller, std::string_view csvctp, int32_t csvcno, std::vector<int32_t>& sets) {
    const auto& m = mrmgcom1::vars();
    sets.clear();
    if (csvctp == "cs") {
        if (csvcno < 1 || csvcno > m.numcs) {
            termination::error_stop(caller, "E - csno out of range", termination::internal_error);
        }
        // An object's sets lie side by side in csstn. With csstnp at 7 and three arguments,
        // entries 7, 8 and 9 are read; an object without arguments leaves the list empty.
        for (int32_t i = 1; i <= m.csnind(csvcno); ++i) sets.push_back(m.csstn(m.csstnp(csvcno) + i - 1));
    } else if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > m.numvc) {
            termination::error_stop(caller, "E - vcno out of range", termination::internal_error);
        }
        for (int32_t i = 1; i <= m.vcnind(csvcno); ++i) sets.push_back(m.vcstn(m.vcstnp(csvcno) + i - 1));
    } else {
        termination::error_stop(caller, "E-bad csvctp (cs/vc)", termination::internal_error);
    }
    return true;
}

// The sizes of the sets of the object; a set whose SET statement has not run yet has none
// (a negative size): its statements are in an order the run cannot follow, as description
// files give it (a post-simulation set under an object of the main part), and the run ends.
bool set_sizes(std::string_view caller, std::string_view csvctp, int32_t csvcno, const std::vector<int32_t>& sets,
               std::vector<int32_t>& sizes) {
    const auto& m = mrmgcom1::vars();
    sizes.clear();
    for (const int32_t s : sets) {
        sizes.push_back(m.ssz(s));
        // Zero passes this test, because an empty set is a valid size.
        if (sizes.back() < 0) {
            kv_output::kv_to_out('t', 0, "\\\\n %% ", csvctp == "cs" ? "Coefficient '" : "Variable '",
                                 fixed::trim(csvctp == "cs" ? m.csnam(csvcno) : m.vcnam(csvcno)), "' of the description files ",
                                 mgbas1::description_files(), " is over set '", fixed::trim(m.stnam(s)),
                                 "', whose SET statement has not run when a statement needs its size.",
                                 "\\\\n (Run the program with description files whose statements can run in their order.)");
            termination::error_stop(caller, "E-Set size should not be negative", termination::reached_by_input);
        }
    }
    return true;
}

bool is_string_coefficient(std::string_view csvctp, int32_t csvcno) {
    // The kind is tested first, so that the number of a variable is not used as an index into the
    // coefficient column cstp.
    return csvctp == "cs" && mrmgcom1::vars().cstp(csvcno) == "s";
}

// "Coefficient " and the name, or "Variable " and the name, in 80 characters.
std::string array_description(std::string_view csvctp, int32_t csvcno) {
    const auto& m = mrmgcom1::vars();
    const std::string text = csvctp == "cs" ? "Coefficient " + m.csnam(csvcno) : "Variable " + m.vcnam(csvcno);
    return fixed::make(text, 80);
}

// The program asks for the size of its own variable csvcno, which description files that are
// not the program's (or damaged ones) may not have.
void say_not_described(std::string_view kind, int32_t csvcno, int32_t count) {
    kv_output::kv_to_out('t', 0, " %% The program's ", kind, " number ", std::to_string(csvcno), " is not among the ",
                         std::to_string(count), " of the description files ", mgbas1::description_files(),
                         ": they are not the files the program was made with, or are damaged.");
}

}  // namespace

void mgcvsizi8(std::string_view csvctp, int32_t csvcno, int64_t& size, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGCVSIZI8"};
    kv_callinfo::call_frame frame(name);
    std::vector<int32_t> sets;
    std::vector<int32_t> sizes;
    if (!argument_sets("MGCVSIZI8", csvctp, csvcno, sets) || !set_sizes("MGCVSIZI8", csvctp, csvcno, sets, sizes)) return;
    // Starting from 1 gives an object without arguments one component. Sets of 3 and 4 elements
    // give 12, and a string coefficient of length 10 over them gives 120, so for strings the
    // result counts characters.
    size = 1;
    for (const int32_t s : sizes) size *= s;
    if (is_string_coefficient(csvctp, csvcno)) size *= mrmgcom1::vars().cschlen(csvcno);
}

void mgcvsiz(std::string_view csvctp, int32_t csvcno, int32_t& size, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCVSIZ"};
    kv_callinfo::call_frame frame(name);
    std::vector<int32_t> sets;
    std::vector<int32_t> sizes;
    if (!argument_sets("MGCVSIZ", csvctp, csvcno, sets) || !set_sizes("MGCVSIZ", csvctp, csvcno, sets, sizes)) return;
    uint32_t product = 1;  // wraps as the 32-bit product does; the check below catches it
    for (const int32_t s : sizes) product *= static_cast<uint32_t>(s);
    size = static_cast<int32_t>(product);
    const auto& m = mrmgcom1::vars();
    // Coefficients and variables with one of these three states go through mgtarsz, which reports
    // an array that is too large. Its total must then equal the product formed here; over an empty
    // set both are 0.
    const bool placed = csvctp == "vc" && (m.vcstat(csvcno) == "b" || m.vcstat(csvcno) == "c" || m.vcstat(csvcno) == "B");
    if (csvctp == "cs" || placed) {
        int32_t total = 0;
        mgtarsz(static_cast<int32_t>(sizes.size()), sizes, array_description(csvctp, csvcno), total, errmes);
        if (total != size) {
            termination::error_stop("MGCVSIZ", "E-SIZE1 problem", termination::internal_error);
        }
    }
    // The string length is applied after the comparison because mgtarsz sees the set sizes alone.
    // Multiplying earlier would make the totals differ for lengths other than 1.
    if (is_string_coefficient(csvctp, csvcno)) size *= m.cschlen(csvcno);
}

void mgtarsz(int32_t ndim, const std::vector<int32_t>& dimsizes, std::string_view arraydescstring,
             int32_t& totalsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTARSZ"};
    kv_callinfo::call_frame frame(name);
    const int32_t maxint = max_int_constant("MGTARSZ", errmes);
    uint32_t product = 1;
    double wide = 1.0;
    bool too_large = false;
    // An array over an empty set has no components, whatever the sizes of its other sets.
    for (int32_t i = 1; i <= ndim; ++i) {
        // This pass has to finish before any multiplication. Sizes 65536, 65536 and 0 would
        // otherwise be marked too large at the second factor, although the array is empty.
        if (dimsizes.at(static_cast<std::size_t>(i - 1)) == 0) {
            totalsize = 0;
            return;
        }
    }
    for (int32_t i = 1; i <= ndim; ++i) {
        const int32_t d = dimsizes.at(static_cast<std::size_t>(i - 1));
        // Unsigned arithmetic is used because signed overflow is undefined. The sign test catches
        // a product that reaches the top bit, and the double catches one that wraps past it: 65536
        // times 65536 leaves 0 in product but 4294967296 in wide.
        product *= static_cast<uint32_t>(d);
        wide *= d;
        if (static_cast<int32_t>(product) < 0) too_large = true;
    }
    // The one percent margin allows for rounding in the float conversion. With maxint at
    // 2147483647, a product just above it escapes this comparison but has its top bit set, so the
    // sign test has already marked it.
    too_large = too_large || wide > static_cast<double>(static_cast<float>(maxint) * 1.01f);
    totalsize = static_cast<int32_t>(product);
    if (!too_large) return;
    totalsize = 0;
    kv_output::kv_to_out('t', 0, "\\\\n %% It seems that the array for ", fixed::trim(arraydescstring),
                         " has size\\\\n   larger than ", m_str::str_from_int(maxint),
                         ". At present KORVINE does not allow such arrays.");
    kvmanref::manreftt("kvd9.4.1.1", "[See section 4.1.1 of KVD-9.]", errmes);
    termination::error_stop("MGTARSZ", "E-One array too large", termination::ordinary_error);
}

void mgcvsizbytes(std::string_view csvctp, int32_t csvcno, int64_t& sizebytes, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCVSIZBYTES"};
    kv_callinfo::call_frame frame(name);
    int64_t count = 0;
    // For strings this count already includes the length, so it is the byte count as it stands. A
    // real coefficient with 1000 components takes 4000 bytes, or 8000 when usedoublec is set.
    mgcvsizi8(csvctp, csvcno, count, errmes);
    if (csvctp == "vc") {
        sizebytes = 4 * count;
        return;
    }
    const std::string& type = mrmgcom1::vars().cstp(csvcno);
    // A type other than these three leaves sizebytes unchanged. mgtarsz2 rejects such types before
    // it calls, and starts its own count at 0.
    if (type == "r") sizebytes = (mgbas1::vars().usedoublec ? 8 : 4) * count;
    if (type == "i") sizebytes = 4 * count;
    if (type == "s") sizebytes = count;
}

void mgtarsz2(std::string_view csvctp, int32_t csvcno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTARSZ2"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    // This test comes before argument_sets, which would report the same bad number as an internal
    // error. Here it is treated as a mismatch between the program and its description files, and
    // explained to the user.
    if (csvctp == "vc" && (csvcno < 1 || csvcno > m.numvc)) {
        say_not_described("variable", csvcno, m.numvc);
        termination::error_stop("MGTARSZ2", "E - vcno out of range", termination::reached_by_input);
    }
    std::vector<int32_t> sets;
    // The list itself is not used again. The call checks the kind and number, so that cstp can be
    // indexed next.
    if (!argument_sets("MGTARSZ2", csvctp, csvcno, sets)) return;
    if (csvctp == "cs") {
        const std::string& type = mrmgcom1::vars().cstp(csvcno);
        if (type != "r" && type != "i" && type != "s") {
            termination::error_stop("MGTARSZ2", "E-Unexpected CSTP: " + type, termination::internal_error);
        }
    }
    int64_t bytes = 0;
    mgcvsizbytes(csvctp, csvcno, bytes, errmes);
    bool too_big = false;
    int64_t limit = 0;
    // Variables have no cstp entry and are passed as type "r", which agrees with the 4 bytes per
    // component counted for them.
    kvtoobigtoa(bytes, csvctp == "cs" ? mrmgcom1::vars().cstp(csvcno) : "r", too_big, limit, errmes);
    if (!too_big) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% The array for ", array_description(csvctp, csvcno), " has size ",
                         m_str::str_from_int8(bytes), " bytes. The current",
                         "\\\\n   compiler does not allow arrays larger than ", m_str::str_from_int8(limit), " bytes.");
    termination::error_stop("MGTARSZ2", "E-One array too large", termination::ordinary_error);
}

// Objects share one list of argument sets, obstn, in which their entries follow one another. obsz
// must already have numob elements, because results are assigned in place and a short vector makes
// at throw.
void mgobsz(int32_t numob, const std::vector<int32_t>& obnind, const std::vector<int32_t>& obstn,
            const std::vector<std::string>& obinch, const std::vector<int32_t>& stsz, std::vector<int32_t>& obsz,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGOBSZ"};
    kv_callinfo::call_frame frame(name);
    // Turns the tables' numbering from 1 into vector indices, with a bounds check that throws for
    // a number outside the vector.
    const auto at = [](const auto& v, int64_t i) -> const auto& { return v.at(static_cast<std::size_t>(i - 1)); };
    int64_t p = 0;
    for (int32_t i = 1; i <= numob; ++i) {
        const int32_t narg = at(obnind, i);
        const std::string& mark = at(obinch, i);
        if (mark == "y") {
            uint32_t product = 1;  // not tested for overflow
            for (int32_t j = 1; j <= narg; ++j) product *= static_cast<uint32_t>(at(stsz, at(obstn, p + j)));
            obsz.at(static_cast<std::size_t>(i - 1)) = static_cast<int32_t>(product);
        } else if (mark == "n") {
            obsz.at(static_cast<std::size_t>(i - 1)) = 0;
        } else {
            termination::error_stop("MGOBSZ", "E-Unexpected OBINCH", termination::internal_error);
        }
        // The position moves on for objects marked "n" too, since their arguments also occupy
        // places in obstn. With 2, 1 and 3 arguments, the third object starts after p = 3 and
        // reads entries 4 to 6, whatever the marks of the first two.
        p += narg;
    }
}
