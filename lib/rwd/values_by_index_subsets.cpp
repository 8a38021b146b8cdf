/*
 * Copies values between a full array and a compact vector holding a part of it, folds arguments
 * seven and up into one index, and loads caller values into a variable. mgtricss checks the
 * request and picks the element types; copy_values or copy_strings then supplies the move, and
 * walk calls it with a pair of positions for each element. Subset chains are applied inside walk
 * through through_chain, so both copy directions use the same mapping. The mgca7 functions share
 * combined_index and do not touch the values themselves.
 */
#include "rwd/values_by_index_subsets.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/array_helpers.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "model/argument_sets.h"
#include "rwd/values_by_index.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

// Sizes the counters in walk. mgtricss refuses a larger bignumdims before walk can index past
// them.
constexpr int32_t max_big_dims = 9;

// Does not return, which lets the void functions here write "return internal(...)" as a plain
// exit.
[[noreturn]] void internal(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// Walks the part in column order (dimension 1 fastest) and calls move(compact, big) with the
// 0-based compact position and full-array position of every element.
template <class Move>
void walk(int32_t bignumdims, const fifteen_i8& dimsmall, const tricss_full& full, const tricss_chains& chains,
          int64_t big_size, Move move) {
    // ssmpsk holds the chains of the dimensions one after another, so each start is the sum of the
    // lengths before it. For nssmap = {2, 0, -1} the starts are 0, 2 and 2, and three entries are
    // needed. The sign tells the kind of step, so the length is its absolute value.
    std::array<int64_t, 15> first_entry{};
    int64_t entries = 0;
    for (int32_t d = 0; d < 15; ++d) {
        first_entry[d] = entries;
        entries += std::abs(chains.nssmap[d]);
    }
    if (entries > static_cast<int64_t>(chains.ssmpsk.size())) {
        internal("MGTRICSS", "E-DMPSK problem");
    }
    int64_t count = 1;
    for (int32_t d = 0; d < max_big_dims; ++d) count *= dimsmall[d];
    // An extent of 0 makes the part empty, and nothing is moved.
    if (count <= 0) return;
    std::array<int64_t, max_big_dims> k{};
    k.fill(1);
    std::vector<int64_t> index(static_cast<std::size_t>(std::max(bignumdims, 1)), 1);
    std::string err;
    for (int64_t c = 0; c < count; ++c) {
        for (int32_t d = 0; d < bignumdims; ++d) {
            const int64_t q = through_chain(k[d], chains.nssmap[d], chains.ssmpsk.data() + first_entry[d]);
            // The start and the chained position both count from 1, so one is taken off. A start
            // of 1 leaves q as it is; a fixed element with start 4 and q = 1 gives index 4.
            index[d] = full.bigstposarray[d] + q - 1;
        }
        int64_t position = 1;
        kvarrposi8(bignumdims, index, std::span<const int64_t>(full.dimbigarray.data(), 15), position, err);
        // Chained positions come from table data and are not bounded by the extents of the part,
        // so the final position is tested for each element before move uses it.
        if (position < 1 || position > big_size) {
            internal("MGTRICSS", "E-Position outside the array");
        }
        move(c, position - 1);
        // Counts like an odometer: a dimension that passes its extent returns to 1 and carries
        // into the next. Extents 2 and 3 give (1,1), (2,1), (1,2), (2,2) and so on, in step with
        // the compact position c. The bound on d is tested first, so the carry out of the last
        // dimension ends the loop.
        for (int32_t d = 0; d < max_big_dims && ++k[d] > dimsmall[d]; ++d) k[d] = 1;
    }
}

// One body serves both directions and all numeric pairs. The casts convert between precisions, so
// moving double values into a float side rounds them.
template <class Small, class Big>
void copy_values(bool to_big, std::span<Small> compact, std::span<Big> big, int32_t bignumdims,
                 const fifteen_i8& dimsmall, const tricss_full& full, const tricss_chains& chains) {
    walk(bignumdims, dimsmall, full, chains, static_cast<int64_t>(big.size()), [&](int64_t c, int64_t b) {
        if (to_big)
            big[b] = static_cast<Big>(compact[c]);
        else
            compact[c] = static_cast<Small>(big[b]);
    });
}

void copy_strings(bool to_big, std::span<char> compact, const tricss_full& full, int32_t bignumdims,
                  const fifteen_i8& dimsmall, const tricss_chains& chains) {
    const int64_t len = full.lenstringstotransfer;
    const int64_t stored = full.lenstringsinmemory;
    // The characters to move must lie within one stored string. With 12 stored and charstpos 5, a
    // length of 8 ends at 12 and fits, while 9 would run into the next string.
    if (full.charstpos < 1 || full.charstpos + len - 1 > stored) return internal("MGTRICSS", "E-CHARSTPOS problem");
    // walk counts in whole strings, so its bound is the number of strings and not of characters.
    // The test on stored avoids a division by zero.
    const int64_t strings = stored > 0 ? static_cast<int64_t>(full.chararr.size()) / stored : 0;
    walk(bignumdims, dimsmall, full, chains, strings, [&](int64_t c, int64_t b) {
        // The compact side packs strings at the transferred length, the full side at the stored
        // length. Characters outside the window keep their values when strings go to the full
        // array.
        char* small_chars = compact.data() + c * len;
        char* big_chars = full.chararr.data() + b * stored + full.charstpos - 1;
        for (int64_t i = 0; i < len; ++i) {
            if (to_big)
                big_chars[i] = small_chars[i];
            else
                small_chars[i] = big_chars[i];
        }
    });
}

// The declared size of the vector in use must hold the part.
bool vector_holds(std::string_view act, int64_t size, int64_t declared, std::string_view dname,
                  std::string_view relevant_name, std::string& errmes) {
    // False makes mgtricss leave before any value is moved.
    if (declared >= size) return true;
    kv_output::kv_to_out('t', 0, "SIZE=" + std::to_string(size) + ", RelevantSize=" + std::to_string(declared));
    if (act == "f" && dname != "?")
        incpar(size, declared, relevant_name, errmes);
    else
        internal("MGTRICSS", "E-DSVECT/DSIVECT/DSCVECT problem");
    return false;
}

// Gives the position from 1 among the sets from the seventh on, first index fastest. For n = 8
// with set sizes 5 and 3, indices (2, 3) give 2 + (3-1)*5 = 12. indices must hold n - 6 entries,
// as the mgca7 functions pass.
int32_t combined_index(int32_t n, std::string_view csvctp, int32_t csvcno, std::span<const int32_t> indices) {
    const std::string routine = "MGCA7" + std::to_string(n);
    std::string err;
    int32_t nind = 0;
    pvinc5::fifteen sets{};
    pvinc5::getfullargsetno(csvctp, csvcno, nind, sets, err);
    // A differing argument count just prints the warning; the position is still computed from the
    // sets found.
    if (nind != n)
        kv_output::kv_to_out('t', 0, "** " + routine + ". Expect NIND=" + std::to_string(n) +
                                         " but found NIND=" + std::to_string(nind) +
                                         ". Please tell KORVINE developers. **");
    std::vector<int32_t> sizes;
    for (int32_t d = 7; d <= n; ++d) {
        const int32_t s = sets[static_cast<std::size_t>(d - 1)];
        // An argument without a set number counts as size 1, so it does not stretch the later
        // strides.
        sizes.push_back(s > 0 ? mrmgcom1::vars().ssz(s) : 1);
    }
    int32_t position = 1;
    kvarrposi4(n - 6, indices, sizes, position, err);
    return position;
}

}  // namespace

void mgtricss(std::string_view act, int32_t bignumdims, tricss_compact& compact, const fifteen_i8& dimsmallarray,
              tricss_full& full, const tricss_chains& chains, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTRICSS"};
    kv_callinfo::call_frame frame(name);
    // The flags are added as 0 or 1, so none set and several set are both refused.
    if (full.usesinglearr + full.usedoublearr + full.useintarr + full.usechararr != 1)
        return internal("MGTRICSS", "E-Logicals problem");
    int64_t size = 1;
    for (const int64_t e : dimsmallarray) size *= e;
    // For strings the compact vector is measured in characters: 6 strings of 8 characters need 48.
    if (full.usechararr) size *= full.lenstringstotransfer;
    int64_t declared = 0;
    std::string_view relevant = "?";
    // The order matches the dispatch at the end: integer and character arrays take their own
    // vector, and usesdvect matters just for real values. Both places must agree, or the size
    // checked would be that of another vector.
    if (full.useintarr) {
        declared = static_cast<int64_t>(compact.sivect.size()), relevant = compact.diname;
    } else if (full.usechararr) {
        declared = static_cast<int64_t>(compact.scvect.size()), relevant = compact.dcname;
    } else if (compact.usesdvect) {
        declared = static_cast<int64_t>(compact.sdvect.size()), relevant = compact.ddname;
    } else {
        declared = static_cast<int64_t>(compact.svect.size()), relevant = compact.dname;
    }
    if (!vector_holds(act, size, declared, compact.dname, relevant, errmes)) return;
    for (int32_t d = 0; d < 15; ++d) {
        // The part must end within the full extent: with extent 10 and start 10, an extent of 1
        // fits and 2 does not. All fifteen dimensions are tested, also those beyond bignumdims.
        if (full.dimbigarray[d] < full.bigstposarray[d] + dimsmallarray[d] - 1)
            return internal("MGTRICSS", "E-BS,DS,DB problem");
        // A start after 1 stands for one fixed element, so it goes with a part extent of 1.
        if (full.bigstposarray[d] > 1 && dimsmallarray[d] != 1) return internal("MGTRICSS", "E-BS,DS problem");
    }
    if (act != "t" && act != "f") return internal("MGTRICSS", "E-ACT problem");
    if (bignumdims > max_big_dims) return internal("MGTRICSS", "E-Not implemented for BigNumDims>9");
    const bool to_big = act == "t";
    if (full.usechararr) return copy_strings(to_big, compact.scvect, full, bignumdims, dimsmallarray, chains);
    if (full.useintarr)
        return copy_values(to_big, compact.sivect, full.intarr, bignumdims, dimsmallarray, full, chains);
    // The precision of the compact side is independent of that of the full array, which gives four
    // pairings for real values.
    if (full.usesinglearr) {
        if (compact.usesdvect)
            return copy_values(to_big, compact.sdvect, full.singlearr, bignumdims, dimsmallarray, full, chains);
        return copy_values(to_big, compact.svect, full.singlearr, bignumdims, dimsmallarray, full, chains);
    }
    if (compact.usesdvect)
        return copy_values(to_big, compact.sdvect, full.doublearr, bignumdims, dimsmallarray, full, chains);
    copy_values(to_big, compact.svect, full.doublearr, bignumdims, dimsmallarray, full, chains);
}

// The first argument of combined_index must be six more than the number of indices in the array,
// here 8 for two. The longer forms below keep the same relation.
int32_t mgca78(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8) {
    const std::array<int32_t, 2> i{i7, i8};
    return combined_index(8, csvctp, csvcno, i);
}

int32_t mgca79(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9) {
    const std::array<int32_t, 3> i{i7, i8, i9};
    return combined_index(9, csvctp, csvcno, i);
}

int32_t mgca710(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9, int32_t i10) {
    const std::array<int32_t, 4> i{i7, i8, i9, i10};
    return combined_index(10, csvctp, csvcno, i);
}

int32_t mgca711(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9, int32_t i10,
                int32_t i11) {
    const std::array<int32_t, 5> i{i7, i8, i9, i10, i11};
    return combined_index(11, csvctp, csvcno, i);
}

int32_t mgca712(std::string_view csvctp, int32_t csvcno, int32_t i7, int32_t i8, int32_t i9, int32_t i10,
                int32_t i11, int32_t i12) {
    const std::array<int32_t, 6> i{i7, i8, i9, i10, i11, i12};
    return combined_index(12, csvctp, csvcno, i);
}

void mg1datcv(std::string_view caller, std::string_view csvctp, int32_t csvcno, std::span<const float> inrealarray,
              int64_t inrealarraystartpos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MG1DATCV"};
    kv_callinfo::call_frame frame(name);
    if (caller != "mg") return internal("MG1DATCV", "E-Unexpected CALLER: " + std::string(caller));
    if (csvctp == "cs") return internal("MG1DATCV", "E-Do not expect Coeff here");
    if (csvctp != "vc") return internal("MG1DATCV", "E-Unexpected CSVCTP:" + std::string(csvctp));
    mgbas1::tpcsvcrpointers cvrp;
    mgbas1::tpcsvcdpointers cvdp;
    mgbas1::tpcsvcipointers cvip;
    mgbas1::tpcscpointers cscp;
    mgvtp(csvcno, cvrp, cvdp, cvip, cscp, errmes);
    // The values go through the single-precision view, so a run that stores variables in double
    // precision is refused.
    if (mgbas1::vars().usedoublev) return internal("MG1DATCV", "E-Expect UseDoubleV to be false here");
    const int32_t nind = mrmgcom1::vars().vcnind(csvcno);
    if (nind > 7) return internal("MG1DATCV", "E-Not implemented NIND>7 here");
    // A variable without arguments is reached through the one-dimensional slot.
    const mgbas1::view<float>& v = cvrp.slot(std::max(nind, 1));
    int64_t total = 1;
    for (int32_t d = 1; d <= std::max(nind, 1); ++d) total *= v.extent(d);
    // The start counts from 1: 6 values from position 3 need an array of at least 8. The test
    // comes before the first write, so a short array leaves the variable unchanged.
    if (static_cast<int64_t>(inrealarray.size()) < total + inrealarraystartpos - 1)
        return internal("MG1DATCV", "E-Not enough values in InRealArray");
    if (total < 1) return;
    for (int64_t i = 0; i < total; ++i) v.data[i] = inrealarray[static_cast<std::size_t>(inrealarraystartpos - 1 + i)];
}
