// What one call of the READ/WRITE/DISPLAY dispatcher has worked out about its statement,
// shared by the decision and the transfer halves of mgdorwd.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace statement_dispatch {

using args15 = std::array<int32_t, 15>;

struct call {
    int32_t ig = 0;             // the statement
    int32_t t = 0;              // its number within its kind
    std::string actp = "  ";    // "rd", "wr", "ds"
    bool brought_forward = false;
    bool updated_values = false;  // write the updated values of a coefficient
    int32_t csno = 0;           // coefficient or variable; 0 or less for writes of sets
    bool variable = false;
    std::string name;           // trimmed
    int32_t nind = 0;
    char datatype = 'r';
    int32_t flno = 0;           // 0 none, -1 the terminal
    bool terminal_file = false;  // a text data file the user made the terminal when asked its name
    char format = ' ';          // ' ', 'h', 't', 'g'
    bool ha = false;            // header-array file
    int32_t unit = 0;
    std::string header = "    ";
    std::string mir_long_name;  // 70 characters, the WRITE's own
    bool long_name_given = false;
    bool blank_long_name = false;  // the model asks for a blank long name
    bool all_sets = false;
    int32_t one_set = 0;        // the set of a write of one set
    bool mapping = false;
    int32_t numsstouse = 0;
    bool ignorepostsimss = true;
    args15 fullargsetno{};
    args15 argsetno{};
    args15 argeltno{};

    bool is(const char* kind) const { return actp == kind; }
    bool terminal() const { return flno == -1 || terminal_file; }
    std::string_view csvctp() const { return variable ? "vc" : "cs"; }
};

// The transfer of a statement that is due (the READ of later passes, writes of sets, GAMS
// and mapping writes, TABLE writes, values to any destination, READs into coefficients).
// Returns true when values were read into a coefficient or written from one or from a variable:
// the statement's coefficient memory may then be released and its end stamped.
bool transfer(call& c, std::string& errmes);

}  // namespace statement_dispatch
