// The Command file in memory: its raw lines, as loaded with the command-line parameters
// substituted, and the statement store that the reader fills from them and that every
// consumer queries by keywords (statement_lookup.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvcm {

constexpr int32_t raw_line_length = 512;

// The stored statements. Statement i (1..ncm) is cmch(|cmst(i)|..cmen(i)), normalised:
// keywords in the prototype table's spelling, words separated by one blank, ending " ;".
// A negative cmst(i) marks a statement taken by a keyword search.
struct statement_store {
    int32_t mmcmch = 0;         // capacity of cmch
    std::string cmch;           // mmcmch characters; position p is cmch[p - 1]
    int32_t mmcm = 0;           // capacity of cmst and cmen
    std::vector<int32_t> cmst;  // statement i is cmst[i - 1]
    std::vector<int32_t> cmen;
    int32_t ncm = 0;            // statements held

    int32_t& st(int32_t i) { return cmst.at(static_cast<std::size_t>(i - 1)); }
    int32_t st(int32_t i) const { return cmst.at(static_cast<std::size_t>(i - 1)); }
    int32_t& en(int32_t i) { return cmen.at(static_cast<std::size_t>(i - 1)); }
    int32_t en(int32_t i) const { return cmen.at(static_cast<std::size_t>(i - 1)); }
    // The characters of statement i, used or not.
    std::string_view text(int32_t i) const;
};

struct module {
    std::vector<std::string> cmflines;  // raw lines, raw_line_length characters each
    int32_t numcmflines = 0;
    int32_t dimcmflines = 0;
    bool lines_allocated = false;
    statement_store store;
    bool store_allocated = false;
    bool statements_read = false;  // every statement of the Command file is in the store
    void reset() { *this = module(); }
};

module& vars();

// "p": sizes the store to n1 statements and n2 characters (an allocated store is an allocation
// error); "d": frees it first when allocated. Contents are not kept; ncm is not changed.
void kvalcm(std::string_view action, int32_t n1, int32_t n2, std::string& errmes);

// Sizes the raw-line store to nlines lines, freeing an earlier one.
void kvalcmfl(int32_t nlines, std::string& errmes);

// Frees the raw-line store (after a storing pass without error).
void kvdacmfl(std::string& errmes);

}  // namespace kvcm
