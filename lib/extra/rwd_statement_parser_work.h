// The working values of one mrsrwd call, shared by the parts of the parser: the frame and
// qualifiers, the object, and the location and end of the statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/location_clause.h"
#include "extra/parser_state.h"
#include "extra/quantifiers.h"
#include "extra/rwd_statement_parser.h"
#include "extra/set_name_tokens.h"
#include "extra/statement_tokens.h"

namespace rwd {

constexpr int32_t max_quantifiers = 7;
constexpr int32_t list_entries = 15;  // entries of a list of set names and elements

struct call {
    call(std::string_view type, const read_inputs& inputs, element_store_ref elements,
         const parser_state::statement_text& statement, token_records::records& records, int32_t& top,
         results& results_out, std::string& error_text)
        : igtype(type), in(inputs), store(elements), text(statement), rec(records), tprec(top), out(results_out),
          errmes(error_text) {}

    std::string igtype;
    bool is_read() const { return igtype == "rd"; }
    bool is_write() const { return igtype == "wr"; }
    bool is_display() const { return igtype == "ds"; }

    const read_inputs& in;
    element_store_ref store;
    const parser_state::statement_text& text;
    token_records::records& rec;
    int32_t& tprec;
    results& out;
    std::string& errmes;

    statement_token tk;
    int32_t state = 1;
    index_stack stack{max_quantifiers};
    int32_t nquant = 0;

    // Qualifiers read so far.
    bool qualifiers_read = false;
    bool wrtype_given = false;
    bool postsim_given = false;
    bool table = false;
    char layout = ' ';    // 'S' ShortSetElt, 'L' LongSetElt, 'N' NoFirstCol
    char mapping = 'i';   // 'c' after BY_ELEMENTS
    std::string local_postsim = "n";
    bool info_read = false;

    // The object: n a coefficient or variable number (kind 'c' or 'v'), minus a set, 0 none.
    int32_t n = 0;
    char kind = ' ';
    bool display_variable = false;

    // WRITE(TABLE): the names' entries (a coefficient, or minus a variable) and the first
    // name's arguments: their count, full sets and the reference arguments (set and element).
    int32_t table_count = 0;
    std::vector<int32_t> table_list;
    bool first_found = false;
    int32_t first_nind = 0;
    std::vector<int32_t> ref_sets;
    std::vector<std::string> ref_elements;

    location_clause loc;
    bool reuse_token = false;  // the location clause left the token for state 7

    parser_state::context& ps() const { return parser_state::vars(); }
    bool is_allsets() const { return is_write() && out.wrtype == "S"; }

    // A semantic error at pos (default: the current token) with its message line.
    void semantic(const std::string& line, int32_t pos = -1);
    // A syntax error at the current token with its message line.
    void syntax(const std::string& line);
    // Appends one token to the statement's records.
    void token(std::string_view tktp, int32_t tkint, std::string_view tkchar = "");
    [[noreturn]] void internal(std::string_view text_of_error);
};

// The message line of a syntax error in the current state.
std::string state_message(call& c, bool end_of_text);

}  // namespace rwd
