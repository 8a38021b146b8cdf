// The model's literature references: read from the table file's header TREF at start-up,
// written there by the model compiler's side, and printed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/m_str.h"

namespace mirreference {

constexpr int32_t capacity = 1000;  // references a container holds
constexpr int32_t line_length = 512;

struct mirtareference {
    m_str::str year{""};
    m_str::str authors{""};
    m_str::str title{""};
    m_str::str journal{""};
    m_str::str weblink{""};
    m_str::str note{""};
};

// One token of the model compiler's statement tokeniser: kind 'o' operator, 'n' name, 'q'
// quoted string (its text without the quotation marks), 'd' integer; sttok is its start
// position in the statement's line.
struct statement_token {
    char kind = ' ';
    int32_t sttok = 0;
    std::string text;
};

// What parsing a REFERENCE statement needs of the model compiler: its tokeniser (asked to
// echo) and its syntax-error report, which counts the error and marks the statement failed.
struct statement_reader {
    std::function<statement_token()> next;
    std::function<void(int32_t sttok)> syntax_error;
};

// references[r - 1] is reference r (1..numberofreferences). A container is a value.
struct referencecontainer {
    int32_t numberofreferences = 0;
    std::vector<mirtareference> references = std::vector<mirtareference>(capacity);

    // Reads header TREF of the open header-array file on harunit, if it has one; fields the
    // header does not mention keep their contents.
    void fromhar(int32_t harunit);
    // Writes the references as header TREF.
    void tohar(int32_t harunit) const;
    // Parses the qualifier list of one REFERENCE statement into a new reference; a failed
    // statement still uses up its slot and keeps the fields stored before the error.
    void parse(const statement_reader& reader);
    // Prints every reference with the output mode letter outputmark on outunit.
    void printreferences(char outputmark, int32_t outunit) const;
};

struct variables {
    referencecontainer mirref;  // the run's references
    void reset();
};

variables& vars();

// Reads the next token: true when it is the operator "="; otherwise reports and gives false.
bool nexttokenisequal(const statement_reader& reader);

}  // namespace mirreference
