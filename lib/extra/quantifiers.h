// Quantifiers (ALL, index, set) and (ALL, index, set: condition) of a statement, and the
// stack of the indices they make active.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/parser_state.h"
#include "extra/statement_tokens.h"
#include "extra/token_records.h"

// The active indices of the statement being parsed, entries 1..tpinsk; the caller owns it
// and clears it for each statement.
struct index_stack {
    int32_t mminsk = 7;             // capacity
    int32_t tpinsk = 0;             // top
    std::vector<std::string> inisk;  // index names as written
    std::vector<int32_t> innisk;     // index numbers (positions in pvinc5::innam)
    std::vector<int32_t> stnisk;     // set each index runs over; -1 an unknown set

    explicit index_stack(int32_t capacity = 7);
    void clear();  // tpinsk = 0
    // Entry k (1..mminsk).
    std::string& name(int32_t k) { return inisk.at(static_cast<std::size_t>(k - 1)); }
    int32_t& number(int32_t k) { return innisk.at(static_cast<std::size_t>(k - 1)); }
    int32_t& set(int32_t k) { return stnisk.at(static_cast<std::size_t>(k - 1)); }
};

// What one quantifier gave.
struct quantifier {
    bool eof = false;     // the statement ended inside the quantifier
    bool syer = false;    // a syntax error was reported; abandon the statement
    std::string index = std::string(statement_token_length, ' ');  // the index as written
    int32_t lindex = 0;
    int32_t indno = 0;    // its index number
    std::string set = std::string(statement_token_length, ' ');    // the set name as written
    int32_t lset = 0;
    int32_t setno = 0;    // 0 when it is not a set
    bool iscond = false;  // ended with ":": the caller parses the condition
};

// Parses one quantifier from the reading position (mrsgq). igtype: the statement's kind
// ("wr", "ds" ...); counto: counting mode (nothing reported); echinf: echo for the
// tokeniser. The index is pushed on stack and entered in the index-name table; when the
// statement is still correct and of a kind that stores tokens, the records "ALL", the
// index and the set are written into rec from tprec+1 on (tprec advances; rec grows as
// needed, its size being its capacity).
void mrsgq(std::string_view igtype, bool counto, bool echinf, quantifier& q, token_records::records& rec,
           int32_t& tprec, index_stack& stack, const parser_state::statement_text& text, std::string& errmes);

// Pushes index token (found at sttok) on stack and gives its index number in indno,
// entering a new name in pvinc5::innam (mrsmix). A name that is no letter-first name, too
// long, already active or a loop index is reported and pushed all the same. More than
// mminsk indices, or a table full, stop the run.
void mrsmix(std::string_view token, int32_t sttok, int32_t& indno, index_stack& stack,
            const parser_state::statement_text& text, std::string& errmes);
