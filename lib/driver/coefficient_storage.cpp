/*
 * Holds the arrays of a program's coefficients, numbered from 1, in one table of vectors and lends
 * raw views of them through hook functions. The mgal1cv2 hook has ssal1c size an array from the
 * current set sizes, then records the flag, size and strides in the model tables; from then on
 * mgctp can point a view at it, until ssda1c empties it. Change arrays have a separate life:
 * ssaluc makes them, ssutp shows them and ssdauc drops them. Allocation is recorded both in the
 * store and in the mrmgcom1 tables, so a change to one record has to keep the other in step.
 * Failures end the run through termination::error_stop.
 */
#include "driver/coefficient_storage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "model/string_store.h"
#include "simfiles/row_names.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace coefficient_storage {

namespace {

// Does not return, so a void method can write "return stop(...)" and the code after it may rely on
// the condition that was tested.
[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

// incfrl for an integer coefficient: truncated toward zero, held within the integer range.
int32_t integer_value(float v) {
    // NaN has to go first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // As a float, 2147483647 rounds to 2147483648, so >= catches exactly the values too large for
    // the cast. Values within range lose their fraction: 2.9 gives 2 and -2.9 gives -2.
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

// The post-simulation mark of a set, subset or coefficient; a value other than "y" or "n"
// is reported with the object's numbers and ends the run.
void post_sim_mark(const std::string& value, std::string_view what, int32_t number, std::string_view extra,
                   std::string_view error, std::string_view caller, std::string& ch, std::string& errmes) {
    // Only an accepted mark reaches ch; on the other path ch is left as the caller had it and the
    // run ends.
    if (value == "y" || value == "n") {
        fixed::assign(ch, value);
        return;
    }
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("PSIMCH=\"" + std::string(fixed::trim(value)) + "\", " + std::string(what) +
                                      "=" + std::to_string(number) + std::string(extra)));
    stop(caller, error, termination::internal_error, errmes);
}

// Refuses the run when coefficient c holds set setno's index with a fixed extent that is
// not the set's size: the model tables would record the set's size for an array of the
// fixed one.
void refuse_misfit(const coefficient& c, const index& i, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // An index with just a set or just a fixed extent cannot misfit and passes. With both, a fixed
    // extent of 5 over a set of 4 elements goes on to the message and the stop, while a set of 5
    // passes.
    if (i.fixed <= 0 || i.setno <= 0 || m.ssz(i.setno) == i.fixed) return;
    const std::string set(fixed::trim(m.stnam(i.setno)));
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("%% Set \"" + set + "\" has " + std::to_string(m.ssz(i.setno)) +
                                      " elements, but this program holds coefficient \"" + std::string(c.name) +
                                      "\" with exactly " + std::to_string(i.fixed) + " along it."));
    stop("CKFXSZ", "E-Set size does not fit the program's storage", termination::ordinary_error, errmes);
}

}  // namespace

// Largest element count whose byte count (4 a component) cannot overflow.
constexpr int64_t max_elements = (int64_t{1} << 62) - 1;

// The fixed extent wins over the set's size, and a negative size counts as 0, so the result is
// never negative. element_count relies on that, as its overflow test is written for extents of 0
// or more.
int64_t index_extent(const index& i) {
    if (i.fixed > 0) return i.fixed;
    const int32_t size = mrmgcom1::vars().ssz(i.setno);
    return size > 0 ? size : 0;
}

std::vector<int64_t> index_extents(const std::vector<index>& indices) {
    std::vector<int64_t> extents;
    for (const index& i : indices) extents.push_back(index_extent(i));
    return extents;
}

int64_t element_count(const std::vector<int64_t>& extents) {
    // Starting from 1 gives a coefficient without indices its one element.
    int64_t n = 1;
    for (int64_t e : extents) {
        // The division tests the product before it is formed, since signed overflow would be
        // undefined; the test for 0 keeps it from dividing by zero. Extents of 2^40 and 2^30 stop
        // here with -1, because 2^40 exceeds (2^63 - 1) / 2^30. Extents 3, 0, 4 give 3, 0, 0: an
        // empty array, not an error.
        if (e != 0 && n > std::numeric_limits<int64_t>::max() / e) return -1;
        n *= e;
    }
    return n > max_elements ? -1 : n;
}

// The first index runs fastest. With extents 3 and 4, element (2, 3) gives (2-1)*1 + (3-1)*3 = 7,
// counted from 0. A wrong number of indices, or one outside 1 to its extent, gives -1, so callers
// must test the result before using it as an offset.
int64_t element_position(std::span<const int64_t> extents, std::initializer_list<int32_t> at) {
    if (at.size() != extents.size()) return -1;
    int64_t pos = 0, stride = 1;
    std::size_t k = 0;
    for (const int32_t i : at) {
        if (i < 1 || i > extents[k]) return -1;
        pos += int64_t{i - 1} * stride;
        stride *= extents[k];
        ++k;
    }
    return pos;
}

// The size is read from the member table_, as the parameter has been moved from by then. This
// depends on table_ being declared before arrays_ in the class, because members are initialised in
// declaration order.
store::store(std::vector<coefficient> table) : table_(std::move(table)), arrays_(table_.size()) {}

// The ends must ascend, because range_of takes the first range whose end is not below the number.
void store::name_by_ranges(std::vector<int32_t> range_ends) { range_ends_ = std::move(range_ends); }

void store::set_updated(const std::vector<int32_t>& csnos) {
    // The vector gets one entry for each coefficient even when csnos is empty. For a table with
    // entries, an empty list therefore means that no coefficient has updates, not that the model
    // tables decide.
    updated_.assign(table_.size(), false);
    for (int32_t csno : csnos) {
        // Numbers outside the table are skipped without a message.
        if (find(csno)) updated_[static_cast<std::size_t>(csno - 1)] = true;
    }
}

// An explicit list from set_updated takes precedence over the model tables. Without one, the
// comparison with numcs keeps the lookup within the model's coefficients, as this table may hold
// more of them.
bool store::has_updates(int32_t csno) const {
    if (!find(csno)) return false;
    if (!updated_.empty()) return updated_[static_cast<std::size_t>(csno - 1)];
    const auto& m = mrmgcom1::vars();
    return csno <= m.numcs && fixed::trim(m.csiufm(csno)) == "y";
}

int32_t store::range_of(int32_t csno) const {
    if (csno < 1) return 0;
    // With ends 10 and 25, number 10 is in range 1, 11 is in range 2 and 26 is in none, which
    // gives 0.
    for (std::size_t r = 0; r < range_ends_.size(); ++r) {
        if (csno <= range_ends_[r]) return static_cast<int32_t>(r + 1);
    }
    return 0;
}

// The dispatcher's name for csno 0, the range routine's otherwise.
std::string store::caller(std::string_view name, int32_t csno) const {
    // Without ranges the name goes out unchanged, with neither number nor padding.
    if (range_ends_.empty()) return std::string(name);
    std::string s(name);
    if (const int32_t r = range_of(csno); r > 0) s += std::to_string(r);
    if (s.size() < 10) s.resize(10, ' ');
    return s;
}

// Shared bounds check of the methods that take a coefficient number; null means the number is not
// in the table. The pointer stays good for the life of the store, since arrays_ is not resized
// after construction, but the vectors inside the entry can be replaced.
store::array* store::find(int32_t csno) {
    return csno >= 1 && csno <= count() ? &arrays_[static_cast<std::size_t>(csno - 1)] : nullptr;
}

const store::array* store::find(int32_t csno) const {
    return csno >= 1 && csno <= count() ? &arrays_[static_cast<std::size_t>(csno - 1)] : nullptr;
}

bool store::allocated(int32_t csno) const {
    const array* a = find(csno);
    return a && a->allocated;
}

// The span looks into the store's own vector, so it must not be kept across a release or reset of
// this coefficient.
std::span<const int64_t> store::extents(int32_t csno) const {
    const array* a = find(csno);
    return a ? std::span<const int64_t>(a->extents) : std::span<const int64_t>();
}

std::span<float> store::reals(int32_t csno) {
    array* a = find(csno);
    return a ? std::span<float>(a->reals) : std::span<float>();
}

std::span<int32_t> store::integers(int32_t csno) {
    array* a = find(csno);
    return a ? std::span<int32_t>(a->integers) : std::span<int32_t>();
}

std::span<float> store::updates(int32_t csno) {
    array* a = find(csno);
    return a ? std::span<float>(a->updates) : std::span<float>();
}

bool store::updates_allocated(int32_t csno) const {
    const array* a = find(csno);
    return a && a->updates_allocated;
}

// Fills just the slot of the coefficient's rank, in the record that matches its element type; the
// other record stays as the caller prepared it. The pointer is raw and holds until the array is
// next emptied or assigned. Whether the array is allocated is not tested here: the mgctp hook does
// that before calling.
void store::ssctp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcipointers& cvip, std::string& errmes) {
    array* a = find(csno);
    if (!a) return stop(caller("SSCTP", 0), "E-Unexpected CSNO", termination::ordinary_error, errmes);
    const coefficient& c = table_[static_cast<std::size_t>(csno - 1)];
    // A coefficient without indices is held as one element with bounds 1..1.
    const int32_t rank = std::max<int32_t>(static_cast<int32_t>(c.indices.size()), 1);
    auto point = [&](auto& record, auto* data) {
        auto& v = record.slot(rank);
        v.data = data;
        v.rank = rank;
        for (int32_t k = 0; k < rank; ++k) {
            // A coefficient without indices has no extents but rank 1, so its single bound becomes
            // 1.
            v.upper[static_cast<std::size_t>(k)] = k < static_cast<int32_t>(a->extents.size()) ? a->extents[k] : 1;
        }
    };
    if (c.type == element::real) {
        point(cvrp, a->reals.data());
    } else {
        point(cvip, a->integers.data());
    }
}

void store::ssal1c(bool alloc, bool init, int32_t csno, std::string& errmes) {
    // Applies only when ranges are named, and comes before mgtarsz2 so that a number beyond the
    // last range is reported as such and not as a size error.
    if (!range_ends_.empty() && range_of(csno) == 0) {
        return stop(caller("SSAL1C", 0), "E-Unexpected CSNO", termination::ordinary_error, errmes);
    }
    mgtarsz2("cs", csno, errmes);
    array* a = find(csno);
    if (!a) return;
    const coefficient& c = table_[static_cast<std::size_t>(csno - 1)];
    if (alloc) {
        if (a->allocated) {
            termination::error_stop(caller("SSAL1C", csno), errmes, termination::allocation_error, 5014);
        }
        // The misfit check comes before any memory is requested, and the first index that does not
        // fit ends the run.
        for (const index& i : c.indices) refuse_misfit(c, i, errmes);
        std::vector<int64_t> extents = index_extents(c.indices);
        const int64_t n = element_count(extents);
        if (n < 0) termination::error_stop(caller("SSAL1C", csno), errmes, termination::allocation_error, 5014);
        try {
            if (c.type == element::real) {
                // New elements start at zero, which is what they keep when no initial value is
                // applied below.
                a->reals.assign(static_cast<std::size_t>(n), 0.0f);
            } else {
                a->integers.assign(static_cast<std::size_t>(n), 0);
            }
        } catch (const std::exception&) {  // no memory, or more than a vector holds
            termination::error_stop(caller("SSAL1C", csno), errmes, termination::allocation_error, 5014);
        }
        // The shape and the flag are set only once the elements exist, so a marked array has
        // storage that matches its extents.
        a->extents = std::move(extents);
        a->allocated = true;
    }
    // This step also serves calls with alloc false, which refill an array that already exists.
    // When incflg is off nothing is written: a new array keeps its zeros and an old one its
    // values.
    if (!init || !a->allocated || !mgincf::vars().incflg) return;
    const float v = mgincf::vars().incfrl;
    if (c.type == element::real) {
        std::fill(a->reals.begin(), a->reals.end(), v);
    } else {
        std::fill(a->integers.begin(), a->integers.end(), integer_value(v));
    }
}

// The model tables' flag decides, not the store's own: when it is clear the call does nothing. A
// number outside this table still gets its model flag cleared.
void store::ssda1c(int32_t csno, std::string&) {
    auto& allocated = mrmgcom1::vars().csisallocated(csno);
    if (!allocated) return;
    // The change array stays (ssdauc frees it).
    if (array* a = find(csno)) {
        a->allocated = false;
        a->extents = {};
        a->reals = {};
        a->integers = {};
    }
    allocated = false;
}

void store::ssaluc(std::string& errmes) {
    auto& m = mrmgcom1::vars();
    const int32_t numcs = m.numcs;
    // Reads the model tables' marks directly, unlike has_updates, which a list from set_updated
    // can override. The two can differ, so the arrays made and the flags set below need not cover
    // the same coefficients.
    const auto updated = [&](int32_t csno) { return csno >= 1 && csno <= numcs && fixed::trim(m.csiufm(csno)) == "y"; };
    for (int32_t csno = 1; csno <= count(); ++csno) {
        if (!has_updates(csno)) continue;
        array& a = arrays_[static_cast<std::size_t>(csno - 1)];
        // Makes a repeated call harmless to existing changes: an array already present is neither
        // resized nor zeroed, even if a set's size has changed since.
        if (a.updates_allocated) continue;
        const coefficient& c = table_[static_cast<std::size_t>(csno - 1)];
        std::vector<int64_t> extents = index_extents(c.indices);
        const int64_t n = element_count(extents);
        if (n < 0) termination::error_stop(caller("SSALUC", csno), errmes, termination::allocation_error, 5014);
        try {
            // Change arrays are single precision whatever the coefficient's own element type,
            // which is why ssutp needs only the real record.
            a.updates.assign(static_cast<std::size_t>(n), 0.0f);
        } catch (const std::exception&) {  // no memory, or more than a vector holds
            termination::error_stop(caller("SSALUC", csno), errmes, termination::allocation_error, 5014);
        }
        a.update_extents = std::move(extents);
        a.updates_allocated = true;
    }
    for (int32_t csno = 1; csno <= numcs; ++csno) {
        if (updated(csno)) m.csucisallocated(csno) = true;
    }
}

void store::ssutp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, std::string& errmes) {
    array* a = find(csno);
    // Having no updates is an error here, while having updates without storage yet is not; that
    // case is handled below with an empty view.
    if (!a || !has_updates(csno)) {
        return stop(caller("SSUTP", csno), "E-Unexpected CSNO", termination::ordinary_error, errmes);
    }
    const coefficient& c = table_[static_cast<std::size_t>(csno - 1)];
    const int32_t rank = std::max<int32_t>(static_cast<int32_t>(c.indices.size()), 1);
    auto& v = cvrp.slot(rank);
    v.rank = rank;
    if (!a->updates_allocated) {
        // No storage yet: a view without elements, never a dangling one.
        v.data = nullptr;
        // Upper bounds of 0 make a loop from 1 to the bound run no times, so the null pointer is
        // not followed.
        v.upper.fill(0);
        return;
    }
    v.data = a->updates.data();
    for (int32_t k = 0; k < rank; ++k) {
        // Uses the extents saved by ssaluc rather than the coefficient's own, because the two
        // arrays are allocated at different times and the set sizes may have changed in between.
        v.upper[static_cast<std::size_t>(k)] =
            k < static_cast<int32_t>(a->update_extents.size()) ? a->update_extents[static_cast<std::size_t>(k)] : 1;
    }
}

void store::ssdauc() {
    for (array& a : arrays_) {
        a.updates_allocated = false;
        a.update_extents = {};
        a.updates = {};
    }
    auto& m = mrmgcom1::vars();
    // The flags are cleared over the model's count, not the store's, to match ssaluc, which sets
    // them over the same range.
    for (int32_t csno = 1; csno <= m.numcs; ++csno) m.csucisallocated(csno) = false;
}

void store::check_fixed_sets(int32_t setno, std::string& errmes) const {
    for (const coefficient& c : table_) {
        for (const index& i : c.indices) {
            // Indices over other sets are passed over, so the check can run as soon as this one
            // set has its size.
            if (i.setno == setno) refuse_misfit(c, i, errmes);
        }
    }
}

// The table, the range names, the set_updated list and the model tables' allocation flags all stay
// as they are; only the store's arrays go back to their initial state.
void store::reset() {
    for (array& a : arrays_) a = array();
}

namespace {

// A string coefficient's characters: its run of the character store of its part, from its
// first character to the store's end, numbered from 1.
void string_view_of(int32_t csno, mgbas1::tpcscpointers& cscp) {
    const auto& m = mrmgcom1::vars();
    // The mark "n" selects the pvinc4 store; any other value selects the one in psimmod2. The
    // first position read below is meaningful only within the store chosen here.
    auto& chars = fixed::trim(m.cspostsim(csno)) == "n" ? pvinc4::vars().chcsmem : psimmod2::vars().chcsmemps;
    const int64_t first = m.cschwkst(csno);
    const int64_t size = chars.size();
    auto& v = cscp.pcvalues1;
    v.rank = 1;
    v.upper.fill(1);
    if (first < 1 || first > size) {
        // A run that starts beyond the store (an empty string coefficient at its end) has no characters.
        v.data = nullptr;
        v.upper[0] = 0;
        return;
    }
    v.data = &chars(first);
    // Both ends count: a run from position 5 in a store of 12 characters has 12 - 5 + 1 = 8.
    v.upper[0] = size - first + 1;
}

}  // namespace

// The lambdas that use the arrays capture this store by pointer, so it must not be moved or
// destroyed while the table is in use.
program_hooks::table store::hooks() {
    program_hooks::table t;
    t.mgctp = [this](int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
                     mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
        // All four records are reset first, since just one of them is filled afterwards; otherwise
        // a record reused from an earlier coefficient could keep its old pointer.
        mgbas1::mginitspv3(cvrp, errmes);
        mgbas1::mginitdpv3(cvdp, errmes);
        mgbas1::mginitipv3(cvip, errmes);
        mgbas1::mginitcp(cscp, errmes);
        const auto& m = mrmgcom1::vars();
        if (!m.csisallocated(csno)) {
            kv_output::kv_to_out('t', 0, m_str::str("\\\\n %% Coeff number "), m_str::str(std::to_string(csno)),
                                 m_str::str(" \"" + std::string(fixed::trim(m.csnam(csno))) +
                                            "\" is not allocated yet are about to use it.\\\\n"));
            // The storage follows the coefficients each statement lists in the description files
            // (CSRI): a program meets one unallocated only where the files are not its own.
            kv_output::kv_to_out('t', 0,
                                 " %% The coefficients the statements list (header CSRI of the auxiliary table file) do "
                                 "not hold it there, or no statement before gives it values: the description files "
                                 "beside the program are not the files it was made with, or are damaged.");
            fixed::assign(errmes, "E-Coeff not allocated");
            termination::error_stop(range_ends_.empty() ? "MGCTP" : "MGCTP ", errmes, termination::reached_by_input);
        }
        // String coefficients leave before ssctp, because the store's arrays hold only reals and
        // integers.
        if (fixed::trim(m.cstp(csno)) == "s") return string_view_of(csno, cscp);
        ssctp(csno, cvrp, cvip, errmes);
    };
    t.mgal1cv2 = [this](bool alloc, bool init, int32_t csno, std::string& errmes) {
        auto& m = mrmgcom1::vars();
        if (!alloc) {
            // Without alloc the call can only refill, so the array must exist already.
            if (!m.csisallocated(csno)) {
                fixed::assign(errmes, "E-Expect CSNO to be allocated");
                termination::error_stop("MGAL1CV2", errmes, termination::internal_error);
            }
            ssal1c(false, init, csno, errmes);
            return;
        }
        // A repeated allocation is a quiet no-op here, and init is then ignored too. Calling
        // ssal1c for an allocated array would end the run instead.
        if (m.csisallocated(csno)) return;
        ssal1c(true, init, csno, errmes);
        // ssal1c sets only the store's flag. This one is what mgctp tests and ssda1c goes by, so
        // it is set after the allocation has succeeded.
        m.csisallocated(csno) = true;
        int64_t size = 0;
        mgcvsizi8("cs", csno, size, errmes);
        m.cssize(csno) = size;
        auto& dim = m.csdim(csno);
        auto& mult = m.csmult(csno);
        const int32_t nind = m.csnind(csno);
        for (int32_t k = 1; k <= lengths::mmind; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            if (k <= nind) {
                // The coefficient's set numbers lie one after another in csstn, from position
                // csstnp(csno).
                dim[i] = m.ssz(m.csstn(m.csstnp(csno) + k - 1));
                // Each stride is the previous stride times the previous size, widened first so
                // that the product is formed in 64 bits. Sizes 3, 4, 5 give strides 1, 3, 12.
                mult[i] = k == 1 ? 1 : int64_t{dim[i - 1]} * mult[i - 1];
            } else {
                dim[i] = 1;
                // Unused dimensions have size 1 and repeat the last real stride, 12 in that
                // example, or 1 for a coefficient without indices. Their index can only be 1, so
                // they add nothing to a position.
                mult[i] = nind > 0 ? mult[static_cast<std::size_t>(nind - 1)] : 1;
            }
        }
    };
    t.mgal1c = [](int32_t csno, std::string& errmes) { ::mgal1cv2(true, true, csno, errmes); };
    t.mgda1c = [this](int32_t csno, std::string& errmes) { ssda1c(csno, errmes); };
    t.mgutp = [this](int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
                     std::string& errmes) {
        mgbas1::mginitspv3(cvrp, errmes);
        mgbas1::mginitdpv3(cvdp, errmes);
        ssutp(csno, cvrp, errmes);
    };
    // No variables here (variable_storage binds mgvtp): the view stays at its placeholders.
    t.mgvtp = [](int32_t, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp, mgbas1::tpcsvcipointers& cvip,
                 mgbas1::tpcscpointers& cscp, std::string& errmes) {
        mgbas1::mginitspv3(cvrp, errmes);
        mgbas1::mginitdpv3(cvdp, errmes);
        mgbas1::mginitipv3(cvip, errmes);
        mgbas1::mginitcp(cscp, errmes);
    };
    t.mrsstp = [](int32_t setno, std::string& ch, std::string& errmes) {
        // Returns before the table is read, as numbers of 0 or less have no entry to look up.
        if (setno <= 0) return fixed::assign(ch, "n");
        post_sim_mark(mrmgcom1::vars().stpostsim(setno), "SETNO", setno, "", "E-Invalid value for STPOSTSIM", "MRSSTP", ch, errmes);
    };
    // A number of 0 or less names no object of the post-simulation part.
    t.mrsssp = [](int32_t ssno, std::string& ch, std::string& errmes) {
        if (ssno <= 0) return fixed::assign(ch, "n");
        const auto& m = mrmgcom1::vars();
        const std::string sets = "\\\\nLitSetNo=" + std::to_string(m.ssltsn(ssno)) +
                                 ", BigSetNo=" + std::to_string(m.ssbgsn(ssno));
        post_sim_mark(m.sspostsim(ssno), "SSNO", ssno, sets, "E-Invalid value for SSPOSTSIM", "MRSSSP", ch, errmes);
    };
    t.mrscsp = [](int32_t csno, std::string& ch, std::string& errmes) {
        if (csno <= 0) return fixed::assign(ch, "n");
        post_sim_mark(mrmgcom1::vars().cspostsim(csno), "CSNO", csno, "", "E-Invalid value for CSPOSTSIM", "MRSCSP", ch, errmes);
    };
    // Rows of the condensed system, named from the run's own tables.
    t.kveqn1 = [](int32_t eqnum, std::string& text, int32_t& ltext, std::string& errmes) {
        kveqn0(eqnum, text, ltext, errmes);
    };
    return t;
}

}  // namespace coefficient_storage
