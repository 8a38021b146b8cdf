// The solution arrays of a generated simulation program's variables as one table walked by
// the same code: each variable's indices (over a set, sized when allocated, or with a fixed
// extent), the allocation of every array (`ssalvc`), the view the `mgvtp` hook hands the
// library (`ssvtp`), and the hooks of a simulating program: the coefficient store's with
// `mgvtp` bound to this store.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"

namespace variable_storage {

// A variable of the program; no indices means one component, no name a variable whose model
// name the program does not know.
struct variable {
    std::string_view name;
    std::vector<coefficient_storage::index> indices;
    bool stored = true;  // false: a number without a solution array, which no operation knows
};

// The arrays of variables 1..table.size(), unallocated at first.
class store {
public:
    explicit store(std::vector<variable> table);

    int32_t count() const { return static_cast<int32_t>(table_.size()); }
    const variable& entry(int32_t vcno) const { return table_.at(static_cast<std::size_t>(vcno - 1)); }
    bool allocated(int32_t vcno) const;
    std::span<const int64_t> extents(int32_t vcno) const;
    // The components of an allocated array, first index fastest (an unallocated one is empty).
    std::span<float> values(int32_t vcno);

    // Checks every variable's size and allocates each array not yet allocated over the
    // sets' current sizes (zeroed); an allocated array keeps its bounds.
    void ssalvc(std::string& errmes);
    // Points the single-precision slot of the variable's pointer dimension at its array.
    void ssvtp(int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, std::string& errmes);

    // Frees every allocated array.
    void ssdavc();
    // Caller names padded to ten characters ("SSVTP     "), as a program's own storage names them.
    void pad_names() { padded_ = true; }

    void reset();  // frees every array

private:
    struct array {
        bool allocated = false;
        std::vector<int64_t> extents;
        std::vector<float> values;
    };
    std::vector<variable> table_;
    std::vector<array> arrays_;
    bool padded_ = false;

    array* find(int32_t vcno);
    const array* find(int32_t vcno) const;
};

// The ten hooks of a simulating program: those of the coefficient store with mgvtp bound
// to the variable store. Both must outlive the run.
program_hooks::table hooks(coefficient_storage::store& coefficients, store& variables);

// The storage procedures the driver calls: the variables' arrays and the change arrays.
generated_program::simulation_storage procedures(coefficient_storage::store& coefficients, store& variables);

}  // namespace variable_storage
