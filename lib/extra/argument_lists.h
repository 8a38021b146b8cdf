// The argument list after a coefficient or variable name in a READ, WRITE or DISPLAY
// statement (mrsga): index names of the statement's quantifiers and quoted elements, each
// checked against the declared argument set, with the argument tokens appended.
//
// Only the read, write and display class is built: the model compiler's declarations,
// equations, set mappings, offsets, $POS and single index expressions never reach these
// programs, and asking for them stops the run as an internal error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/parser_state.h"
#include "extra/quantifiers.h"
#include "extra/set_name_tokens.h"
#include "extra/token_records.h"

// Offsets written after the arguments last parsed; all 0 at every call.
namespace mrieos {
struct block {
    std::array<int32_t, 7> ieos{};
    void reset() { *this = block(); }
};
block& vars();
}  // namespace mrieos

namespace argument_lists {

constexpr int32_t max_arguments = 7;

// Arguments the caller has already read as set names and elements (replay): entry k is
// a set number, or 0 with the element name in argelementnames.
struct replayed_arguments {
    bool have = false;
    int32_t numargfound = 0;
    std::vector<int32_t> argsetnumbers;
    std::vector<std::string> argelementnames;
};

struct request {
    std::string igtype = "wr";  // "rd", "wr" or "ds"
    int32_t cvno = 0;           // coefficient or variable number, 0 or less none
    std::string which = "c";    // "c" coefficient, "v" variable, " " none
    bool ckastp = true;         // work out astp
    bool ckallp = true;         // every quantifier index must be used
    bool islhs = false;
    bool echinf = true;
    int32_t osttok = 0;         // position for errors in replay
};

struct result {
    bool eof = false;
    bool syer = false;
    int32_t narg = 0;
    std::array<int32_t, max_arguments> ieint{};
    std::array<char, max_arguments> isinel{' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::string astp = " ";  // "a" every argument over exactly its declared set, else "s"
};

// Appends one token (as mrttk1 takes it) to the statement's records after tprec, growing
// rec when it does not fit; tprec advances by the records used.
void append_token(token_records::records& rec, int32_t& tprec, std::string_view tktp, int32_t tkint,
                  std::string_view tkchar, std::string& errmes);

// Makes room for n more records after tprec (for writers that do not grow rec).
void reserve_records(token_records::records& rec, int32_t tprec, int32_t n);

}  // namespace argument_lists

// Parses the list standing at the reading position (or the replayed one) against the
// indices of stack; elements are checked with mrscen in store. Tokens go to rec after
// tprec, which grows as needed. Errors are reported as statement errors.
void mrsga(const argument_lists::request& req, const argument_lists::replayed_arguments& replay,
           const index_stack& stack, element_store_ref store, const parser_state::statement_text& text,
           token_records::records& rec, int32_t& tprec, argument_lists::result& res, std::string& errmes);
