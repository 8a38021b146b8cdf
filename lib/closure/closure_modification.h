// The dialogue that modifies a closure at the terminal (enmod): its command loop, its
// validity summary (ensum), the swap of two whole variables (enswp) and the lists of
// exogenous or endogenous components (enwxn). The closure is the state string env ("x" exogenous,
// "n" endogenous, one character per column) beside the counts per variable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/environment_file.h"
#include "closure/variable_table.h"

namespace closure_modification {

struct dialogue {
    const closure_tables::variable_table& table;  // the closure's variables, with set information
    bool ssinav = false;                          // subset information available
    int32_t nequat = 0;                           // equations of the condensed system
    int32_t unit1 = 0;                            // the unit for "save"
    std::string_view prognv;                      // creation information of a saved file
    int32_t llinew = 80;
};

}  // namespace closure_modification

// Modifies the closure c (its counts and lists; its variables are the table's) by commands
// typed at the terminal until "f" with a valid closure (enok true, c rebuilt) or "a" (enok
// false, c as it came). "save" writes the current closure as nvesvkv does, in the run's
// style, to an Environment file named at a prompt; enfil receives its name.
void enmod(const closure_modification::dialogue& d, environment_file::closure& c, std::string& enfil, bool& enok,
           std::string& errmes);

// Valid when the exogenous components number ncol - nequat; says which and how many more.
void ensum(int32_t ncol, int32_t nequat, int32_t nvar, std::span<const int32_t> exog, bool& enok, std::string& errmes);

// Swaps the two variables named in line from startp: one wholly exogenous, the other wholly
// endogenous, of the same size. Anything else is said and changes nothing.
void enswp(std::string_view line, int32_t startp, int32_t nvar, std::span<const int32_t> ncomp,
           std::span<const int32_t> colbf, std::span<const std::string> vname, int32_t mmncol, std::string& env,
           std::span<int32_t> exog, std::span<int32_t> endog, std::string& errmes);

// Which components of the variables named in line from startp (all variables when none is
// named) are of type comp ("x" or "n"). A name that is not a variable is an input error
// outside recovery mode.
void enwxn(char comp, std::string_view line, int32_t startp, int32_t nvar, std::span<const std::string> vname,
           int32_t mmncol, const std::string& env, std::span<const int32_t> exog, std::span<const int32_t> endog,
           std::span<const int32_t> ncomp, std::span<const int32_t> colbf, std::span<int32_t> cmplst, int32_t mmcomp,
           std::string& errmes);
