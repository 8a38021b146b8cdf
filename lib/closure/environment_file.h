// The closure records of Environment and LU files: the model and the variables the closure
// was made for, and its exogenous and endogenous component pointer lists (MODL, VARS/VNCP,
// OREX/OREL, ORND/ORNL), written and read in either style; and the closure of a
// header-array Solution file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace environment_file {

constexpr std::size_t model_length = 8;
constexpr std::size_t modid_length = 60;
constexpr std::size_t name_length = 15;

// A closure with the model and variables it belongs to. nvar variables with their names,
// numbers of components and exogenous and endogenous counts; the two pointer lists hold
// texlst and tndlst entries.
struct closure {
    std::string model = std::string(model_length, ' ');
    int32_t versn = 0;
    std::string modid = std::string(modid_length, ' ');
    int32_t nvar = 0;
    std::vector<std::string> vnam;
    std::vector<int32_t> ncomp, excmp, endcmp;
    int32_t texlst = 0;
    std::vector<int32_t> exlst;
    int32_t tndlst = 0;
    std::vector<int32_t> endlst;
};

}  // namespace environment_file

// Writes the closure records on the open file `unit` in the run's Environment-file style
// (kvbas1_variables::programenvfilewritetype); the unit stays open.
void wren4(int32_t unit, const environment_file::closure& c, std::string& errmes);

// Reads the closure records of an Environment or LU file in the style the file records.
// At most mmnvar variables (a capacity named name1) and mmlist entries a list (name3);
// maxncomp receives the largest number of components. With echmod the model identification
// is shown. The two lists must make up every variable between them.
void rden4(int32_t unit, int32_t mmnvar, std::string_view name1, int32_t mmlist, std::string_view name3,
           bool echmod, environment_file::closure& c, int32_t& maxncomp, std::string& errmes);

// The closure of the condensed variables of a header-array Solution file: numcvcfile
// receives their number; with justnumcvcfile nothing else is read. The endogenous list is
// the complement of the exogenous one; mmcomp is the most components a variable may have.
void rdensl(int32_t rdunit, bool justnumcvcfile, int32_t& numcvcfile, int32_t mmcomp, int32_t mmlist,
            std::string_view name3, bool echmod, environment_file::closure& c, std::string& errmes);
