// Token records: the 4-character units in which a statement, expression or condition is
// stored. A token stream is a run of records at positions 1, 2, ... of a store; the store
// is either an array in memory (unit 0: element k-1 holds record k) or a direct-access
// file of 4-character records on a unit.
//
// Integer kinds (letter: code written / code read):
//   I in/in index   J jn/in index+offset   i i*/i* index pointer   j j*/i* pointer+offset
//   E el element    S st set    V vv variable    C rv coefficient    A ar argument marker
//   F ln logical file    e ex    d df    m mp mapping    n np/mp mapping+offset
//   o os offset (only after J, j, n)
// Text kinds: O and X op (operator; X for names of 4+ letters stored as 3), R rc real
// constant, f fn function, H hd header, L lg long name, p $p position marker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace token_records {

constexpr int32_t llrec = 4;         // characters in one record
constexpr int32_t max_text = 253;    // longest text of a text token
constexpr int32_t max_digits = 6;    // longest decimal text of an integer token (-99999..999999)
constexpr int32_t max_integer = 999999;  // largest integer a token holds
constexpr char nul = '\0';           // marks the end of a text token's last record

// An in-memory token stream.
using records = std::vector<std::string>;

// Name of the operator stored after the letter X under its three-letter code ("RSU" ->
// "RSUM "), 5 characters; false when the code is not in the table.
bool extended_operator(std::string_view code, std::string& name);

// The real form of an integer-arithmetic operator ("ISUM" -> "RSUM", "IPROD" -> "RPROD",
// "IMAXS" -> "MAXS", "IMINS" -> "MINS", "BICE" -> "BCE"); others unchanged. `tkop` keeps
// its size.
void rename_integer_operator(std::string& tkop);

// Record `position` (from 1) of an in-memory store, blank-padded or cut to 4 characters.
std::string record_at(const records& array, int32_t position);

}  // namespace token_records

// Record `recno` of the direct-access file on `unit`; record.size() characters are read
// and must be the file's record length. A read error stops the run (read-error type).
void mrgtrc(int32_t unit, int32_t recno, std::string& record, std::string& errmes);

// Writes `record` as record `recno` of the direct-access file on `unit`. A write error
// stops the run (write-error type).
void mrptrc(int32_t unit, int32_t recno, std::string_view record, std::string& errmes);
