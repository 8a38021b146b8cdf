// The location clause of a statement that reads or writes data: FROM FILE name [HEADER
// "hd"], TO FILE name [HEADER "hd" [LONGNAME "text"]], FROM TERMINAL or TO TERMINAL. The
// caller reads the tokens and hands them over one at a time.
#pragma once

#include <cstdint>
#include <string>

#include "extra/parser_state.h"
#include "extra/statement_tokens.h"

// Where the clause stands and what it has given so far; it belongs to the caller. Set
// subst to 1 before the first token of the clause.
struct location_clause {
    // 1 FROM/TO, 2 FILE/TERMINAL, 3 logical file name, 4 HEADER or the end, 5 header text,
    // 6 LONGNAME or the end, 7 long-name text; 11 UPDATED and 12 VALUE ahead of 1.
    int32_t subst = 1;
    int32_t fileno = 0;                        // FILE table number; 0 unknown; -1 TERMINAL
    std::string header = std::string(4, ' ');
    std::string lname = std::string(70, ' ');  // its size is the caller's
    bool done = false;    // the clause is complete
    bool syer = false;    // a syntax error was reported; abandon the statement
    bool tkproc = false;  // the token belonged to the clause; when done without it, the token
                          // is the first one after the clause
};

// One token of the clause (mrsloc). loctp: 'r' read (FROM, an old file), 'w' write (TO, a
// new file), 'W' write of updated values (TO, an old or "wuv" file), 'S' the write of all
// sets: as 'w' but the clause ends after the logical file name; the caller's 'S' becomes
// 'w' at every call, so pass 'S' again each time. hdreq: a Header Array file is required.
// The FILE table is read from mrmgcom1. Errors are reported with mrsse2/mrsme2 and one line
// on mrunits::infun; another loctp or substate stops the run as an internal error.
void mrsloc(char& loctp, location_clause& clause, const statement_token& tk, bool hdreq,
            const parser_state::statement_text& text, std::string& errmes);
