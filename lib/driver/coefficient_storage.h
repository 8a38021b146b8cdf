// The coefficient storage of a generated program as one table walked by the same code:
// each coefficient's element type and indices (over a set, sized when allocated, or with a
// fixed extent), the change arrays of the coefficients a simulation updates, the storage
// procedures the hooks forward to (`ssctp`, `ssal1c`, `ssda1c`, `ssutp`), and the ten hooks
// themselves, bound to the storage.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/pointer_records.h"
#include "tables/program_hooks.h"

namespace coefficient_storage {

enum class element { real, integer };

// One index of a coefficient's array: over set `setno`, with the set's size when the array
// is allocated; or with the fixed extent `fixed`. An index with both is stored with the
// fixed extent while the formulas step through it with the set's size, so the set must
// have exactly that many elements (`check_fixed_sets` before the statements that step
// through it; every allocation refuses it too, whichever path allocates).
struct index {
    int32_t setno = 0;
    int32_t fixed = 0;
};

// The extent an index has when an array is allocated: the fixed extent, else the set's
// size (0 for a set not yet sized).
int64_t index_extent(const index& i);
// The extents of these indices, each as index_extent gives it.
std::vector<int64_t> index_extents(const std::vector<index>& indices);
// The element count of the extents, or -1 when it is too large to ask for (4 bytes an
// element). Shared by the coefficient and variable stores.
int64_t element_count(const std::vector<int64_t>& extents);
// The column-major position (from 0) of element (i, j, ...) (each from 1) of an array of
// these extents, or -1 when the indices do not fit them.
int64_t element_position(std::span<const int64_t> extents, std::initializer_list<int32_t> at);

// A coefficient of the program; no indices means one element. A program that does not know
// the model's name of a coefficient gives it a name of its own for its messages (`named` false).
struct coefficient {
    std::string_view name;
    element type = element::real;
    std::vector<index> indices;
    bool named = true;
};

// The arrays of coefficients 1..table.size(), unallocated at first.
class store {
public:
    explicit store(std::vector<coefficient> table);

    int32_t count() const { return static_cast<int32_t>(table_.size()); }
    const coefficient& entry(int32_t csno) const { return table_.at(static_cast<std::size_t>(csno - 1)); }
    bool allocated(int32_t csno) const;
    // The extent of each index of an allocated array (empty when unallocated).
    std::span<const int64_t> extents(int32_t csno) const;
    // The elements of an allocated array, column-major (an unallocated one is empty).
    std::span<float> reals(int32_t csno);
    std::span<int32_t> integers(int32_t csno);
    // The change array of an updated coefficient, shaped like the coefficient, column-major
    // (empty until ssaluc allocates it).
    std::span<float> updates(int32_t csno);
    bool updates_allocated(int32_t csno) const;

    // The storage procedures of the hooks.
    void ssctp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcipointers& cvip, std::string& errmes);
    void ssal1c(bool alloc, bool init, int32_t csno, std::string& errmes);
    void ssda1c(int32_t csno, std::string& errmes);
    // The change arrays of every coefficient the model tables mark updated (csiufm "y"),
    // over the sets' current sizes and zeroed; one already allocated keeps its shape and
    // values. Every coefficient marked updated is then flagged in csucisallocated.
    void ssaluc(std::string& errmes);
    // Points the single-precision slot of the coefficient's pointer dimension at its change
    // array; a coefficient that is not updated ends the run. An unallocated array is shown
    // with no elements.
    void ssutp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, std::string& errmes);

    // Frees every change array and clears csucisallocated of coefficients 1..numcs.
    void ssdauc();

    // Names the storage procedures as those of a program whose storage is cut into ranges
    // of coefficient numbers (range r ends at range_ends[r - 1]): a number beyond the last
    // range stops the dispatchers with "E-Unexpected CSNO" before any size check, every
    // caller name is padded to ten characters, the range routines' with their range's
    // number ("SSAL1C2   "), and the view hook is "MGCTP ".
    void name_by_ranges(std::vector<int32_t> range_ends);
    // Only these coefficients have change arrays (ssaluc, ssdauc, ssutp); by default those
    // that the model tables mark updated. The flags follow the model tables either way.
    void set_updated(const std::vector<int32_t>& csnos);
    bool has_updates(int32_t csno) const;

    // Refuses the run, before the statement that steps through it, when set setno does not
    // have the fixed extent that the storage gives an index over it.
    void check_fixed_sets(int32_t setno, std::string& errmes) const;

    // The ten hooks bound to this store; it must outlive the run.
    program_hooks::table hooks();

    void reset();  // frees every array and every change array

private:
    struct array {
        bool allocated = false;
        std::vector<int64_t> extents;
        std::vector<float> reals;
        std::vector<int32_t> integers;
        bool updates_allocated = false;
        std::vector<int64_t> update_extents;
        std::vector<float> updates;
    };
    std::vector<coefficient> table_;
    std::vector<array> arrays_;
    std::vector<int32_t> range_ends_;
    std::vector<bool> updated_;  // empty: the model tables decide

    int32_t range_of(int32_t csno) const;  // 0 outside every range
    std::string caller(std::string_view name, int32_t csno) const;

    array* find(int32_t csno);
    const array* find(int32_t csno) const;
};

}  // namespace coefficient_storage
