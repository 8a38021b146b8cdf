/*
 * Grows the shared expression stacks of `mrstack` and places entries and records on them. Each
 * push makes room first, then raises the top index and fills the new entry. Value records and
 * value entries have separate tops, `tpvesk` and `tpvtsk`, which must move in step with the
 * lengths in `velsk`; operators follow the same pattern with `oesk`. The token writer only places
 * records above the top, and its caller has to count them in.
 */
#include "extra/expression_stacks.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "extra/token_writers.h"
#include "model/expression_stacks.h"
#include "statements/statement_text.h"

namespace expression_stacks {

namespace {

// Used both as the desired and as the minimum size when a search allocates its stacks.
constexpr int32_t search_size = 10000;

// Grows a stack to hold `need` entries: desired `desired`, minimum `need`. A stack that
// was never allocated is allocated at the desired size.
template <class Allocator>
void ensure(Allocator allocate, bool allocated, int32_t capacity, int32_t need, int32_t desired,
            std::string& errmes) {
    // Callers pass twice the present use, which is 0 for an empty stack; raising it to `need`
    // makes the first push ask for 1 place instead of 0.
    desired = std::max(desired, need);
    if (!allocated) {
        allocate("p", desired, need, errmes);
    } else if (need > capacity) {
        allocate("d", desired, need, errmes);
    }
}

void append_value_records(std::span<const std::string> records, std::string& errmes) {
    auto& s = mrstack::vars();
    const int32_t count = static_cast<int32_t>(records.size());
    // Room comes before the copy, since the target positions lie above the current top and may be
    // beyond the capacity.
    ensure_value_records(s.tpvesk + count, errmes);
    for (int32_t i = 0; i < count; ++i) fixed::assign(s.vesk(s.tpvesk + 1 + i), records[static_cast<std::size_t>(i)]);
    s.tpvesk += count;
}

}  // namespace

void ensure_value_records(int32_t need, std::string& errmes) {
    auto& s = mrstack::vars();
    ensure(mrstack::mravek, s.vesk.allocated(), s.mmvesk, need, 2 * need, errmes);
}

void ensure_operator_records(int32_t need, std::string& errmes) {
    auto& s = mrstack::vars();
    ensure(mrstack::mraoek, s.oesk.allocated(), s.mmoesk, need, 2 * need, errmes);
}

// Only the entry is made here; the records must already be in place. `tpvesk` moves over them at
// the end, so a caller must not have advanced it itself.
void push_value_entry(std::string_view type, std::string_view shape, int32_t count, std::string& errmes) {
    auto& s = mrstack::vars();
    if (!s.vtsk.allocated() || s.tpvtsk >= s.mmvtsk) {
        ensure(mrstack::mravtk, s.vtsk.allocated(), s.mmvtsk, s.tpvtsk + 1, 2 * s.tpvtsk, errmes);
    }
    ++s.tpvtsk;
    fixed::assign(s.vtsk(s.tpvtsk), type);
    fixed::assign(s.ecsk(s.tpvtsk), shape);
    s.velsk(s.tpvtsk) = count;
    s.tpvesk += count;
}

void push_value(std::string_view type, std::string_view shape, std::span<const std::string> records,
                std::string& errmes) {
    auto& s = mrstack::vars();
    append_value_records(records, errmes);
    const int32_t count = static_cast<int32_t>(records.size());
    // The copy has advanced `tpvesk`, and push_value_entry will do so again, so it steps back in
    // between. With 2 records on top of 7 it goes 9, 7, 9; the copied records are not touched
    // meanwhile.
    s.tpvesk -= count;
    push_value_entry(type, shape, count, errmes);
}

void push_operator(std::string_view op, std::string& errmes) {
    auto& s = mrstack::vars();
    if (!s.opsk.allocated() || s.tpopsk >= s.mmopsk) {
        ensure(mrstack::mraopk, s.opsk.allocated(), s.mmopsk, s.tpopsk + 1, 2 * s.tpopsk, errmes);
    }
    ++s.tpopsk;
    fixed::assign(s.opsk(s.tpopsk), op);
    // Clears a length left behind by an earlier operator at this depth, which would otherwise
    // claim records it does not own.
    s.oelsk(s.tpopsk) = 0;
}

void push_mode(char letter, std::string& errmes) {
    auto& s = mrstack::vars();
    if (!s.mosk.allocated() || s.tpmosk >= s.mmmosk) {
        ensure(mrstack::mramok, s.mosk.allocated(), s.mmmosk, s.tpmosk + 1, 2 * s.tpmosk, errmes);
    }
    ++s.tpmosk;
    s.mosk(s.tpmosk) = std::string(1, letter);
}

void pop_mode() {
    auto& s = mrstack::vars();
    // Popping an empty stack does nothing, so the index cannot become negative.
    if (s.tpmosk > 0) --s.tpmosk;
}

void ensure_index(int32_t count, std::string& errmes) {
    auto& s = mrstack::vars();
    // `count` is the total number of active entries wanted, not an increase, and no index is moved
    // here.
    if (!s.innisk.allocated() || count > s.mminsk) {
        ensure(mrstack::mraink, s.innisk.allocated(), s.mminsk, count, 2 * count, errmes);
    }
}

// The value records `vesk` are not among these stacks: ensure_value_records allocates them when
// the first records need room.
void allocate_for_search(std::string& errmes) {
    auto& s = mrstack::vars();
    auto& f = mrpvim::vars();
    if (!s.opsk.allocated()) mrstack::mraopk("p", search_size, search_size, errmes);
    if (!s.vtsk.allocated()) mrstack::mravtk("p", search_size, search_size, errmes);
    if (!s.mosk.allocated()) mrstack::mramok("p", search_size, search_size, errmes);
    if (!s.innisk.allocated()) mrstack::mraink("p", search_size, search_size, errmes);
    if (!s.oesk.allocated()) mrstack::mraoek("p", search_size, search_size, errmes);
    if (!f.fnsk.allocated()) mrpvim::mrafsk("p", search_size, search_size, errmes);
}

// Neither `tpvesk`, `tpoesk` nor a length changes here. The caller adds the returned count itself,
// or passes it to push_value_entry.
int32_t write_token(int32_t position, std::string_view tktp, std::string_view text, std::string& errmes,
                    bool operators) {
    auto& s = mrstack::vars();
    int32_t nrec = 0;
    if (operators) {
        mrttk(0, s.mmoesk, "MMOESK", s.oesk.store(), position, tktp, 0, text, nrec, errmes);
    } else {
        mrttk(0, s.mmvesk, "MMVESK", s.vesk.store(), position, tktp, 0, text, nrec, errmes);
    }
    return nrec;
}

int32_t token_length(std::string_view tktp, std::string_view text, std::string& errmes) {
    // The scratch store lets the length be known before the real stack is touched; mrrwoe needs it
    // to place the closing records behind a constant.
    token_records::records scratch;
    int32_t nrec = 0;
    mrttk0(0, 0, "MMVESK", scratch, 1, tktp, 0, text, nrec, true, errmes);
    return nrec;
}

bool refuse_compiler_modes(std::string_view caller, bool useisk, bool useintvt, std::string& errmes) {
    if (useisk) {
        statement_text::fatal(caller, "E-Index-in-set mode is not available in this program",
                              termination::internal_error, errmes);
    }
    if (useintvt) {
        statement_text::fatal(caller, "E-Integer value types are not available in this program",
                              termination::internal_error, errmes);
    }
    return true;
}

}  // namespace expression_stacks
