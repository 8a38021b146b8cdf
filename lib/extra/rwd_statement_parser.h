// Parser of one READ, WRITE or DISPLAY statement of the statement language (mrsrwd); here
// reached by the extra xwrite and xdisplay statements of the Command file, with the
// reading position just after the statement's first word.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "extra/parser_state.h"
#include "extra/set_name_tokens.h"
#include "extra/token_records.h"

// Per argument of the statement last parsed: the set in which an element argument was
// found, 0 otherwise.
namespace mrsrwd1 {
struct block {
    std::array<int32_t, 7> seteltisin{};
    void reset() { *this = block(); }
};
block& vars();
}  // namespace mrsrwd1

namespace rwd {

constexpr int32_t max_table_names = 200;  // names of one WRITE(TABLE)

// READ with init only (no caller here passes init true).
struct read_inputs {
    bool init = false;
    bool inwrud = false;
    int32_t inufln = 0;
    std::string inuhd = std::string(4, ' ');
    std::string inulnm = std::string(70, ' ');
};

// The results of one statement; mrsrwd sets every field on entry.
struct results {
    bool eof = false;  // the text ended before the statement was complete
    bool echinf = true;
    // READ
    std::string xrdtp = " ";
    int32_t xrdcsn = 0;
    std::string xrastp = " ";
    int32_t xrdfln = 0;
    std::string xrdhd = std::string(4, ' ');
    std::string xrinit = " ";
    std::string xrdifheaderexists = " ";
    // argument codes of the object: set number, minus an element number, or 0
    std::array<int32_t, 7> xrdarg{};
    // WRITE
    int32_t xwrcsn = 0;
    std::string xwastp = " ";
    int32_t xwrfln = 0;
    std::string xwrhd = std::string(4, ' ');
    std::string xwrlb = std::string(80, ' ');
    std::string xwrln = std::string(70, ' ');
    std::string xwrvltp = "c";
    bool xwrvar = false;
    std::string xwrmaptp = " ";
    std::string wrtype = "c";
    // DISPLAY
    int32_t xdscsn = 0;
    std::string xdastp = " ";
    std::string xdslb = std::string(80, ' ');
    // the statement
    int32_t tbn = 0;      // its number in the READ, WRITE or DISPLAY table
    int32_t xigsc = 0;    // first and last of its token records
    int32_t xigec = 0;
    std::string xigpsim = " ";  // "y" a post-simulation statement
};

}  // namespace rwd

// Parses one statement of type igtype ("rd", "wr" or "ds"); elements are checked in store
// (the shared element store and its top). Token records go to rec after
// tprec; rec grows as needed (its size is the capacity). The WRITE(TABLE) lists and the
// NUMRD/NUMWR/NUMDS counts of the mrmgcom1 tables are updated; errors are reported as
// statement errors and leave the statement unentered by the caller.
void mrsrwd(std::string_view igtype, const rwd::read_inputs& in, element_store_ref store,
            const parser_state::statement_text& text,
            token_records::records& rec, int32_t& tprec, rwd::results& out, std::string& errmes);
