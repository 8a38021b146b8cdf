/*
 * Builds the coefficient and variable tables and compares the fixed extents in them with the set
 * sizes of the model tables in mrmgcom1::vars(). The check either runs over both tables at once
 * through check_fixed_extents, or just before allocation, where hooks() and procedures() wrap the
 * driver's own functions and call them afterwards. Set sizes have to be in the model tables by
 * then, because an unknown size passes unchecked. A mismatch prints a message and ends in
 * termination::error_stop.
 */
#include "ormasim/storage.h"

#include <array>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace ormasim {

namespace {

// "C00NNN" for a coefficient whose name the storage does not know.
std::string_view stored_name(int32_t csno) {
    // The returned views point into this vector, so it is filled once and then left alone. Number
    // 7 is "C00007" at position 6.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int32_t c = 1; c <= coefficient_count; ++c) {
            std::array<char, 16> b{};
            std::snprintf(b.data(), b.size(), "C%05d", static_cast<int>(c));
            n.emplace_back(b.data());
        }
        return n;
    }();
    const std::string_view known = coefficient_name(csno);
    return known.empty() ? std::string_view(names[static_cast<std::size_t>(csno - 1)]) : known;
}

// Refuses a fixed extent of an object's storage that the set the model tables give that
// argument does not have (a size still unknown passes).
void check_fixed(const std::vector<coefficient_storage::index>& indices, std::string_view kind, std::string_view name,
                 int32_t nind, const std::function<int32_t(int32_t)>& argument_set, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // Stops at the shorter of the stored shape and the model's argument count, so neither side is
    // read past its end.
    for (std::size_t k = 0; k < indices.size() && static_cast<int32_t>(k) < nind; ++k) {
        const coefficient_storage::index& i = indices[k];
        if (i.fixed <= 0 || i.setno > 0) continue;  // a set index is sized by its set
        const int32_t setno = argument_set(static_cast<int32_t>(k));
        if (setno <= 0 || setno > m.numst) continue;
        const int32_t size = m.ssz(setno);
        // An extent of 2 passes against a set size of 2 or -1 and is refused against 3.
        if (size < 0 || size == i.fixed) continue;
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("%% Set \"" + std::string(fixed::trim(m.stnam(setno))) + "\" has " +
                                          std::to_string(size) + " elements, but this program holds " +
                                          std::string(kind) + " \"" + std::string(fixed::trim(name)) +
                                          "\" with exactly " + std::to_string(i.fixed) + " along it."));
        fixed::assign(errmes, "E-Set size does not fit the program's storage");
        termination::error_stop("CKFXSZ", errmes, termination::ordinary_error);
    }
}

void check_coefficient(const coefficient_storage::coefficient& c, int32_t csno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (csno > m.numcs) return;
    // csstnp gives the place of the first argument's set in csstn, and k counts from 0, so
    // argument k is at csstnp + k.
    check_fixed(c.indices, "coefficient", m.csnam(csno), m.csnind(csno),
                [&m, csno](int32_t k) { return m.csstn(m.csstnp(csno) + k); }, errmes);
}

void check_variable(const variable_storage::variable& v, int32_t vcno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (!v.stored || vcno > m.numvc) return;
    check_fixed(v.indices, "variable", m.vcnam(vcno), m.vcnind(vcno),
                [&m, vcno](int32_t k) { return m.vcstn(m.vcstnp(vcno) + k); }, errmes);
}

const std::vector<coefficient_storage::coefficient>& table() {
    static const std::vector<coefficient_storage::coefficient> t = coefficient_table();
    return t;
}

}  // namespace

std::vector<coefficient_storage::coefficient> coefficient_table() {
    std::vector<coefficient_storage::coefficient> t;
    t.reserve(static_cast<std::size_t>(coefficient_count));
    for (const coefficient_run& r : coefficient_runs()) {
        for (int32_t csno = r.first; csno <= r.last; ++csno) {
            // Keeps entry csno at position csno - 1: after a run ending at 300 the size is 300, so
            // the next run must start at 301. A gap or an overlap throws.
            if (csno != static_cast<int32_t>(t.size()) + 1) throw std::logic_error("coefficient runs out of order");
            t.push_back({stored_name(csno), r.type, r.indices, !coefficient_name(csno).empty()});
        }
    }
    // Catches runs that stop early, which the order test above cannot notice.
    if (static_cast<int32_t>(t.size()) != coefficient_count) throw std::logic_error("coefficient runs incomplete");
    return t;
}

namespace {

const std::vector<variable_storage::variable>& variables() {
    static const std::vector<variable_storage::variable> t = variable_table();
    return t;
}

void check_variables(std::string& errmes) {
    const auto& t = variables();
    for (std::size_t v = 0; v < t.size(); ++v) check_variable(t[v], static_cast<int32_t>(v) + 1, errmes);
}

}  // namespace

void check_fixed_extents(std::string& errmes) {
    const auto& t = table();
    for (std::size_t c = 0; c < t.size(); ++c) check_coefficient(t[c], static_cast<int32_t>(c) + 1, errmes);
    check_variables(errmes);
}

storage::storage() : coefficients(coefficient_table()), variables(variable_table()) {
    coefficients.name_by_ranges(coefficient_ranges());
    coefficients.set_updated(updated_coefficients());
    variables.pad_names();
}

program_hooks::table storage::hooks() {
    program_hooks::table t = variable_storage::hooks(coefficients, variables);
    // Copied out before the slot is replaced, since the wrapper would otherwise call itself.
    auto allocate = t.mgal1cv2;
    // The wrapper holds this, so the table is usable only while this object stays alive at its
    // address.
    t.mgal1cv2 = [this, allocate](bool alloc, bool init, int32_t csno, std::string& errmes) {
        const auto& m = mrmgcom1::vars();
        // The range tests must precede csisallocated and entry, which take csno as an index.
        // Deallocations and repeated allocations skip the check.
        if (alloc && csno >= 1 && csno <= coefficients.count() && csno <= m.numcs && !m.csisallocated(csno)) {
            check_coefficient(coefficients.entry(csno), csno, errmes);
        }
        allocate(alloc, init, csno, errmes);
    };
    return t;
}

generated_program::simulation_storage storage::procedures() {
    generated_program::simulation_storage s = variable_storage::procedures(coefficients, variables);
    auto allocate = s.ssalvc;
    s.ssalvc = [allocate](std::string& errmes) {
        // Checks the file's static variable table rather than the member store, so this wrapper
        // needs no this.
        check_variables(errmes);
        allocate(errmes);
    };
    return s;
}

}  // namespace ormasim
