// The error reports of the statement parsers, and the coefficient-or-variable lookup.
// A report shows the statement with a "?" under position secpos of the store and counts
// the error; it never ends the run. The caller then writes its own explanation line with
// mode 'b' to mrunits::infun.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/parser_state.h"

// One explanation line of a report: to the terminal and the Information file.
void explain(std::string_view line);

// Syntax error: nsyer rises; semok, kvok and kvsyok are cleared. selno is used only in line
// mode (the compiler's report, a stub here).
void mrsse2(int32_t selno, int32_t secpos, const parser_state::statement_text& text, std::string& errmes);

// Semantic error: nsmer rises; semok and kvok are cleared. Stops the run when semantic
// checks are off.
void mrsme2(int32_t selno, int32_t secpos, const parser_state::statement_text& text, std::string& errmes);

// Returns when the run's table of `what` ("statements", "sets", "subsets"), capacity `name`,
// has room for `needed` entries; otherwise names Command-file statement cmdnum and the room,
// sized at the start from the model and the Command file's extra statements (with a margin
// that debug option 165 leaves out), and ends the run as the user's error.
void check_table_room(int32_t cmdnum, int64_t needed, int64_t room, std::string_view name, std::string_view what,
                      std::string& errmes);

// The run's tables of subsets and of statements grow, when they must, to hold `subsets` and
// `statements` more entries: the subsets that SUBSET statements imply (and their statements)
// grow with the square of a chain's length, beyond any room counted at the start, and may fill
// a table exactly. They grow to twice what is needed, so that a long chain grows them a few
// times only.
void make_table_room(int32_t subsets, int32_t statements, std::string& errmes);

// A statement whose parse ran past its end: the Command file reader ends a statement at the
// first ";" outside quotes, so only a quote left open takes the parser past it. Names
// Command-file statement text.cmdnum, shows it and says its quote is not closed, then ends
// the run as the user's error with stop_text.
[[noreturn]] void refuse_unclosed_quote(std::string_view caller, std::string_view stop_text,
                                        const parser_state::statement_text& text);

// name among the coefficients csnam(1..numcs), then the variables vcnam(1..numvc), any case,
// trailing blanks ignored. which 'c' (pos the coefficient number, postsimch its PostSim
// character 'y' or 'n'), 'v' (pos the variable number) or ' ' (pos 0, found false).
void mrsmcv(std::string_view name, bool& found, char& which, int32_t& pos, int32_t numcs,
            const std::vector<std::string>& csnam, int32_t numvc, const std::vector<std::string>& vcnam,
            char& postsimch, std::string& errmes);
