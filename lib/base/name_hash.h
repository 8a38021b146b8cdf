// Module kvdup1: one open-addressing hash table of positions into an array of
// fixed-length texts, for finding repeated names. One user at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvdup1 {

struct state {
    std::vector<int32_t> hashtable;  // slot k at index k-1; -1 marks an empty slot
    int32_t lenhashtable = 0;        // 0: no table
    std::optional<std::vector<std::string>> dupteststrings;  // texts of 12 characters
    int32_t dimdupteststrings = 0;
    void reset();
};

state& vars();

// Reversed ELF hash of value without trailing blanks, as a slot from 1 to slots.
void kvelfhsh(std::string_view value, int32_t slots, int32_t& hash, std::string& errmes);

// Looks s up among theset(1..sizset) through hashtable. stat 1: pos is the position of the
// equal text; stat 0: pos is the empty slot where the caller may record s.
void kvhashpr(std::string_view s, std::span<const std::string> theset, int32_t sizset,
              int32_t lenstring, int32_t lenstringstocheck, bool ignorecase,
              std::span<const int32_t> hashtable, int32_t sizhash, int32_t& pos, int32_t& stat,
              int32_t& skips, std::string& errmes);

// Table: action "p" creates, "d" replaces by an empty table of the requested size.
void allhst(std::string_view action, int32_t requested_size, std::string& errmes);
void dallhst();

// Text buffer: action "p" creates, "d" resizes keeping the leading texts.
void alldup1(std::string_view action, int32_t desval, std::string& errmes);
void dalldup1();

// Releases the table and the text buffer.
void kvedp1(std::string& errmes);

}  // namespace kvdup1
