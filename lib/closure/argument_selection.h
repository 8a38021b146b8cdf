// Parts of a variable named by arguments written after its name: sets, subsets and single
// elements in double quotes, as in x(REG,"north"). The parser of such a list keeps its
// state from one piece of text to the next; the selection turns a variable name with its
// arguments into the variable's component numbers.
//
// Set, element and subset tables are the run-time model tables (mrmgcom1, pvinc3, pvinc6).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_state.h"
#include "closure/variable_table.h"

namespace clas_state {

// 1 expecting "(", 2 an argument, 3 "," or ")", 4 ":" after an element.
struct parse {
    int32_t state = 1;
    void reset() { *this = parse(); }
};

inline parse& vars() {
    static run_state::registered<parse> p;
    return p;
}

}  // namespace clas_state

// Parses one piece of an argument list. action: 's' start (the list may go on), 'w' whole
// list, 'c' continuation. Arguments go to arg(1..narg): the set number of a set, 0 for an
// element (its name without quotes in arge, each text of the caller's length), minus the
// set number of the set after "element:" (cfchk, which requires such a set after every
// element). argeok allows elements; mmarg is arg's capacity. The scan begins at position 1
// of line. syntok false: a syntax error (the call ends there); argok false: an argument
// refused (the scan goes on). fndend: ")" found at endpos. Each refusal is shown.
void clas(char action, std::string_view line, int32_t numst, const std::vector<std::string>& stnam, bool argeok,
          int32_t mmarg, int32_t& narg, std::span<int32_t> arg, std::vector<std::string>& arge, bool& syntok,
          bool& argok, bool& fndend, int32_t& endpos, bool cfchk, std::string& errmes);

// The components of variable vname (a levels name too, with the table's levok) that the
// arguments arg/arge(1..narg) choose, in loop order (first argument fastest), into
// comps(skcomp+1..skcomp+ncmp); mmcomp numbers fit there (dname names that capacity).
// isinc: strictly increasing. A refused request is explained; then argok false in
// recovery mode, else the run ends.
void clcmpa(std::string_view vname, int32_t mmarg, int32_t narg, std::span<const int32_t> arg,
            const std::vector<std::string>& arge, const closure_tables::variable_table& table, int32_t mmcomp,
            std::string_view dname, int32_t skcomp, std::span<int32_t> comps, int32_t& ncmp, bool& argok, bool& isinc,
            std::string& errmes);

// The position in the variable's declared set of element indval of argument indno's set:
// through the argument's chain of SUBSET statements ssmaps(smapsk(indno)+1 ..) (ending at
// smapsk(indno+1), or at nsmap for the last argument). xarg holds the positions of element
// arguments.
void clcma1(int32_t indval, int32_t indno, int32_t narg, std::span<const int32_t> arg, std::span<const int32_t> xarg,
            std::span<const int32_t> smapsk, int32_t nsmap, std::span<const int32_t> ssmaps, int32_t& xelt,
            std::string& errmes);
