/*
 * Keeps one shared registry for the fatal exit: a singly linked list of open files and a list of
 * active hook names. ft_start owns the first node and each node owns the next, while ft_last only
 * points at the tail so that a new file is appended without a walk. Units are not checked for
 * duplicates on entry; changing or deleting a handle acts on the first node with that unit number.
 */
#include "base/termination_types.h"

#include "base/direct_line.h"
#include "base/fixed_text.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"

namespace termination_types {

void remove_if_run_fails(std::string_view fname) {
    if (!units::is_staged(fname)) run_cleanup::add_file(std::string(fname));
}

void registry::reset() {
    // Unlinked one by one: a long chain must not unwind recursively.
    while (ft_start) ft_start = std::move(ft_start->next);
    // ft_last owns nothing, so it would dangle once the chain is gone, and the next
    // add_file_handle would follow it.
    ft_last = nullptr;
    extra_output = kv_list_str::list_str();
}

registry& registers() {
    static run_state::registered<registry> r;
    return r;
}

void add_file_handle(int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname) {
    registry& r = registers();
    auto node = std::make_unique<file_termination>();
    node->unit_nr = unit_nr;
    fixed::assign(node->file_description, description);
    fixed::assign(node->faction, faction);
    fixed::assign(node->fname, fname);
    // Taken before the moves below, which leave node empty.
    file_termination* added = node.get();
    if (r.ft_last != nullptr) {
        // The tail never has a successor, and ft_last is null exactly when the list is empty; both
        // are checked before linking.
        if (r.ft_last->next) {
            termination::stop_with_text("add_file_handle", "FILE_TERMINATION: next of last should not be associated");
        }
        r.ft_last->next = std::move(node);
    } else {
        if (r.ft_start) termination::stop_with_text("add_file_handle", "FILE_TERMINATION: start not be associated");
        r.ft_start = std::move(node);
    }
    r.ft_last = added;
}

void set_file_handle(int32_t unit_nr, std::string_view description, std::string_view faction) {
    for (file_termination* n = registers().ft_start.get(); n != nullptr; n = n->next.get()) {
        if (n->unit_nr == unit_nr) {
            fixed::assign(n->file_description, description);
            fixed::assign(n->faction, faction);
            return;
        }
    }
    direct_line::write({" Unit Number ", unit_nr, " with description ", description, " not in list"});
}

void delete_file_handle(int32_t unit_nr) {
    registry& r = registers();
    file_termination* previous = nullptr;
    std::unique_ptr<file_termination>* link = &r.ft_start;
    while (*link) {
        if ((*link)->unit_nr == unit_nr) {
            // Must come before the unlinking, which destroys the node. Deleting the only node sets
            // ft_last to null, as previous is still null then.
            if (r.ft_last == link->get()) r.ft_last = previous;
            *link = std::move((*link)->next);
            return;
        }
        previous = link->get();
        link = &(*link)->next;
    }
}

void activate_error_handling(std::string_view rname) {
    registry& r = registers();
    // Size -1 marks a list that was not created yet, as after reset, so the first activation
    // creates it.
    if (kv_list_str::list_str_size(r.extra_output) == -1) {
        r.extra_output = kv_list_str::create_list_str(10, "extra_output");
    }
    kv_list_str::list_str_append(r.extra_output, m_str::str(rname));
}

void deactivate_error_handling(std::string_view rname) {
    registry& r = registers();
    const m_str::str name(rname);
    for (int32_t i = 1; i <= kv_list_str::list_str_size(r.extra_output); ++i) {
        // Only the first match goes: a name listed twice stays active until a second call.
        if (kv_list_str::list_str_get(r.extra_output, i) == name) {
            kv_list_str::list_str_delete(r.extra_output, i);
            return;
        }
    }
}

void print_file_handles() {
    for (const file_termination* n = registers().ft_start.get(); n != nullptr; n = n->next.get()) {
        direct_line::write({n->unit_nr, n->file_description, n->faction});
    }
}

void destroy_file_termination_type() {
    // Unlike reset, this leaves the active hooks in place.
    registry& r = registers();
    while (r.ft_start) r.ft_start = std::move(r.ft_start->next);
    r.ft_last = nullptr;
}

}  // namespace termination_types
