// The tokeniser of the statement language: one token of the statement being parsed per
// call, from the reading position on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/parser_state.h"

// The parsers' token text holds 255 characters.
constexpr int32_t statement_token_length = 255;

// Equal without regard to case; texts of different lengths are unequal.
bool same_word(std::string_view a, std::string_view b);

// One token. type: "o" operator (operator words in upper case: LE GE NE LT GT ++ -+ OR AND
// SUM ...), "n" name, "d" integer, "r" real, "q" quoted string, "i" text between "#" marks,
// "$" the word $POS, "f" end of the statement, "e" a bad token already reported. token is
// blank beyond the token's ltoken characters (at least 1); its size is the capacity the
// caller chose. sttok: position in the store where the token begins.
struct statement_token {
    char type = ' ';
    int32_t sttok = 0;
    std::string token = std::string(statement_token_length, ' ');
    int32_t ltoken = 1;

    std::string_view text() const { return std::string_view(token).substr(0, static_cast<std::size_t>(ltoken)); }
    bool is(char kind, std::string_view t) const { return type == kind && text() == t; }
    // A name equal to `word` without regard to case (a keyword written in full).
    bool is_word(std::string_view word) const { return type == 'n' && same_word(text(), word); }
};

// Reads the next token into tk (tk.token keeps its size). Errors in the text are reported
// through mrsse2 with one explanation line and give type "e".
void mrsnt2(bool echo, statement_token& tk, const parser_state::statement_text& text, std::string& errmes);

// syer false when the token (of kind tktp) is the keyword exword, letters in any case and
// written in full; otherwise a syntax report at sttok and " Expecting '<exword>'." on infun.
void mrsxw(std::string_view token, char tktp, int32_t rdlno, int32_t sttok, std::string_view exword,
           int32_t infun, bool& syer, const parser_state::statement_text& text, std::string& errmes);
