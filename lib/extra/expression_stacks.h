// The push protocol of the expression stacks (module `mrstack`, lib/model/expression_stacks.h)
// on which the statement walker rebuilds a statement from its token records.
//
// Layout (positions from 1, as the records are numbered):
// - value stack: entry k has a type `vtsk(k)`, a shape `ecsk(k)` and owns `velsk(k)` records
//   of `vesk`; the records of entries 1..tpvtsk lie one after the other from the walk's
//   start position + 1 up to `tpvesk`, the top entry's last. Types "z" and "0" own none.
// - operator stack: entry j is `opsk(j)` (6 characters) owning the last `oelsk(j)` records
//   of `oesk` below the records of the entries above it; `tpoesk` is the sum of `oelsk`.
// - modifier stack `mosk`/`tpmosk`: one letter per open construct.
// - index stack `innisk`/`stnisk`: the walker keeps the count of active entries itself.
// Every push grows a full stack first (allocator action "d"); positions above `tpvesk` are
// scratch.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace expression_stacks {

// Room for `need` records in `vesk` / `oesk`: grows with "d", desired 2 × need, minimum
// need, when the capacity is below need. (The token writer's rule for "MMVESK"/"MMOESK".)
void ensure_value_records(int32_t need, std::string& errmes);
void ensure_operator_records(int32_t need, std::string& errmes);

// A new value entry of type `type` and shape `shape` owning `records`, copied to `vesk`
// from tpvesk + 1 on.
void push_value(std::string_view type, std::string_view shape, std::span<const std::string> records,
                std::string& errmes);
// A new value entry owning the `count` records already placed from tpvesk + 1 on.
void push_value_entry(std::string_view type, std::string_view shape, int32_t count, std::string& errmes);

// A new operator entry `op` (blank-padded to 6) owning no records yet; `mrpsop` then
// copies its records.
void push_operator(std::string_view op, std::string& errmes);

void push_mode(char letter, std::string& errmes);
void pop_mode();

// Room for `count` active entries of the index stack.
void ensure_index(int32_t count, std::string& errmes);

// Allocates (action "p", 10000 places) the stacks a search for an arithmetic error uses
// that are not allocated yet: operators, value types, modifiers, indices, operator records
// and the function-name stack; an earlier search's stacks are kept as they are.
void allocate_for_search(std::string& errmes);

// Writes the token (type code `tktp`, text `text`; an operator, a real constant or a
// function name) into `vesk` (or `oesk` with `operators`) at `position`, growing the
// store as needed; returns the records it took.
int32_t write_token(int32_t position, std::string_view tktp, std::string_view text, std::string& errmes,
                    bool operators = false);
// The records the token would take, nothing written.
int32_t token_length(std::string_view tktp, std::string_view text, std::string& errmes);

// The model compiler's modes are not available in these programs: stops the run naming
// the mode and returns false when one is asked for.
bool refuse_compiler_modes(std::string_view caller, bool useisk, bool useintvt, std::string& errmes);

}  // namespace expression_stacks
