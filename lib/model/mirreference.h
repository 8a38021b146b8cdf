// The model's literature references: read from the table file's header TREF at start-up,
// written there by the model compiler's side, and printed.
#pragma once

#include <cstdint>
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

// references[r - 1] is reference r (1..numberofreferences). A container is a value.
struct referencecontainer {
    int32_t numberofreferences = 0;
    std::vector<mirtareference> references = std::vector<mirtareference>(capacity);

    // Reads header TREF of the open header-array file on harunit, if it has one; fields the
    // header does not mention keep their contents.
    void fromhar(int32_t harunit);
    // Writes the references as header TREF.
    void tohar(int32_t harunit) const;
    // Parses the qualifier list of one REFERENCE statement into a new reference.
    void parse();
    // Prints every reference with the output mode letter outputmark on outunit.
    void printreferences(char outputmark, int32_t outunit) const;
};

struct variables {
    referencecontainer mirref;  // the run's references
    void reset();
};

variables& vars();

}  // namespace mirreference
