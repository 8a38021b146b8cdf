// Component numbers of one variable written as text ("3 5-9, 12"): the parser, whose state
// carries from one piece of text to the next so that a list may run over several words or
// lines, the prompt reader built on it, and the two routines that store a number or a
// range and find duplicates.
//
// comp is the caller's array (its size() is DCOMP); the list being parsed is
// comp(skip+1..skip+nsofar), 1-based, in the order typed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/run_state.h"

namespace clcmp2_state {

// What one piece of text leaves for the next: 1 expecting a number, 2 a number int1
// read and not stored, 3 int1 and "-" read.
struct parse {
    int32_t state = 1;
    bool comok = false;  // a "," may come now
    int32_t int1 = 0;
    int32_t int2 = 0;
    // Pieces parsed so far; the piece in which int1 stands, its number and where in it: a
    // repeated int1 is shown there.
    int32_t pieces = 0;
    std::string pending_piece;
    int32_t pending_in = 0;
    int32_t pending_start = 0;
    // Where the token last refused stands in its piece, and whether that piece is the one
    // before the current one (a number pending from it, stored only now).
    int32_t refused_start = 0;
    bool refused_earlier = false;
    void reset() { *this = parse(); }
};

inline parse& vars() {
    static run_state::registered<parse> p;
    return p;
}

}  // namespace clcmp2_state

// Parses one piece of text. action: 's' start of a list that may go on, 'w' whole list,
// 'c' continuation, 'e' last continuation. The list ends after exactly ntot numbers
// (ntot > 0), at the first token that is not a number (endni) or at ";" (endsco): exactly
// one of the three. dupok accepts repeated numbers. With knvcsz, vcname has vcsize
// components (used only to explain an overflow of comp). ok false: the text was refused
// and the reason shown. fndend: the end was found in this piece; the rest of line then
// begins at endpos.
void clcmp2(char action, std::string_view line, bool knvcsz, std::string_view vcname, int32_t vcsize,
            std::span<int32_t> comp, std::string_view dname, int32_t skip, int32_t ntot, int32_t& nsofar, bool& ok,
            bool& isinc, bool& fndend, int32_t& endpos, bool endni, bool endsco, bool dupok, std::string& errmes);

// clcmp2 for a variable whose size the caller does not give.
void clcmp(char action, std::string_view line, std::span<int32_t> comp, std::string_view dname, int32_t skip,
           int32_t ntot, int32_t& nsofar, bool& ok, bool& isinc, bool& fndend, int32_t& endpos, bool endni, bool endsco,
           bool dupok, std::string& errmes);

// Reads input lines of at most llinew (and 200) characters until exactly ntot numbers
// were given: reply "ok", or "no" when a line was refused.
void rdcmp(std::span<int32_t> comp, std::string_view dname, int32_t ntot, int32_t skip, int32_t llinew,
           std::string& reply, std::string& errmes);

// Stores one number (pone) or the numbers int1..int2 (prange) after comp(skip+nsofar).
// ernum: 0 stored, 1 duplicate (erval the number), 2 int2 < int1, 3 no room (erval the
// position that would be needed; nothing stored).
void pone(std::span<int32_t> comp, int32_t skip, int32_t number, int32_t& nsofar, bool& isinc, int32_t& ernum,
          int32_t& erval, std::string& errmes);
void prange(std::span<int32_t> comp, int32_t skip, int32_t int1, int32_t int2, int32_t& nsofar, bool& isinc,
            int32_t& ernum, int32_t& erval, std::string& errmes);

// Writes comp(nignor+1..nignor+total) on unit (0: terminal and log) compactly: runs of
// three or more consecutive numbers as "first - last", items joined by ", ", lines of at
// most maxwid (and 200) characters.
void prcmp(int32_t unit, std::span<const int32_t> comp, int32_t total, int32_t nignor, int32_t maxwid,
           std::string& errmes);
// Fills one line (200 characters) from comp(nignor+1..): ndone numbers placed, actwid
// characters used.
void prcmpc(std::span<const int32_t> comp, int32_t total, int32_t nignor, int32_t maxwid, std::string& line,
            int32_t& actwid, int32_t& ndone, std::string& errmes);
// Appends the run comp(stseq..endseq) to line: a run of three or more as one range, all or
// nothing; shorter runs number by number. newdn numbers placed; isroom false when not all fitted.
void prseqc(std::span<const int32_t> comp, int32_t stseq, int32_t endseq, int32_t width, int32_t& chleft,
            std::string& line, int32_t& newdn, bool& isroom, std::string& errmes);
