// The allocation protocol that every model table follows: action codes, the keeping and
// the replacing allocators, and their error exits.
#pragma once

#include <any>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tables/column.h"

namespace mrmgcom1::storage {

enum class action { allocate, grow, reallocate, unknown };

// "p" allocate, "d" grow keeping the entries, "dnc" reallocate without keeping; trailing
// blanks do not count.
action action_of(std::string_view code);

// The error exits; each ends the run through the fatal-error exit.
[[noreturn]] void allocation_failed(std::string_view caller, std::string_view errmes);  // status 5014
[[noreturn]] void free_failed(std::string_view caller, std::string_view errmes);        // status 1
[[noreturn]] void unexpected_action(std::string_view caller);

struct keeping_rules {
    bool early_return = false;     // a grow to no more than the capacity changes nothing
    bool minval_fallback = false;  // a failed grow retries with MINVAL entries
    bool unknown_as_allocate = false;  // an unknown action, once reported, is served as "p"
    bool without_reallocate = false;   // "dnc" is an unknown action (the stacks)
};

namespace detail {

// Allocates every column with n entries; false when one cannot be had (or is allocated).
template <class Group>
bool allocate_all(Group& group, int64_t n) {
    try {
        group.each_column([&](auto& c) {
            if (c.allocated()) throw std::bad_alloc();
            c.allocate(n);
        });
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template <class Group>
bool free_all(Group& group, std::string_view caller, std::string_view errmes) {
    bool ok = true;
    group.each_column([&](auto& c) { ok = ok && c.allocated(); });
    if (!ok) {
        free_failed(caller, errmes);
        return false;
    }
    group.each_column([](auto& c) { c.clear(); });
    return true;
}

}  // namespace detail

// The keeping allocator: "p" allocates the group with DESVAL entries, "d" grows it keeping
// entries 1..old capacity, "dnc" reallocates it without keeping; any other action stops.
// `capacity` becomes the number of entries reached.
template <class Group>
void keeping(Group& group, std::string_view caller, std::string_view code, int32_t desval, int32_t minval,
             int32_t& capacity, keeping_rules rules, std::string_view errmes) {
    action a = action_of(code);
    if (rules.without_reallocate && a == action::reallocate) a = action::unknown;
    if (rules.early_return && a != action::allocate && desval <= capacity) return;
    if (a == action::unknown) {
        unexpected_action(caller);
        if (!rules.unknown_as_allocate) return;
        a = action::allocate;
    }
    std::vector<std::any> kept;
    if (a == action::grow) {
        bool ok = true;
        group.each_column([&](auto& c) { ok = ok && c.allocated(); });
        if (!ok) return free_failed(caller, errmes);
        group.each_column([&](auto& c) { kept.emplace_back(c.take()); });
    } else if (a == action::reallocate && !detail::free_all(group, caller, errmes)) {
        return;
    }
    int32_t reached = desval;
    if (!detail::allocate_all(group, desval)) {
        if (a == action::allocate || !rules.minval_fallback) return allocation_failed(caller, errmes);
        group.each_column([](auto& c) { c.clear(); });
        reached = minval;
        if (!detail::allocate_all(group, minval)) return allocation_failed(caller, errmes);
    }
    capacity = reached;
    std::size_t k = 0;
    group.each_column([&](auto& c) {
        if (k < kept.size()) c.put_back(std::any_cast<decltype(c.take())&>(kept[k++]));
    });
}

// The replacing allocator: "d" frees the group and allocates it again with `size` entries,
// keeping nothing; any other action only allocates.
template <class Group, class Size>
void replacing(Group& group, std::string_view caller, std::string_view code, Size size, Size& capacity,
               std::string_view errmes) {
    if (action_of(code) == action::grow && !detail::free_all(group, caller, errmes)) return;
    capacity = size;
    if (!detail::allocate_all(group, size)) allocation_failed(caller, errmes);
}

// As replacing, for the allocators that know only "p" and "d".
template <class Group, class Size>
void renewing(Group& group, std::string_view caller, std::string_view code, Size size, Size& capacity,
              std::string_view errmes) {
    const action a = action_of(code);
    if (a != action::allocate && a != action::grow) return unexpected_action(caller);
    replacing(group, caller, code, size, capacity, errmes);
}

// A stack group: "p" allocates, "d" grows keeping the entries (MINVAL when DESVAL cannot be
// had); any other action, "dnc" too, stops.
template <class Group>
void stack(Group& group, std::string_view caller, std::string_view code, int32_t desval, int32_t minval,
           int32_t& capacity, std::string_view errmes) {
    keeping(group, caller, code, desval, minval, capacity, {.minval_fallback = true, .without_reallocate = true},
            errmes);
}

// The plain allocator: allocates the group with `size` entries, once.
template <class Group, class Size>
void plain(Group& group, std::string_view caller, Size size, Size& capacity, std::string_view errmes) {
    replacing(group, caller, "p", size, capacity, errmes);
}

// Frees a group; one that is not allocated stops.
template <class Group>
void release(Group& group, std::string_view caller, std::string_view errmes) {
    detail::free_all(group, caller, errmes);
}

}  // namespace mrmgcom1::storage
