// Token readers: decode a token stream (see token_records.h) one token at a time.
//
// The store is given as unit (0 for memory), dim (records in the array) and array; a token
// is read at stpos and the stream ends at maxpos. A position outside the store stops the
// run. Errors stop the run as internal errors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/token_records.h"
#include "tables/column.h"
#include "tables/lengths.h"

namespace token_readers {

constexpr int32_t tkop_length = 5;

// The model tables that the rich readers and the text rebuilder consult. The members refer
// to columns that outlive the view; run_time_tables() gives those of the running model.
struct expression_tables {
    const mrmgcom1::column<std::string>& csnam;   // coefficient (and mapping) names
    const mrmgcom1::column<int32_t>& csnind;      // arguments of each coefficient
    int32_t mmnvc;                                // variable capacity; variable mmnvc+1 is "Zero"
    const mrmgcom1::column<std::string>& vcnam;
    const mrmgcom1::column<int32_t>& vcnind;
    int32_t numst;
    const mrmgcom1::column<std::string>& stnam;
    const mrmgcom1::column<std::string>& stelst;  // "k" element names known
    const mrmgcom1::column<int32_t>& stszub;
    const mrmgcom1::column<int32_t>& stadd;       // position in stel of a set's first element
    const mrmgcom1::column<std::string>& stel;    // element names, 12 characters
    const mrmgcom1::column<std::string>& innam;   // index names
};

expression_tables run_time_tables();

// What the rich readers (mrnxt4, mrnxt3) deliver besides the plain token.
struct reference {
    int32_t tkindn = 0;  // index of a sum or quantifier (negative: an index pointer)
    int32_t tksetn = 0;  // its set, or the set of a $POS call
    bool tkcond = false; // the operator is followed by "BCOND"
    int32_t tkvnie = 0;  // arguments decoded
    // Per argument 1..7 (element 0 unused): "i" index, "*" index pointer, "e" element.
    std::array<char, lengths::mmind + 1> isinel{};
    std::array<int32_t, lengths::mmind + 1> ieint{};
    std::array<int32_t, lengths::mmind + 1> ieos{};
    std::array<int32_t, lengths::mmind + 1> elstn{};
    std::array<int32_t, lengths::mmind + 1> nstmap{};
    // Mappings of all arguments in the order read, 1..tstmap (element 0 unused); room for
    // dstmap of them, the capacity named dname.
    int32_t tstmap = 0;
    std::vector<int32_t> stmap;
    std::vector<int32_t> mapos;
    int32_t dstmap;
    std::string dname;
    reference(int32_t capacity, std::string_view capacity_name);
};

}  // namespace token_readers

// The basic reader: the token at stpos into tktp (2 characters), tkint, tkop (5
// characters; operators only, blank for integer kinds, else unchanged), tkos, chr (the
// caller's text, whose size is its capacity) and lchar; nxtpos is the position after it.
void mrnxpt2(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
             int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop, int32_t& tkos,
             std::string& chr, int32_t& lchar, std::string& errmes);

// mrnxpt2, then integer-arithmetic operators under the names of their real forms.
void mrnxpt(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
            int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop, int32_t& tkos,
            std::string& chr, int32_t& lchar, std::string& errmes);

// The integer of the token whose first record curcon lies at stpos; nread 1 or 2.
void mrnxti(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
            std::string_view curcon, int32_t& tkint, int32_t& nread, std::string& errmes);

// The text of the token whose first record curcon lies at stpos; nread records used.
// curcon is overwritten with the record after the token when one was looked at.
void mrnxtc(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
            std::string& curcon, std::string& chr, int32_t& lchar, int32_t& nread, std::string& errmes);

// The rich reader: as mrnxpt2, and for a coefficient or variable reference, a $POS call or
// a lone index expression (tktp "ie") its arguments, for a sum or quantifier operator its
// index, set and condition flag. caller is "mgpv" (generated program) or "mirta".
void mrnxt4(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
            int32_t stpos, int32_t maxpos, int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop,
            int32_t& tkos, std::string& chr, int32_t& lchar, token_readers::reference& ref,
            const token_readers::expression_tables& tables, std::string& errmes);

// mrnxt4, then integer-arithmetic operators under the names of their real forms.
void mrnxt3(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
            int32_t stpos, int32_t maxpos, int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop,
            int32_t& tkos, std::string& chr, int32_t& lchar, token_readers::reference& ref,
            const token_readers::expression_tables& tables, std::string& errmes);

// For every token of type sptktp between start and end (at least the one at start) sets
// logarr[tkint - 1] = logval; a number outside 1..dlog stops the run.
void mrtoix(int32_t expun, int32_t dexp, const token_records::records& exparr, int32_t start, int32_t end,
            std::string_view sptktp, char logval, int32_t dlog, std::string& logarr, std::string& errmes);
