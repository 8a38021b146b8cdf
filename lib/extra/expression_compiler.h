// The expression compiler that the statement walker drives: operator precedence, and the
// reductions of two-operand operators, one-operand operators, construct ends and function
// calls on the expression stacks (lib/extra/expression_stacks.h).
//
// `stream` is the walker's own copy of the statement's token records (record p is
// stream[p - 1]); the value area of `vesk` is never read as the stream. The modes of the
// model compiler (index-in-set, integer value types, fix mode) are refused with an error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Precedence value of an operator code (a smaller value binds more tightly).
int32_t mrprec(std::string_view op, std::string& errmes);

// Copies the records stpos..nxtpos-1 of the stream onto `oesk` as the records of the top
// operator, which the caller has just pushed.
void mrpsop(std::span<const std::string> stream, int32_t stpos, int32_t nxtpos, std::string& errmes);

// Compiles the two-operand operator `op` on top of the operator stack with the two top
// values. A division by the constant zero sets `isdvbz` and, unless `dzfat`, returns with
// the stacks unchanged.
void mrrwob(std::string_view op, bool dzfat, bool& isdvbz, bool useisk, bool useintvt, std::string& errmes);

// Compiles the one-operand operator `op` ("RP", "RN", "VP", "VN", "NOT") on the top value.
void mrrwou(std::string_view op, bool useisk, bool useintvt, std::string& errmes);

// Closes the construct opened by `topop` with the closing token `tkop`, whose records are
// stream positions stpos..nxtpos-1. `anxst` moves past the begin records of an equation,
// update or quantifier.
void mrrwoe(std::string_view topop, std::string_view tkop, std::span<const std::string> stream, int32_t stpos,
            int32_t nxtpos, int32_t& anxst, bool useisk, bool useintvt, std::string& errmes);

// The walker's states of a function call: 1 (the name), 6, 7 and 8; returns the next state
// in `state`. `text` is the token's text (the function name) of `lchar` characters.
void mrrwof(int32_t& state, std::string_view tktp, std::string_view tkop, std::string_view text, int32_t lchar,
            bool useisk, bool useintvt, std::string& errmes);
